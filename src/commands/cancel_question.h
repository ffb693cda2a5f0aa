// Esc while a transfer runs, on either machine: the question "Cancel this
// transfer? (Y/N)" over the transfer window (or the serving machine's busy
// window), while the transfer goes on. Y confirms: the transfer's cancel
// check says so from then on, until the next transfer begins. N or Esc
// closes it, giving back exactly what it covered. Other keys are dropped,
// with the question open or not.
#pragma once

// Installs the question as the transfers' cancel check
// (link/cancel_hook.h), with no question open and nothing confirmed.
void ask_before_cancelling_transfers();

// For the exchange screens. Whether the question is open and still stands
// on the screen (nothing has been drawn over it since).
bool cancel_question_on_screen();
// A new transfer's window was just drawn: nothing is confirmed for it. A
// question that was on the screen before (asked) stands again over it.
void cancel_question_new_transfer(bool asked);
// The screen the question stood on is gone: it is closed, and what it
// covered is not written back.
void forget_cancel_question();
// The serving machine's spell of work begins or ends: the question goes
// with its screen, and its transfers are new ones, nothing confirmed.
void cancel_question_new_spell();
