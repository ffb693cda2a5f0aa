#include "host/serial_termios2.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

// Speeds further apart than this garble bytes between two UARTs.
constexpr uint32_t kSpeedTolerancePercent = 2;

tcflag_t size_flag(int data_bits) {
    switch (data_bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

tcflag_t parity_flags(char parity) {
    switch (parity) {
    case 'O': return PARENB | PARODD;
    case 'E': return PARENB;
    // CMSPAR makes the parity bit constant: 1 with PARODD (mark), 0 without it (space).
    case 'M': return PARENB | PARODD | CMSPAR;
    case 'S': return PARENB | CMSPAR;
    default: return 0;
    }
}

void make_raw(struct termios2& t, const LineFormat& format) {
    t.c_iflag = IGNBRK;  // a break is no byte; parity errors pass as data
    t.c_oflag = 0;
    t.c_lflag = 0;
    t.c_cflag = CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT) | size_flag(format.data_bits) |
                parity_flags(format.parity) | (format.stop_bits == 2 ? CSTOPB : 0);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    t.c_ispeed = format.bits_per_second;
    t.c_ospeed = format.bits_per_second;
}

char parity_of(tcflag_t cflag) {
    if (!(cflag & PARENB)) return 'N';
    if (cflag & CMSPAR) return (cflag & PARODD) ? 'M' : 'S';
    return (cflag & PARODD) ? 'O' : 'E';
}

int data_bits_of(tcflag_t cflag) {
    switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

LineFormat format_of(const struct termios2& t) {
    LineFormat f;
    f.bits_per_second = t.c_ospeed;
    f.data_bits = data_bits_of(t.c_cflag);
    f.stop_bits = (t.c_cflag & CSTOPB) ? 2 : 1;
    f.parity = parity_of(t.c_cflag);
    return f;
}

LineSetting failed(LineSetting::Step step, int error) {
    LineSetting s;
    s.failed = step;
    s.error = error;
    return s;
}

}  // namespace

int set_raw_line(int fd, const LineFormat& format) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return -1;
    make_raw(t, format);
    return ioctl(fd, TCSETS2, &t) == 0 ? 0 : -1;
}

int64_t line_speed(int fd) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return -1;
    return t.c_ospeed;
}

LineSetting set_raw_line_checked(int fd, const LineFormat& format) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return failed(LineSetting::Step::kRead, errno);
    make_raw(t, format);
    if (ioctl(fd, TCSETS2, &t) != 0) return failed(LineSetting::Step::kApply, errno);
    struct termios2 back {};
    if (ioctl(fd, TCGETS2, &back) != 0) return failed(LineSetting::Step::kReadBack, errno);
    LineSetting s;
    s.taken = format_of(back);
    if (!format_taken(format, s.taken)) s.failed = LineSetting::Step::kTaken;
    return s;
}

bool format_taken(const LineFormat& asked, const LineFormat& taken) {
    if (asked.data_bits != taken.data_bits || asked.stop_bits != taken.stop_bits || asked.parity != taken.parity) {
        return false;
    }
    const uint64_t a = asked.bits_per_second;
    const uint64_t t = taken.bits_per_second;
    const uint64_t apart = a > t ? a - t : t - a;
    return apart * 100 <= a * kSpeedTolerancePercent;
}

void format_text(const LineFormat& format, char* text, int size) {
    if (size <= 0) return;
    std::snprintf(text, static_cast<size_t>(size), "%u bit/s %d%c%d", static_cast<unsigned>(format.bits_per_second),
                  format.data_bits, format.parity, format.stop_bits);
}

void line_setting_text(const LineFormat& asked, const LineSetting& setting, char* text, int size) {
    if (size <= 0) return;
    text[0] = '\0';
    if (setting.failed == LineSetting::Step::kDone) return;
    char wanted[48];
    format_text(asked, wanted, sizeof wanted);
    if (setting.failed == LineSetting::Step::kTaken) {
        char kept[48];
        format_text(setting.taken, kept, sizeof kept);
        std::snprintf(text, static_cast<size_t>(size), "cannot set %s (read back: the driver took %s)", wanted, kept);
        return;
    }
    const char* step = setting.failed == LineSetting::Step::kRead    ? "reading its settings"
                       : setting.failed == LineSetting::Step::kApply ? "applying"
                                                                     : "read back";
    std::snprintf(text, static_cast<size_t>(size), "cannot set %s (%s: %s)", wanted, step, std::strerror(setting.error));
}

}  // namespace host
