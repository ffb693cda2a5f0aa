#include "link/exchange_report.h"

namespace {

class NoReport final : public ExchangeReport {};

NoReport g_no_report;
ExchangeReport* g_report = &g_no_report;

}  // namespace

ExchangeReport& exchange_report() {
    return *g_report;
}

void install_exchange_report(ExchangeReport* report) {
    g_report = report != nullptr ? report : &g_no_report;
}
