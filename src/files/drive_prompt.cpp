// The drive window: a letter typed over the proposed one, or Enter for it.
#include "files/selection.h"
#include "pc/pc.h"
#include "screen/colour_scheme.h"
#include "screen/dialogs.h"
#include "screen/text.h"

namespace {

constexpr int kEsc = 27;
constexpr int kEnter = 13;
constexpr int kLetterRow = 13;
constexpr int kLetterColumn = 49;

struct DriveChoice {
    int letter;  // the letter, or 27
    bool typed;  // false for Enter and Esc
};

// Reads keys until Esc, Enter or a letter (either case; echoed between the
// brackets); every other key is ignored.
DriveChoice read_drive_choice(const char* title, char proposed) {
    show_drive_prompt(title, proposed);
    for (;;) {
        set_cursor(kLetterRow, kLetterColumn);
        const int low = pc::bios_read_key() & 0xFF;
        if (low == kEsc) return {kEsc, false};
        if (low == kEnter) return {static_cast<unsigned char>(proposed), false};
        int c = low & 0x7F;
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        if (c < 'A' || c > 'Z') continue;
        set_cursor(kLetterRow, kLetterColumn);
        put_char(c, colours.drive_prompt, 1);
        return {c, true};
    }
}

}  // namespace

int prompt_local_drive(const char* drive_title) {
    const char current = static_cast<char>('A' + pc::dos_get_drive());
    const DriveChoice choice = read_drive_choice(drive_title, current);
    if (!choice.typed) return choice.letter;
    if (drive_ready(static_cast<char>(choice.letter))) return choice.letter;
    show_drive_not_ready();
    return kEsc;
}

int prompt_remote_drive(char current_letter, const char* drive_title) {
    return read_drive_choice(drive_title, current_letter).letter;
}
