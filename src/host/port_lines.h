// The one place where a COM port's line is built from what its PORT names:
// a serial device (with the virtual cable's read count around it), or a
// TCP connection made or waited for.
#pragma once

#include <memory>
#include <string>

#include "host/port_address.h"
#include "pc/host.h"

namespace host {

// The line for one port. A device is never refused here: one that cannot
// be opened now is retried, an idle line meanwhile. A tcp: or listen: port
// is resolved (and bound) now: nullptr with the reason when it cannot be
// used (an unknown host, a port in use). kNone gives nullptr and no reason.
std::unique_ptr<pc::SerialLine> open_port_line(const PortAddress& port, std::string* error);

// The lines of COM1..COM4 (index 0 is COM1): with ports_given exactly the
// ports given, otherwise the host's own serial ports. unlisted[i] is true
// for a device path that does not exist: a port the BIOS did not find,
// whose line waits for its device. 0, or -1 with "COMn " and the reason of
// the first port that cannot be used.
int open_port_lines(const PortAddress (&given)[4], bool ports_given, std::unique_ptr<pc::SerialLine> (&lines)[4],
                    bool (&unlisted)[4], std::string* error);

// The line for a PORT text, for tools and tests; an idle line when the text
// is wrong or the port cannot be used.
std::unique_ptr<pc::SerialLine> open_serial_line(const std::string& text);

}  // namespace host
