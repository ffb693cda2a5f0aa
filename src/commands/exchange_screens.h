// The main menu's screens for what the exchanges report: the serving
// machine's "Processing Remote Request" window, and the transfer window
// with its state and running byte count.
#pragma once

#include "protocol/requests.h"

// Installs them as the exchange report (link/exchange_report.h), with no
// transfer window open, and the question Esc puts during a transfer as its
// cancel check (commands/cancel_question.h).
void show_exchanges_on_screens();

// The message for a file of the other machine that did not arrive at
// target_path: "Can't Open" with the target that cannot be created,
// "Remote Can't Find" with the name, "File not received correctly" with the
// target (removed). Waits for a key; nothing for a file that arrived or a
// request that was not taken.
void show_fetch_outcome(const RequestResult& got, const char* target_path, const char* name);
