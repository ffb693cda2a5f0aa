// A terminator for death tests: as the program ends, it writes what the
// machine looks like to stderr in one line, for the test to match.
#pragma once

#include <cstdio>
#include <string>

#include "pc/pc.h"
#include "support/fake_pc.h"

class ExitReport : public pc::Terminator {
public:
    test::FakePc* machine = nullptr;
    int port = 1;

    [[noreturn]] void terminate(int status) override {
        pc::Video& video = machine->video();
        const pc::FarPointer vector = pc::read_vector_table(port % 2 == 1 ? 0x0C : 0x0B);
        char directory[64] = "";
        pc::dos_get_directory(0, directory);
        std::fprintf(stderr,
                     "sent=[%s] mask=%02X vector=%04X:%04X page=%d cursor=%04X shape=%02X-%02X "
                     "drive=%c dir=\\%s row5=[%s]\n",
                     test::hex(machine->line(port).sent()).c_str(), pc::inb(0x21), vector.segment, vector.offset,
                     video.active_page(), pc::video_get_cursor(0), video.cursor_start(), video.cursor_end(),
                     'A' + pc::dos_get_drive(), directory, machine->text_at(5, 0, 12).c_str());
        std::_Exit(status);
    }
};
