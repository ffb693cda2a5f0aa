// The automatic choice of the serial port from the BIOS serial port table.
#include "frame/settings.h"
#include "pc/pc.h"
#include "screen/dialogs.h"

namespace {

constexpr uint16_t kBiosDataSegment = 0x40;

bool bios_has_port(int port) {
    return pc::peek_word(kBiosDataSegment, static_cast<uint16_t>((port - 1) * 2)) != 0;
}

}  // namespace

// The highest-numbered port present is taken; with none, the operator is
// told and port 1 stays.
void auto_select_port() {
    if (settings.port_mode == 2) return;
    for (int port = 4; port >= 1; --port) {
        if (bios_has_port(port)) {
            settings.port = static_cast<int16_t>(port);
            return;
        }
    }
    show_no_serial_port(kNoPortStartup);
    settings.port = 1;
}
