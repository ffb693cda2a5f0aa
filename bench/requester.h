// The requesting machine of a benchmark, in this process: the program's own
// modules on a virtual PC with drive C: a host directory and COM1 the line
// given (none for a machine that only works on its drive), with the
// default settings on port 1. The machine is made once; a benchmark
// changes only the transfer method between runs.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "frame/program.h"
#include "frame/settings.h"
#include "host/clock.h"
#include "host/drives.h"
#include "host/network_line.h"
#include "host/port_lines.h"
#include "link/pacing.h"
#include "link/uart_driver.h"
#include "pc/machine.h"
#include "protocol/block_streams.h"
#include "screen/colour_scheme.h"
#include "screen/levels.h"

namespace bench {

struct Requester {
    host::HostClock clock;
    host::Drives drives;
    std::unique_ptr<pc::SerialLine> line;
    std::unique_ptr<pc::Machine> machine;

    int start(const std::string& port, const std::string& drive) {
        std::string error;
        if (drives.map('C', drive, &error) != 0) return -1;
        pc::Machine::Parts parts;
        parts.clock = &clock;
        parts.dos = &drives.dos();
        if (!port.empty()) {
            line = host::open_serial_line(port);
            parts.serial[0] = line.get();
        }
        machine = std::make_unique<pc::Machine>(parts);
        pc::install_machine(machine.get());
        static uint16_t date_time[2];
        date_time_buffer = date_time;
        init_colour_scheme();
        enter_program_screen();
        calibrate_delay();
        reset_settings();
        settings.port = 1;
        hand_down_settings();
        if (line) uart_open();
        return 0;
    }

    // Over TCP the serving zanthir calls this process: its connection is
    // waited for before a transfer, and seen closed once it has quit. A
    // line on a cable is always there.
    void await_connection(bool connected) {
        auto* network = dynamic_cast<host::NetworkSerialLine*>(line.get());
        for (int i = 0; network && i < 10000 && network->connected() != connected; ++i) {
            network->receive();
            usleep(1000);
        }
    }

    ~Requester() {
        if (!machine) return;
        if (line) uart_close();
        pc::install_machine(nullptr);
    }
};

}  // namespace bench
