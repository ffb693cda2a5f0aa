#include "cli/progress.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBarWidth = 16;
// Within 79 columns, so that the line never wraps and \r takes it back whole.
constexpr size_t kWidest = 79;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

void rate_text(double per_second, char* out, size_t size) {
    if (per_second >= 1024.0 * 1024.0) std::snprintf(out, size, "%.1f MiB/s", per_second / (1024.0 * 1024.0));
    else if (per_second >= 1024.0) std::snprintf(out, size, "%.1f KiB/s", per_second / 1024.0);
    else std::snprintf(out, size, "%.0f B/s", per_second);
}

}  // namespace

std::string progress_line(const char* name, uint32_t done, uint32_t total, double seconds) {
    const double share = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    const int filled = static_cast<int>(share * kBarWidth + 0.5);
    char bar[kBarWidth + 1];
    for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kBarWidth] = '\0';
    char rate[32] = "";
    char left[32] = "";
    if (seconds >= 0.1 && done > 0) {
        const double per_second = done / seconds;
        rate_text(per_second, rate, sizeof rate);
        const long remaining = static_cast<long>((total - (done < total ? done : total)) / per_second + 0.5);
        std::snprintf(left, sizeof left, "%ld:%02ld left", remaining / 60, remaining % 60);
    }
    char line[160];
    std::snprintf(line, sizeof line, "%-12s %9lu/%-9lu [%s] %3d%% %-11s %s", name, static_cast<unsigned long>(done),
                  static_cast<unsigned long>(total), bar, static_cast<int>(share * 100.0), rate, left);
    std::string text = line;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text.size() > kWidest ? text.substr(0, kWidest) : text;
}

void TerminalProgress::transfer_began(TransferDirection, const char* name, const char* size) {
    name_ = name;
    size_ = static_cast<uint32_t>(std::strtoul(size, nullptr, 10));
    done_ = 0;
    began_ = std::chrono::steady_clock::now();
    draw(true);
}

void TerminalProgress::transfer_total(uint32_t total) {
    done_ = total;
    draw(total >= size_);
}

void TerminalProgress::draw(bool forced) {
    const auto now = std::chrono::steady_clock::now();
    if (!forced && shown_ && now - drawn_ < kRedrawEvery) return;
    drawn_ = now;
    const double seconds = std::chrono::duration<double>(now - began_).count();
    std::fprintf(stderr, "\r%s\x1b[K", progress_line(name_.c_str(), done_, size_, seconds).c_str());
    std::fflush(stderr);
    shown_ = true;
}

void TerminalProgress::clear() {
    if (!shown_) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}
