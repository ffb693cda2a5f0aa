#include "link/running_total.h"

#include "link/elapsed_ticks.h"
#include "link/exchange_report.h"
#include "pc/pc.h"

void RunningTotal::look(int bytes_in_block) {
    const uint32_t now = pc::bios_ticks();
    if (!counting_) {
        counting_ = true;
        last_tick_ = now;
        return;
    }
    if (elapsed_ticks(last_tick_, now) < kTicksBetweenReports) return;
    last_tick_ = now;
    reported_ = true;
    exchange_report().transfer_total(before_block_ + static_cast<uint32_t>(bytes_in_block));
}
