// The checked streams on this machine: the open file or the printer as the
// engine's source and sink (link/checked_stream.h), the UART's line, the
// settings' speed and method, and the shown variants' state and running
// total for the exchange report. A receiver also takes the sender's
// end-of-data marker that follows the stream, as the block streams do, so
// the exchange goes on exactly as after them.
#include "protocol/checked_streams.h"

#include "link/block_codec.h"
#include "link/cancel_hook.h"
#include "link/checked_stream.h"
#include "link/checked_uart_line.h"
#include "link/control_bytes.h"
#include "link/elapsed_ticks.h"
#include "link/exchange_report.h"
#include "link/link_bytes.h"
#include "link/link_settings.h"
#include "pc/pc.h"
#include "printer/printer.h"
#include "protocol/kept_parts.h"

namespace {

class FileSource : public CheckedSource {
public:
    explicit FileSource(int file) : file_(file) {
        const int32_t length = pc::dos_seek(file, 0, pc::kSeekEnd);
        size = length < 0 ? 0 : static_cast<uint32_t>(length);
        pc::dos_seek(file, 0, pc::kSeekStart);
        pc::dos_get_file_time(file, &time_word, &date_word);
    }

    int read(uint32_t offset, uint8_t* data, int length) override {
        if (pc::dos_seek(file_, static_cast<int32_t>(offset), pc::kSeekStart) < 0) return -1;
        int got = 0;
        while (got < length) {
            const int n = pc::dos_read(file_, data + got, static_cast<uint16_t>(length - got));
            if (n < 0) return -1;
            if (n == 0) break;
            got += n;
        }
        return got;
    }

private:
    int file_;
};

// The open target. With the target's path it also knows the copy (the
// path and the source's size, date and time from the offer), so that a part
// kept of it can be offered, taken up and dropped.
class FileSink : public CheckedSink {
public:
    FileSink(int file, const char* target_path) : file_(file), path_(target_path) {}

    int write(uint32_t offset, const uint8_t* data, int length) override {
        if (pc::dos_seek(file_, static_cast<int32_t>(offset), pc::kSeekStart) < 0) return -1;
        return pc::dos_write(file_, data, static_cast<uint16_t>(length)) == length ? 0 : -1;
    }

    bool kept_part(uint32_t size, uint16_t time, uint16_t date, uint32_t* length, uint32_t* crc) override {
        if (path_ == nullptr) return false;
        copy_ = CopyIdentity{path_, size, time, date};
        known_ = true;
        return find_kept_part(copy_, length, crc) >= 0;
    }
    int take_up_kept_part(uint32_t length) override {
        return restore_kept_part(copy_, file_, length) < 0 ? -1 : 0;
    }
    void drop_kept_part() override { ::drop_kept_part(copy_); }

