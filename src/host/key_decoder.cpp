#include "host/key_decoder.h"

#include <cstring>

#include "host/cp437.h"
#include "pc/keys.h"

namespace host {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint16_t kKeyShiftTab = 0x0F00;
constexpr int kLongestSequence = 32;

uint16_t function_key(int n) {
    return static_cast<uint16_t>(pc::kKeyF1 + ((n - 1) << 8));
}

struct Sequence {
    const char* bytes;
    uint16_t key;
};

// Every sequence a common terminal sends for the keys the PC has. CSI forms
// with modifiers (ESC [ 1 ; 5 A, ESC [ 3 ; 2 ~) are looked up without them.
const Sequence kSequences[] = {
    // Cursor keys: normal and application mode.
    {"\x1b[A", pc::kKeyUp}, {"\x1b[B", pc::kKeyDown}, {"\x1b[C", pc::kKeyRight}, {"\x1b[D", pc::kKeyLeft},
    {"\x1bOA", pc::kKeyUp}, {"\x1bOB", pc::kKeyDown}, {"\x1bOC", pc::kKeyRight}, {"\x1bOD", pc::kKeyLeft},
    // Home and End: xterm, vt220, rxvt.
    {"\x1b[H", pc::kKeyHome}, {"\x1b[F", pc::kKeyEnd}, {"\x1bOH", pc::kKeyHome}, {"\x1bOF", pc::kKeyEnd},
    {"\x1b[1~", pc::kKeyHome}, {"\x1b[4~", pc::kKeyEnd}, {"\x1b[7~", pc::kKeyHome}, {"\x1b[8~", pc::kKeyEnd},
    // Editing keypad.
    {"\x1b[2~", pc::kKeyInsert}, {"\x1b[3~", pc::kKeyDelete},
    {"\x1b[5~", pc::kKeyPgUp}, {"\x1b[6~", pc::kKeyPgDn},
    // F1-F4: xterm, vt220/rxvt, Linux console; F5-F10 alike everywhere but
    // the Linux console's F5.
    {"\x1bOP", function_key(1)}, {"\x1bOQ", function_key(2)},
    {"\x1bOR", function_key(3)}, {"\x1bOS", function_key(4)},
    {"\x1b[11~", function_key(1)}, {"\x1b[12~", function_key(2)},
    {"\x1b[13~", function_key(3)}, {"\x1b[14~", function_key(4)},
    {"\x1b[[A", function_key(1)}, {"\x1b[[B", function_key(2)}, {"\x1b[[C", function_key(3)},
    {"\x1b[[D", function_key(4)}, {"\x1b[[E", function_key(5)},
    {"\x1b[15~", function_key(5)}, {"\x1b[17~", function_key(6)}, {"\x1b[18~", function_key(7)},
    {"\x1b[19~", function_key(8)}, {"\x1b[20~", function_key(9)}, {"\x1b[21~", function_key(10)},
    // Shift-Tab, and the keypad's Enter in application mode.
    {"\x1b[Z", kKeyShiftTab}, {"\x1bOM", pc::kKeyEnter},
};

bool is_final(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool is_parameter(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool is_intermediate(uint8_t b) { return b >= 0x20 && b <= 0x2F; }

uint16_t lookup(const char* text, int length) {
    for (const Sequence& s : kSequences) {
        if (static_cast<int>(std::strlen(s.bytes)) == length && std::memcmp(s.bytes, text, length) == 0) {
            return s.key;
        }
    }
    return 0;
}

// A whole sequence in the table, or a proper beginning of one.
KeyMatch table_match(const uint8_t* bytes, int count, DecodedKey* out) {
    bool prefix = false;
    for (const Sequence& s : kSequences) {
        const int length = static_cast<int>(std::strlen(s.bytes));
        const int n = count < length ? count : length;
        if (std::memcmp(s.bytes, bytes, n) != 0) continue;
        if (count >= length) {
            *out = {KeyMatch::kMatch, s.key, length};
            return KeyMatch::kMatch;
        }
        prefix = true;
    }
    return prefix ? KeyMatch::kPartial : KeyMatch::kNoMatch;
}

// ESC [ parameters intermediates final. The key is looked up with the
// modifier parameter dropped: ESC [ 1 ; 5 A as ESC [ A, ESC [ 3 ; 2 ~ as
// ESC [ 3 ~. A sequence that is no key is taken whole, as key 0.
DecodedKey control_sequence(const uint8_t* bytes, int count) {
    int i = 2;
    while (i < count && i < kLongestSequence && is_parameter(bytes[i])) ++i;
    const int parameters_end = i;
    while (i < count && i < kLongestSequence && is_intermediate(bytes[i])) ++i;
    if (i >= kLongestSequence) return {KeyMatch::kNoMatch, 0, 0};
    if (i == count) return {KeyMatch::kPartial, 0, 0};
    if (!is_final(bytes[i])) return {KeyMatch::kNoMatch, 0, 0};
    const int length = i + 1;
    const uint8_t final_byte = bytes[i];

    // The first parameter, without the modifier that follows ';'.
    int first_end = 2;
    while (first_end < parameters_end && bytes[first_end] != ';') ++first_end;
    char text[kLongestSequence + 2];
    int n = 0;
    text[n++] = '\x1b';
    text[n++] = '[';
    const bool numbered = final_byte == '~';
    if (numbered) {
        for (int k = 2; k < first_end; ++k) text[n++] = static_cast<char>(bytes[k]);
    }
    text[n++] = static_cast<char>(final_byte);
    uint16_t key = lookup(text, n);
    if (!key && !numbered) {
        // xterm sends modified F1-F4 as ESC [ 1 ; m P.
        text[1] = 'O';
        key = lookup(text, n);
    }
    return {KeyMatch::kMatch, key, length};
}

// ESC O, optional modifier digits, final.
DecodedKey single_shift_sequence(const uint8_t* bytes, int count) {
    int i = 2;
    while (i < count && i < kLongestSequence && bytes[i] >= '0' && bytes[i] <= '9') ++i;
    if (i >= kLongestSequence) return {KeyMatch::kNoMatch, 0, 0};
    if (i == count) return {KeyMatch::kPartial, 0, 0};
    if (!is_final(bytes[i])) return {KeyMatch::kNoMatch, 0, 0};
    const char text[3] = {'\x1b', 'O', static_cast<char>(bytes[i])};
    return {KeyMatch::kMatch, lookup(text, 3), i + 1};
}

DecodedKey escape_sequence(const uint8_t* bytes, int count) {
    DecodedKey found{KeyMatch::kNoMatch, 0, 0};
    const KeyMatch m = table_match(bytes, count, &found);
    if (m != KeyMatch::kNoMatch) return m == KeyMatch::kMatch ? found : DecodedKey{KeyMatch::kPartial, 0, 0};
    if (count >= 2 && bytes[1] == '[') return control_sequence(bytes, count);
    if (count >= 2 && bytes[1] == 'O') return single_shift_sequence(bytes, count);
    return {KeyMatch::kNoMatch, 0, 0};
}

// A UTF-8 character: its code page 437 byte with no scan code, as a PC
// keyboard with a national layout gives it; key 0 when the PC has none.
DecodedKey utf8_character(const uint8_t* bytes, int count) {
    const uint8_t lead = bytes[0];
    int length;
    uint32_t code_point;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
    } else {
        return {KeyMatch::kMatch, 0, 1};  // not the start of a character
    }
    for (int i = 1; i < length; ++i) {
        if (i == count) return {KeyMatch::kPartial, 0, 0};
        if ((bytes[i] & 0xC0) != 0x80) return {KeyMatch::kMatch, 0, i};
        code_point = code_point << 6 | (bytes[i] & 0x3F);
    }
    const int byte = unicode_to_cp437(code_point);
    return {KeyMatch::kMatch, byte >= 0x80 ? static_cast<uint16_t>(byte) : static_cast<uint16_t>(0), length};
}

}  // namespace

uint16_t single_byte_key(uint8_t byte) {
    switch (byte) {
    case 0x7F: return pc::kKeyBackspace;  // what most terminals send for Backspace
    case 0x0A: return pc::kKeyEnter;
    default: return byte < 0x80 ? pc::key_word_for_char(byte) : 0;
    }
}

DecodedKey decode_key(const uint8_t* bytes, int count) {
    if (count <= 0) return {KeyMatch::kPartial, 0, 0};
    if (bytes[0] == kEsc) {
        if (count == 1) return {KeyMatch::kPartial, 0, 0};
        return escape_sequence(bytes, count);
    }
    if (bytes[0] >= 0x80) return utf8_character(bytes, count);
    return {KeyMatch::kMatch, single_byte_key(bytes[0]), 1};
}

}  // namespace host
