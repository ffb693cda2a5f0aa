// The main menu's screens for what the exchanges report: the serving
// machine's "Processing Remote Request" window, and the transfer window
// with its state and running byte count.
#pragma once

// Installs them as the exchange report (link/exchange_report.h), with no
// transfer window open.
void show_exchanges_on_screens();
