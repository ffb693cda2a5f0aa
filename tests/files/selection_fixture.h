// A machine on the command screen, as a command leaves it before it asks
// where to act: drive C: a host directory, COM1 a scripted peer, and drive
// stores whose readiness the test sets, counting the verifies that reach
// them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/selection.h"
#include "pc/dos_drive.h"
#include "pc/keys.h"
#include "protocol/link_fixture.h"
#include "screen/levels.h"
#include "support/listing_only_store.h"

namespace selectiontest {

using exchangetest::line;
using exchangetest::one;
using exchangetest::operator+;
using test::Bytes;
using test::bytes;

// A drive with nothing on it that answers the verify as told.
class VerifyStore : public test::ListingOnlyStore {
public:
    explicit VerifyStore(bool ready = true) : ready(ready) {}
    bool ready;
    int verifies = 0;

    bool readable() override {
        ++verifies;
        return ready;
    }
    int list(const pc::DosPath&, std::vector<pc::DriveEntry>* entries) override {
        entries->clear();
        return 0;
    }
    int stat(const pc::DosPath& path, pc::DriveEntry* entry) override {
        if (path.depth != 0) return -pc::kDosFileNotFound;
        *entry = pc::DriveEntry{};
        entry->name[0] = '\\';
        entry->attribute = pc::kAttrDirectory;
        return 0;
    }
};

constexpr int kCommandPage = 2;

// The other machine's side of a listing: BEL, then each line of each
// group after the program's NAK, the trailing group (the count and a blank
// line for each further field), and the end line after one more NAK. A
// group is the index and then the entry's fields.
inline void peer_sends_listing(test::ScriptedLine& peer, const std::vector<std::vector<std::string>>& entries,
                               size_t fields) {
    peer.reply(one(0x07));
    auto send_group = [&](const std::vector<std::string>& lines) {
        for (const std::string& l : lines) peer.expect(one(0x15)).reply(line(l));
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        std::vector<std::string> group = {std::to_string(i)};
        group.insert(group.end(), entries[i].begin(), entries[i].end());
        send_group(group);
    }
    std::vector<std::string> trailing(fields + 1);
    trailing[0] = std::to_string(entries.size());
    send_group(trailing);
    peer.expect(one(0x15)).reply(bytes("\x06\x06\x06\r\n"));
}

// A tree listing; an entry is path, name, level, display line.
inline void peer_sends_tree(test::ScriptedLine& peer, const std::vector<std::vector<std::string>>& entries) {
    peer_sends_listing(peer, entries, 4);
}

// A file listing; an entry is directory, name, time, date, size, attribute.
inline void peer_sends_files(test::ScriptedLine& peer, const std::vector<std::vector<std::string>>& entries) {
    peer_sends_listing(peer, entries, 6);
}

class SelectionTest : public exchangetest::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        enter_command_screen();
    }
    void TearDown() override {
        leave_command_screen();
        LinkTest::TearDown();
    }

    // A drive store behind the letter.
    void mount(char letter, VerifyStore* store) { drives_->dos().mount(letter - 'A', store); }

    void type(uint16_t key) { pc_->console().type(key); }
    void type_text(const std::string& text) { pc_->console().type_text(text); }
    // A key still waiting for whoever reads next.
    bool key_left() { return pc::bios_key_waiting(); }

    // The command screen, also after the command has gone back to the menu.
    std::string screen_text(int row, int column, int length) {
        return pc_->text_at(row, column, length, kCommandPage);
    }
};

}  // namespace selectiontest
