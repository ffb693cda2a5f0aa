// How the virtual PC's "end the process" reaches the host: every cleanup
// (terminal, serial port, printer job) runs, then the process exits.
#pragma once

#include "pc/host.h"

namespace host {

class HostTerminator : public pc::Terminator {
public:
    [[noreturn]] void terminate(int status) override;
    void hold_end() override;
    bool end_asked() override;
    void release_end() override;
};

}  // namespace host
