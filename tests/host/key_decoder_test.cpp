// Terminal bytes to BIOS key words: the sequences of the common terminals,
// the plain bytes, and the partial and unknown inputs the console must not
// mistake for keys.
#include <gtest/gtest.h>

#include <string>

#include "host/key_decoder.h"
#include "pc/keys.h"

namespace {

using host::KeyMatch;

// Feeds byte strings to the decoder and checks three results: whether they match, the key word,
// and how many bytes that key uses up. Four tables of KeyCase rows all run through the one
// parameterized test DecodeKey. A separate test cuts whole sequences at each length to check that
// the decoder asks for more input. The last test covers single_byte_key, which gives a key for a
// byte that decode_key alone would leave waiting, such as a lone ESC.
struct KeyCase {
    const char* name;
    std::string bytes;
    KeyMatch match;
    uint16_t key;
    int length;
};

// GoogleTest finds this by argument lookup, so a failing case is shown by its name and not as a
// dump of the struct, whose bytes hold escape characters.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// The length comes from the string and not from a terminator, so the decoder sees exactly the
// bytes of the case and can tell that a sequence stops early.
host::DecodedKey decode(const std::string& bytes) {
    return host::decode_key(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

class DecodeKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DecodeKey, GivesTheKeyWordAndLength) {
    const KeyCase& c = GetParam();
    const host::DecodedKey d = decode(c.bytes);
    // Fatal, because the key and length mean nothing once the kind of match is wrong. The casts
    // give GoogleTest plain numbers to compare and print.
    ASSERT_EQ(static_cast<int>(d.match), static_cast<int>(c.match));
    // The zeros in the key and length columns of partial and unmatched rows are fillers; they are
    // not compared.
    if (c.match == KeyMatch::kMatch) {
        EXPECT_EQ(d.key, c.key) << std::hex << "got 0x" << d.key;
        EXPECT_EQ(d.length, c.length);
    }
}

// Short names keep each table row on one line.
constexpr auto M = KeyMatch::kMatch;
constexpr auto P = KeyMatch::kPartial;
constexpr auto N = KeyMatch::kNoMatch;

// A key word has the scan code in its high byte and the character in its low byte: keypad Enter is
// 0x1C0D, scan code 0x1C with carriage return 0x0D, while the cursor keys have a low byte of 0.
// The length counts the ESC too, so ESC [ 1 ; 5 A is 6.
const KeyCase kCursorAndEditing[] = {
    {"xterm_up", "\x1b[A", M, 0x4800, 3},
    {"xterm_down", "\x1b[B", M, 0x5000, 3},
    {"xterm_right", "\x1b[C", M, 0x4D00, 3},
    {"xterm_left", "\x1b[D", M, 0x4B00, 3},
    {"application_up", "\x1bOA", M, 0x4800, 3},
    {"application_down", "\x1bOB", M, 0x5000, 3},
    {"application_right", "\x1bOC", M, 0x4D00, 3},
    {"application_left", "\x1bOD", M, 0x4B00, 3},
    {"xterm_home", "\x1b[H", M, 0x4700, 3},
    {"xterm_end", "\x1b[F", M, 0x4F00, 3},
    {"application_home", "\x1bOH", M, 0x4700, 3},
    {"application_end", "\x1bOF", M, 0x4F00, 3},
    {"vt220_home", "\x1b[1~", M, 0x4700, 4},
    {"vt220_end", "\x1b[4~", M, 0x4F00, 4},
    {"rxvt_home", "\x1b[7~", M, 0x4700, 4},
    {"rxvt_end", "\x1b[8~", M, 0x4F00, 4},
    {"insert", "\x1b[2~", M, 0x5200, 4},
    {"delete", "\x1b[3~", M, 0x5300, 4},
    {"page_up", "\x1b[5~", M, 0x4900, 4},
    {"page_down", "\x1b[6~", M, 0x5100, 4},
    {"ctrl_up_modifier_ignored", "\x1b[1;5A", M, 0x4800, 6},
    {"shift_delete_modifier_ignored", "\x1b[3;2~", M, 0x5300, 6},
    {"shift_tab", "\x1b[Z", M, 0x0F00, 3},
    {"keypad_enter", "\x1bOM", M, 0x1C0D, 3},
};
// The row name becomes part of the test name, so it must be unique within its table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(CursorAndEditing, DecodeKey, ::testing::ValuesIn(kCursorAndEditing),
                         [](const auto& info) { return std::string(info.param.name); });

// Different spellings of one key must give the same word: F1 is 0x3B00 from ESC O P, ESC [ 11 ~
// and ESC [ [ A alike. The F11 row is a match with key 0 and length 5: the bytes are used up, but
// no key results.
const KeyCase kFunctionKeys[] = {
    {"xterm_f1", "\x1bOP", M, 0x3B00, 3},
    {"xterm_f2", "\x1bOQ", M, 0x3C00, 3},
    {"xterm_f3", "\x1bOR", M, 0x3D00, 3},
    {"xterm_f4", "\x1bOS", M, 0x3E00, 3},
    {"vt220_f1", "\x1b[11~", M, 0x3B00, 5},
    {"vt220_f4", "\x1b[14~", M, 0x3E00, 5},
    {"linux_f1", "\x1b[[A", M, 0x3B00, 4},
    {"linux_f5", "\x1b[[E", M, 0x3F00, 4},
    {"f5", "\x1b[15~", M, 0x3F00, 5},
    {"f6", "\x1b[17~", M, 0x4000, 5},
    {"f7", "\x1b[18~", M, 0x4100, 5},
    {"f8", "\x1b[19~", M, 0x4200, 5},
    {"f9", "\x1b[20~", M, 0x4300, 5},
    {"f10", "\x1b[21~", M, 0x4400, 5},
    {"xterm_shift_f1", "\x1b[1;2P", M, 0x3B00, 6},
    {"application_modified_f2", "\x1bO2Q", M, 0x3C00, 4},
    {"f11_has_no_pc_word", "\x1b[23~", M, 0, 5},
};
INSTANTIATE_TEST_SUITE_P(FunctionKeys, DecodeKey, ::testing::ValuesIn(kFunctionKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// A length shorter than the input leaves the rest for the next call: "ab" gives only the a, and a
// broken UTF-8 lead uses 1 byte so that the x after it survives. Characters beyond ASCII carry
// scan code 0, as in 0x0082 for the two bytes C3 A9.
const KeyCase kPlainBytes[] = {
    {"del_is_backspace", "\x7f", M, 0x0E08, 1},
    {"ctrl_h_is_backspace", "\x08", M, 0x0E08, 1},
    {"cr_is_enter", "\r", M, 0x1C0D, 1},
    {"lf_is_enter", "\n", M, 0x1C0D, 1},
    {"tab", "\t", M, 0x0F09, 1},
    {"lower_letter", "a", M, 0x1E61, 1},
    {"upper_letter", "Q", M, 0x1051, 1},
    {"digit", "7", M, 0x0837, 1},
    {"space", " ", M, 0x3920, 1},
    {"shifted_punctuation", "?", M, 0x353F, 1},
    {"ctrl_c", "\x03", M, 0x2E03, 1},
    {"only_the_first_key_is_taken", "ab", M, 0x1E61, 1},
    {"sequence_then_more_input", "\x1b[Ax", M, 0x4800, 3},
    {"utf8_e_acute_is_cp437_82", "\xc3\xa9", M, 0x0082, 2},
    {"utf8_pound_sign", "\xc2\xa3", M, 0x009C, 2},
    {"utf8_outside_cp437_is_taken_as_nothing", "\xe2\x82\xac", M, 0, 3},
    {"stray_continuation_byte_is_dropped", "\x80", M, 0, 1},
    {"broken_utf8_drops_the_lead", "\xc3x", M, 0, 1},
};
INSTANTIATE_TEST_SUITE_P(PlainBytes, DecodeKey, ::testing::ValuesIn(kPlainBytes),
                         [](const auto& info) { return std::string(info.param.name); });

// Partial means that more bytes could still complete a key; no match means that none could. ESC [
// 1 ; 5 waits, but the same opening followed by 40 digits is given up, so waiting has a bound. A
// complete but unknown sequence is instead a match with key 0, here using all 7 bytes.
const KeyCase kIncompleteAndUnknown[] = {
    {"lone_esc_waits", "\x1b", P, 0, 0},
    {"csi_introducer_waits", "\x1b[", P, 0, 0},
    {"ss3_introducer_waits", "\x1bO", P, 0, 0},
    {"csi_parameters_wait", "\x1b[1;5", P, 0, 0},
    {"vt220_number_waits", "\x1b[2", P, 0, 0},
    {"linux_function_prefix_waits", "\x1b[[", P, 0, 0},
    {"utf8_lead_waits", "\xc3", P, 0, 0},
    {"utf8_three_bytes_wait", "\xe2\x94", P, 0, 0},
    {"esc_then_letter_is_no_sequence", "\x1bx", N, 0, 0},
    {"esc_esc_is_no_sequence", "\x1b\x1b", N, 0, 0},
    {"unknown_csi_is_swallowed_whole", "\x1b[?1;2c", M, 0, 7},
    {"control_byte_inside_csi_is_no_sequence", "\x1b[1\r", N, 0, 0},
    {"endless_parameters_are_no_sequence", std::string("\x1b[") + std::string(40, '1'), N, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(IncompleteAndUnknown, DecodeKey, ::testing::ValuesIn(kIncompleteAndUnknown),
                         [](const auto& info) { return std::string(info.param.name); });

// Every proper beginning of every known sequence waits for more rather
// than giving a key early: a sequence split across reads is still one key.
TEST(DecodeKeyPrefixes, EveryBeginningOfASequenceIsPartial) {
    // One sample for each shape: letter ending, SS3, one and two digit numbers, the double
    // bracket, and modifiers in both forms.
    const char* sequences[] = {"\x1b[A", "\x1bOP", "\x1b[1~", "\x1b[21~", "\x1b[[E", "\x1b[1;5D", "\x1bO2Q"};
    for (const char* s : sequences) {
        const std::string whole(s);
        // Starts at 1, as empty input is not a beginning, and stops short of the whole. ESC [ 21 ~
        // is 5 bytes, so lengths 1 to 4 are tried.
        for (size_t n = 1; n < whole.size(); ++n) {
            EXPECT_EQ(static_cast<int>(decode(whole.substr(0, n)).match), static_cast<int>(KeyMatch::kPartial))
                << "prefix of length " << n << " of ESC" << whole.substr(1);
        }
        EXPECT_EQ(decode(whole).length, static_cast<int>(whole.size()));
    }
}

// Here the byte is known to stand alone, so ESC becomes the Esc key although decode_key reports it
// as partial.
TEST(SingleByteKey, LoneBytesAfterTheDelay) {
    EXPECT_EQ(host::single_byte_key(0x1B), pc::kKeyEsc);
    EXPECT_EQ(host::single_byte_key(0x7F), pc::kKeyBackspace);
    EXPECT_EQ(host::single_byte_key(0xC3), 0);  // a UTF-8 lead that never completed
}

}  // namespace
