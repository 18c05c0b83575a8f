# add_firmware(): builds H8/300H firmware into a .mot S-record file (written by the firmware work).
