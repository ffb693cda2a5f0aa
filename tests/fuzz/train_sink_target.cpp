#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/fuzz_feed.h"
#include "fuzz/fuzz_targets.h"
#include "host/drives.h"
#include "host/temporary_files.h"
#include "pc/pc.h"
#include "protocol/train.h"
#include "support/drive_dir.h"
#include "support/fake_pc.h"

namespace fuzz {
namespace {

// Drive C: is the folder DRIVE, with a directory and a read-only file; its
// neighbour must stay untouched.
struct Machine {
    test::DriveDir root;
    host::Drives drives;
    std::unique_ptr<test::FakePc> pc;

    Machine() {
        root.file("OUTSIDE.TXT", "outside").dir("DRIVE/DIR").file("DRIVE/A.TXT", "a");
        std::string error;
        drives.map('C', root.host_path("DRIVE"), &error);
        test::FakePcOptions options;
        options.dos = &drives.dos();
        pc = std::make_unique<test::FakePc>(options);
    }
};

// Any temporary left in the drive, at any depth.
bool temporary_left(const std::string& directory) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (host::is_temporary_name(entry.path().filename().string())) return true;
    }
    return false;
}

}  // namespace

void train_sink_one_input(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const uint8_t choice = data[0];
    const uint8_t* train = data + 1;
    const auto length = static_cast<uint32_t>(size - 1);
    const int piece = (choice & 0x3F) + 1;
    Machine machine;
    {
        TrainSink sink;
        uint32_t kept_length = 0, kept_crc = 0;
        if (sink.kept_part(length, 0, 0, &kept_length, &kept_crc)) fail("a train offered a kept part", data, size);
        // Bit 6: a first round cut halfway, then a round from 0. Bit 7:
        // the train cut at three quarters.
        const uint32_t last = (choice & 0x80) ? length - length / 4 : length;
        uint32_t at = 0;
        bool refused = false;
        auto write_up_to = [&](uint32_t end) {
            while (at < end && !refused) {
                const int n = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(piece), end - at));
                refused = sink.write(at, train + at, n) < 0;
                if (!refused) at += static_cast<uint32_t>(n);
            }
        };
        if (choice & 0x40) {
            write_up_to(last / 2);
            at = 0;
            refused = false;
        }
        write_up_to(last);
        if (refused && !sink.failed() && sink.write(at, train + at, 1) == 0) {
            fail("a refused write was taken on the next try", data, size);
        }
        sink.end();
        if (sink.entries() > kTrainMostEntries) fail("more entries than a train holds", data, size);
        if (sink.stored_bytes() > length) fail("more bytes stored than offered", data, size);
        for (int i = 0; i < sink.entries(); ++i) {
            const auto outcome = static_cast<uint8_t>(sink.outcome(i));
            if (outcome > static_cast<uint8_t>(EntryOutcome::kNotStored)) fail("an outcome that is none", data, size);
        }
    }
    if (machine.drives.dos().open_handles() != 0) fail("a file was left open", data, size);
    if (temporary_left(machine.root.host_path("DRIVE"))) fail("a temporary was left in the drive", data, size);
    if (machine.root.names() != std::vector<std::string>{"DRIVE", "OUTSIDE.TXT"} ||
        machine.root.contents("OUTSIDE.TXT") != "outside") {
        fail("a file outside the drive was touched", data, size);
    }
}

}  // namespace fuzz
