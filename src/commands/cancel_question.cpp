#include "commands/cancel_question.h"

#include "link/cancel_hook.h"
#include "pc/pc.h"
#include "screen/cell_area.h"
#include "screen/dialogs.h"
#include "screen/key_input.h"
#include "screen/text.h"

namespace {

class CancelQuestion final : public TransferCancel {
public:
    // One key at most per check: the check returns at once.
    int check() override {
        if (pc::bios_key_waiting()) take(key_character(pc::bios_read_key()));
        return confirmed_ ? 1 : 0;
    }
    void reset() override { confirmed_ = false; }

    bool on_screen() const { return open_ && drawn_.shown(); }

    void open() {
        cursor_ = get_cursor();
        under_.save(kCancelQuestionTop, kCancelQuestionLeft, kCancelQuestionBottom, kCancelQuestionRight);
        show_cancel_transfer_question();
        drawn_.save(kCancelQuestionTop, kCancelQuestionLeft, kCancelQuestionBottom, kCancelQuestionRight);
        open_ = true;
    }

    void forget() {
        open_ = false;
        under_.clear();
        drawn_.clear();
    }

private:
    void take(int c) {
        if (open_ && !drawn_.shown()) forget();  // drawn over: its screen has gone
        if (!open_) {
            if (c == kEscChar && !confirmed_) open();
            return;
        }
        if (c != 'Y' && c != 'N' && c != kEscChar) return;
        confirmed_ = c == 'Y';
        under_.restore();
        set_cursor(cursor_ >> 8, cursor_ & 0xFF);
        forget();
    }

    bool open_ = false;
    bool confirmed_ = false;
    int cursor_ = 0;  // where it was before the question
    CellArea under_;  // what the question covers
    CellArea drawn_;  // the question itself, to see whether it still stands
};

CancelQuestion g_question;

}  // namespace

void ask_before_cancelling_transfers() {
    g_question.forget();
    g_question.reset();
    install_transfer_cancel(&g_question);
}

bool cancel_question_on_screen() { return g_question.on_screen(); }

void cancel_question_new_transfer(bool asked) {
    g_question.reset();
    g_question.forget();
    if (asked) g_question.open();
}

void forget_cancel_question() { g_question.forget(); }

void cancel_question_new_spell() {
    g_question.reset();
    g_question.forget();
}
