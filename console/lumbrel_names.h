#pragma once

// Where Lumbrel's per-user settings live: an INI file of this organisation and application,
// group "APP".
inline constexpr const char* kSettingsOrganization =
    "アプリケーション ウィザードで生成されたローカル アプリケーション";
inline constexpr const char* kSettingsApplication = "Lumbrel";
inline constexpr const char* kSettingsGroup = "APP";
// The stored port name; Lumbrel reads it and never writes it.
inline constexpr const char* kPortKey = "PORT";
inline constexpr const char* kPortDefault = "NULL";
