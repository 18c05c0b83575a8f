#pragma once

#include "console/board_link.h"

#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QString>

#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The switch-state message from the link's reader thread: tact state in bits 8 to 11 of the
// parameter, DIP state in bits 0 to 7.
class SwitchStateEvent : public QEvent {
  public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 1);
    explicit SwitchStateEvent(uint16_t param) : QEvent(kType), param_(param) {}
    uint16_t Param() const { return param_; }

  private:
    uint16_t param_;
};

// Lumbrel's one dialog: pick a port, connect, and drive the board's LCD, LEDs and switch
// display; each action sends one command at once.
class CLumbrelDlg : public QDialog, public BoardLinkOwner {
    Q_OBJECT

  public:
    // Control ids of the dialog template; each control's object name is its id.
    enum ControlId {
        IdPort = 1000,
        IdConnect = 1001,
        IdEntryIncrement = 1002,
        IdEntryShift = 1003,
        IdDisplayOn = 1004,
        IdCursorOn = 1005,
        IdBlinkOn = 1006,
        IdEightBit = 1009,
        IdTwoLines = 1010,
        IdLargeFont = 1011,
        IdText = 1012,
        IdClearDisplay = 1013,
        IdCursorHome = 1014,
        IdLed1 = 1015,
        IdLed2 = 1016,
        IdSendText = 1017,
        IdScrollLeft = 1018,
        IdSetCursor = 1019,
        IdCursorLeft = 1020,
        IdCursorRight = 1021,
        IdScrollRight = 1022,
        IdTactText = 1023,
        IdDipText = 1024,
        IdX = 1025,
        IdY = 1026,
        IdSendByte = 1027,
        IdByte = 1028,
    };
    // The system menu's about command.
    static constexpr int kAboutCommand = 16;

    explicit CLumbrelDlg(QWidget* parent = nullptr);
    ~CLumbrelDlg() override;

    // Called on the reader thread: posts the states to the dialog's own thread.
    void PostSwitchState(uint16_t param) override;

    // A system-menu command; the about command shows the about box.
    void OnSysCommand(int command);
    // OK and Cancel: closes the link, then ends the dialog.
    void done(int result) override;

    BoardLink* Link() const { return link_.get(); }

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    void BuildControls();
    void OnInitDialog();
    bool UpdateData(bool saveAndValidate);
    bool Checked(int id) const;

    uint8_t EntryModeInstruction() const;
    uint8_t DisplayControlInstruction() const;
    uint8_t FunctionSetInstruction() const;

    void OnConnect();
    void OnEntryMode();
    void OnDisplayControl();
    void OnFunctionSet();
    void OnClearDisplay();
    void OnCursorHome();
    void OnShift(uint8_t shift);
    void OnSetCursor();
    void OnSendText();
    void OnSendByte();
    void OnLeds();
    void OnSwitchState(uint16_t param);

    // Members, in the order the controls exchange their values.
    QComboBox* portSelector_ = nullptr;
    QIcon icon_;
    QString textToSend_;
    QString tactText_;
    QString dipText_;
    int x_ = 0;
    int y_ = 0;
    std::unique_ptr<BoardLink> link_;
    QString byteText_;

    QLineEdit* textEdit_ = nullptr;
    QLabel* tactLabel_ = nullptr;
    QLabel* dipLabel_ = nullptr;
    QLineEdit* xEdit_ = nullptr;
    QLineEdit* yEdit_ = nullptr;
    QLineEdit* byteEdit_ = nullptr;
};
