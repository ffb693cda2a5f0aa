// The automatic choice of the serial port from the BIOS serial port table.
#include "frame/settings.h"
#include "pc/pc.h"
#include "screen/dialogs.h"

namespace {

// The BIOS data area: a word per serial port 1..4, 0 for a port it did
// not find.
constexpr uint16_t kBiosDataSegment = 0x40;

bool bios_has_port(int port) {
    return pc::peek_word(kBiosDataSegment, static_cast<uint16_t>((port - 1) * 2)) != 0;
}

}  // namespace

int highest_bios_port() {
    for (int port = 4; port >= 1; --port) {
        if (bios_has_port(port)) return port;
    }
    return 0;
}

// The highest-numbered port present is taken; with none, the operator is
// told and port 1 stays.
void auto_select_port() {
    if (settings.port_mode == kPortManual) return;
    const int port = highest_bios_port();
    if (port == 0) {
        show_no_serial_port(kNoPortStartup);
        settings.port = 1;
    } else {
        settings.port = static_cast<int16_t>(port);
    }
    hand_down_settings();
}
