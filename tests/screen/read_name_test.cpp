// The twelve-character name entry: what is stored, what is echoed, and the
// keys that end it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc/keys.h"
#include "screen/read_name.h"
#include "screen/text.h"
#include "screen_fixture.h"

namespace {

using screen_test::cursor_at;
using screen_test::ScreenPc;

// An entry starting at column 31 leaves room for the 14 cells the tests compare, up to column 44.
// That is two more than the twelve a name can fill, so an echo past the limit would show there.
constexpr int kRow = 14;
constexpr int kColumn = 31;

// One typed entry and its expected outcome. The keys are queued before read_name is called, so the
// list has to carry its own Enter.
struct EntryCase {
    const char* name;
    std::vector<uint16_t> keys;  // ending in Enter
    const char* stored;
    const char* echoed;  // the 14 cells from the entry column
    int cursor_column;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

// The cast to uint8_t keeps a character above 0x7F from being sign-extended on its way to the key
// word.
uint16_t k(char c) { return pc::key_word_for_char(static_cast<uint8_t>(c)); }

// Passing a tail replaces the default Enter. A case that rubs out in mid-entry gives the rubout
// keys as the tail and joins a second list, which brings the Enter.
std::vector<uint16_t> keys_of(const std::string& text, std::vector<uint16_t> tail = {pc::kKeyEnter}) {
    std::vector<uint16_t> out;
    for (char c : text) out.push_back(k(c));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

std::vector<uint16_t> join(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fourteen letters A to N store only A to L. After a full name and one backspace there is room for
// a single character, so of X and Y only X is kept. In the last case the low byte counts: 0x2004
// is stored as 0x04, and 0xE1 loses its high bit to become 0x61, 'a', then upper-cases to 'A'.
// That string is written in two pieces because "\x04A" would read as one hex escape.
const EntryCase kEntries[] = {
    {"upper_cases_letters", keys_of("readme.txt"), "README.TXT", "README.TXT    ", kColumn + 10},
    {"empty_entry", keys_of(""), "", "              ", kColumn},
    {"thirteenth_character_ignored", keys_of("ABCDEFGHIJKLMN"), "ABCDEFGHIJKL", "ABCDEFGHIJKL  ",
     kColumn + 12},
    {"backspace_removes", join(keys_of("AB", {pc::kKeyBackspace}), keys_of("C")), "AC", "AC            ",
     kColumn + 2},
    {"left_arrow_removes", join(keys_of("AB", {pc::kKeyLeft}), keys_of("")), "A", "A             ",
     kColumn + 1},
    {"delete_removes", join(keys_of("ABC", {pc::kKeyDelete, pc::kKeyDelete}), keys_of("Z")), "AZ",
     "AZ            ", kColumn + 2},
    {"rubout_on_empty_does_nothing",
     join({pc::kKeyBackspace, pc::kKeyLeft, pc::kKeyDelete}, keys_of("X")), "X", "X             ",
     kColumn + 1},
    {"room_again_after_rubout", join(keys_of("ABCDEFGHIJKL", {pc::kKeyBackspace}), keys_of("XY")),
     "ABCDEFGHIJKX", "ABCDEFGHIJKX  ", kColumn + 12},
    {"extended_keys_ignored",
     join({pc::kKeyF1, pc::kKeyUp, pc::kKeyRight, pc::kKeyHome, pc::kKeyInsert}, keys_of("Q")), "Q",
     "Q             ", kColumn + 1},
    {"blanks_and_punctuation_kept", keys_of("a b-c.*"), "A B-C.*", "A B-C.*       ", kColumn + 7},
    {"control_and_high_bit_characters",
     join({static_cast<uint16_t>(0x2004), static_cast<uint16_t>(0x00E1)}, keys_of("")), "\x04" "A",
     "\x04" "A            ", kColumn + 2},
};

class ReadNameTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ReadNameTest, StoresAndEchoesInAccent) {
    const EntryCase& c = GetParam();
    ScreenPc screen;
    set_cursor(kRow, kColumn);
    for (uint16_t key : c.keys) screen.type(key);
    char buffer[13];
    // The '#' filler keeps leftover zero bytes from passing for an empty name or a terminator. The
    // 13 bytes are twelve characters and the closing zero.
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(read_name(buffer), 0);
    EXPECT_STREQ(buffer, c.stored);
    EXPECT_EQ(screen.text(kRow, kColumn, 14), c.echoed);
    const int length = static_cast<int>(std::strlen(c.stored));
    // For the empty entry the length is 0, so this check passes without looking at a cell.
    EXPECT_TRUE(screen.span_has_attribute(kRow, kColumn, length, colours.accent));
    EXPECT_EQ(screen.cursor(), cursor_at(kRow, c.cursor_column));
    EXPECT_TRUE(screen.keys_all_read());
}

INSTANTIATE_TEST_SUITE_P(Entries, ReadNameTest, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

// Esc ends the entry here because Enter would also store a name. The B cell at column 32 must be
// blank yet still in the accent colour, with the cursor back on it.
TEST(ReadName, RuboutBlanksTheCellInAccentAndLeavesTheCursorOnIt) {
    ScreenPc screen;
    set_cursor(kRow, kColumn);
    screen.type_text("AB");
    screen.type(pc::kKeyBackspace);
    screen.type(pc::kKeyEsc);
    char buffer[13];
    EXPECT_EQ(read_name(buffer), -1);
    EXPECT_EQ(screen.text(kRow, kColumn, 3), "A  ");
    EXPECT_EQ(screen.attribute(kRow, kColumn + 1), colours.accent);
    EXPECT_EQ(screen.cursor(), cursor_at(kRow, kColumn + 1));
}

TEST(ReadName, EscCancelsEvenAfterTypingAndReadsNoFurther) {
    ScreenPc screen;
    set_cursor(kRow, kColumn);
    screen.type_text("abc");
    screen.type(pc::kKeyEsc);
    screen.type(k('z'));
    char buffer[13];
    EXPECT_EQ(read_name(buffer), -1);
    // Cancelling does not wipe the echo. The blank fourth cell shows that the z typed after Esc
    // was not taken as part of the name.
    EXPECT_EQ(screen.text(kRow, kColumn, 4), "ABC ");
    // The key after Esc is left for whoever reads next.
    EXPECT_EQ(pc::bios_read_key(), k('z'));
}

TEST(ReadName, EchoUsesTheMonochromeAccent) {
    // Passing true selects the monochrome machine before the colour scheme is read from it. The
    // expected 0x07 is written out rather than taken from colours.accent, so a wrong scheme value
    // cannot agree with itself.
    ScreenPc screen(true);
    set_cursor(kRow, kColumn);
    screen.type_text("ok\r");
    char buffer[13];
    EXPECT_EQ(read_name(buffer), 0);
    EXPECT_STREQ(buffer, "OK");
    EXPECT_TRUE(screen.span_has_attribute(kRow, kColumn, 2, 0x07));
}

}  // namespace
