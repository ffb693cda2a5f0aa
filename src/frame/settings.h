// The options record of this machine and its settings file.
#pragma once

#include <cstdint>

struct Settings {
    int16_t port_mode;         // 1 automatic port selection, 2 manual
    int16_t port;              // serial port 1..4
    int16_t transfer_divisor;  // 1 (115,200), 2 (57,600), 4 (28,800), 6 (19,200)
    int16_t transfer_method;   // 1 No Sync, 2 Sync
    int16_t sound;             // 0 None, 1 Beep, 2 Effects
    int16_t window_style;      // 0 Regular, 1 Sliding, 2 Shadow
};

// The one instance, holding the built-in defaults until loaded.
extern Settings settings;

constexpr Settings kDefaultSettings = {1, 1, 1, 1, 1, 1};
constexpr const char* kSettingsFileName = "ZANTHIR.DAT";

void load_settings();
void save_settings();
void auto_select_port();