    // After the stream: a copy that was cut or given up keeps what arrived
    // intact, one that is whole or cancelled keeps nothing.
    void after_stream(int result, uint32_t held) {
        if (!known_) return;
        if (result == kCheckedDone || result == kCheckedCancelled || held == 0) {
            ::drop_kept_part(copy_);
        } else {
            keep_part(copy_, file_, held);
        }
    }

private:
    int file_;
    const char* path_;
    CopyIdentity copy_{nullptr, 0, 0, 0};
    bool known_ = false;
};

// The printer takes each byte once: a round that starts over prints on.
class PrinterSink : public CheckedSink {
public:
    int write(uint32_t offset, const uint8_t* data, int length) override {
        for (int i = 0; i < length; ++i) {
            if (offset + static_cast<uint32_t>(i) < printed_) continue;
            printer_put_char(data[i]);
            ++printed_;
        }
        return 0;
    }

private:
    uint32_t printed_ = 0;
};

// The exchange report's state and total, the total a few times a second.
class ShownProgress : public CheckedProgress {
public:
    void state(TransferState s) override {
        if (s == state_) return;
        state_ = s;
        exchange_report().transfer_state(s);
    }
    void total(uint32_t bytes) override {
        const uint32_t now = pc::bios_ticks();
        if (bytes == total_ || (told_ && elapsed_ticks(last_, now) < kTicksBetweenReports)) return;
        told_ = true;
        last_ = now;
        total_ = bytes;
        exchange_report().transfer_total(bytes);
    }
    void finish(uint32_t bytes) {
        if (bytes != total_) exchange_report().transfer_total(bytes);
    }

private:
    static constexpr uint32_t kTicksBetweenReports = 4;
    TransferState state_ = TransferState::kWaitingForRemote;
    uint32_t total_ = 0;
    uint32_t last_ = 0;
    bool told_ = false;
};

CheckedSettings own_settings() {
    return CheckedSettings{transfer_divisor(), transfer_method(), block_codec()};
}

int stream_result(int checked) {
    if (checked == kCheckedDone) return kStreamDone;
    if (checked == kCheckedCancelled) return kStreamCancelled;
    return kStreamGivenUp;
}

int send_source(CheckedSource& source, CheckedProgress* progress, bool untimed = false) {
    transfer_cancel_reset();
    UartCheckedLine line;
    CheckedSettings settings = own_settings();
    settings.untimed = untimed;
    return stream_result(checked_send(line, source, settings, progress));
}

int send_from(int file, bool shown, bool untimed = false) {
    FileSource source(file);
    ShownProgress progress;
    return send_source(source, shown ? &progress : nullptr, untimed);
}

// The sender's end-of-data marker, unless the stream took it already. A
// block header in its place (which no Zanthir sends there) is passed over a
// few times at most.
bool marker_taken(const CheckedReceived& got) {
    constexpr int kHeadersPassedOver = 4;
    if (got.marker_seen) return true;
    for (int i = 0; i <= kHeadersPassedOver; ++i) {
        const int header = block_header_wait_within(kControlWaitTicks);
        if (header == SUB) return true;
        if (header < 0) return false;
    }
    return false;
}

// own: a progress of the caller's, in place of the shown one.
int receive_into(CheckedSink& sink, bool shown, bool serving, FileSink* file = nullptr,
                 CheckedProgress* own = nullptr) {
    transfer_cancel_reset();
    UartCheckedLine line;
    ShownProgress progress;
    CheckedReceived got;
    CheckedProgress* told = own != nullptr ? own : shown ? &progress : nullptr;
    const int received = checked_receive(line, sink, own_settings(), kControlWaitTicks, told, &got);
    if (file != nullptr) file->after_stream(received, got.held);
    set_stream_received_total(got.held);
    if (shown) progress.finish(got.held);
    const int silent = serving ? kStreamSenderSilent : kStreamGivenUp;
    if (received == kCheckedSilent) return silent;
    if (!marker_taken(got)) return silent;
    return stream_result(received);
}

}  // namespace

int send_checked_shown(int file) { return send_from(file, true); }
int send_checked(int file) { return send_from(file, false); }
int send_checked_untimed(int file) { return send_from(file, false, true); }

int receive_checked_shown(int file, const char* target_path) {
    FileSink sink(file, target_path);
    return receive_into(sink, true, false, &sink);
}

int serve_checked_to_file(int file, const char* target_path) {
    FileSink sink(file, target_path);
    return receive_into(sink, false, true, &sink);
}

int receive_checked_to_printer() {
    PrinterSink sink;
    return receive_into(sink, false, false);
}

int serve_checked_to_printer() {
    PrinterSink sink;
    return receive_into(sink, false, true);
}

int send_checked_from(CheckedSource& source, CheckedProgress* progress) {
    return send_source(source, progress);
}

int serve_checked_into(CheckedSink& sink) {
    return receive_into(sink, false, true);
}

int receive_checked_into(CheckedSink& sink, CheckedProgress* progress) {
    return receive_into(sink, false, false, nullptr, progress);
}
