#include "commands/exchange_screens.h"

#include <cstdint>

#include "commands/cancel_question.h"
#include "link/exchange_report.h"
#include "screen/dialogs.h"
#include "screen/levels.h"
#include "screen/text.h"

namespace {

// The count line at row 13, column 25; its number stands at column 43.
constexpr const char* kRemoteCountLine = "Rem. has recd.    0 bytes";
constexpr const char* kLocalCountLine = "Loc. has recd.    0 bytes";
constexpr int kZeroTotalLength = 7;  // "0 bytes"

// The state at row 15, column 25. The receiver's texts are one column
// wider than the sender's.
const char* state_text(TransferState state) {
    switch (state) {
    case TransferState::kSending: return "Sending Data      ";
    case TransferState::kSendingAgain: return "   - ERROR -      ";
    case TransferState::kReceiving: return "Receiving Data     ";
    case TransferState::kReceivedDamaged: return "   - ERROR -       ";
    case TransferState::kWaitingForRemote: return "Waiting for Remote";
    }
    return "";
}

// The total in decimal followed by " bytes"; its length.
int total_text(uint32_t total, char* text) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + total % 10);
        total /= 10;
    } while (total != 0);
    int length = 0;
    while (n > 0) text[length++] = digits[--n];
    for (const char* p = " bytes"; *p != '\0'; ++p) text[length++] = *p;
    text[length] = '\0';
    return length;
}

class MenuScreens final : public ExchangeReport {
public:
    // The cancel question stands on the screens of the spell of work, and
    // goes with them.
    void serving_began() override {
        cancel_question_new_spell();
        show_busy_window();
    }
    void serving_ended() override {
        cancel_question_new_spell();
        leave_command_screen();
    }

    // A question still open from the file before (a batch goes on) stands
    // again over the new file's window.
    void transfer_began(TransferDirection direction, const char* name, const char* size) override {
        const bool asked = cancel_question_on_screen();
        attribute_ = show_transfer_window(name, size);
        set_cursor(13, 25);
        put_string(direction == TransferDirection::kToRemote ? kRemoteCountLine : kLocalCountLine, attribute_);
        total_length_ = kZeroTotalLength;
        cancel_question_new_transfer(asked);
    }

    void transfer_state(TransferState state) override {
        set_cursor(15, 25);
        put_string(state_text(state), attribute_);
    }

    // A total shorter than the one before (shown again after a rejected
    // block) is padded over the rest of the old one.
    void transfer_total(uint32_t total) override {
        char text[24];
        int length = total_text(total, text);
        const int shown = length;
        while (length < total_length_) text[length++] = ' ';
        text[length] = '\0';
        total_length_ = shown;
        set_cursor(13, 43);
        put_string(text, attribute_);
    }

    // Over whatever the screen showed last (a message whose key was pressed).
    void closing_after_silence() override {
        forget_cancel_question();
        show_waiting_for_remote();
    }

private:
    int attribute_ = 0;
    int total_length_ = kZeroTotalLength;
};

MenuScreens g_screens;

}  // namespace

void show_exchanges_on_screens() {
    g_screens = MenuScreens{};
    install_exchange_report(&g_screens);
    ask_before_cancelling_transfers();
}

void show_fetch_outcome(const RequestResult& got, const char* target_path, const char* name) {
    switch (got.reason) {
    case Reason::kTargetUncreatable: show_cant_open(target_path); return;
    case Reason::kRemoteCantOpen: show_remote_cant_find(name); return;
    case Reason::kStreamGivenUp:
    case Reason::kNotWhole: show_not_received_correctly(target_path); return;
    default: return;
    }
}
