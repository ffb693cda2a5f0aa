// A peer program's machine: the host clock and one serial line as COM1,
// installed, with the settings handed down and the UART opened. Closing
// the UART and removing the machine are its end.
#pragma once

#include <memory>

#include "frame/settings.h"
#include "host/clock.h"
#include "host/port_lines.h"
#include "link/uart_driver.h"
#include "pc/machine.h"

class LineMachine {
public:
    explicit LineMachine(const char* device) : line_(host::open_serial_line(device)), machine_(parts()) {
        pc::install_machine(&machine_);
        settings.port = 1;
        hand_down_settings();
        uart_open();
    }
    ~LineMachine() {
        uart_close();
        pc::install_machine(nullptr);
    }
    LineMachine(const LineMachine&) = delete;
    LineMachine& operator=(const LineMachine&) = delete;

private:
    pc::Machine::Parts parts() {
        pc::Machine::Parts p;
        p.clock = &clock_;
        p.serial[0] = line_.get();
        return p;
    }

    host::HostClock clock_;
    std::unique_ptr<pc::SerialLine> line_;
    pc::Machine machine_;
};
