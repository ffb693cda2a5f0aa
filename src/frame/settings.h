// The options record of this machine and its settings file.
#pragma once

#include <cstdint>

#include "link/link_settings.h"
#include "screen/sounds.h"
#include "screen/windows.h"

// Port modes.
constexpr int16_t kPortAutomatic = 1;  // the highest port of the BIOS table
constexpr int16_t kPortManual = 2;     // the port the operator chose

struct Settings {
    int16_t port_mode;         // kPortAutomatic or kPortManual
    int16_t port;              // serial port 1..4
    int16_t transfer_divisor;  // one of kTransferSpeeds
    int16_t transfer_method;   // kMethodNoSync or kMethodSync
    int16_t sound;             // a SoundStyle
    int16_t window_style;      // a WindowStyle
};

// The one instance, holding the built-in defaults until loaded.
extern Settings settings;

constexpr Settings kDefaultSettings = {
    kPortAutomatic, 1, kTransferSpeeds[0].divisor, kMethodNoSync, kSoundBeep, kWindowSliding,
};
constexpr const char* kSettingsFileName = "ZANTHIR.DAT";

// Loads the file's values, if any, and hands them down.
void load_settings();
void save_settings();
// In automatic mode, the highest port of the BIOS table (handed down).
void auto_select_port();
// The BIOS table's highest port, or 0 when it lists none.
int highest_bios_port();

// Gives the link its port, speed and method, and the screen its sound and
// window styles, as the record holds them: after every change of the record.
void hand_down_settings();
// The built-in defaults, handed down.
void reset_settings();
