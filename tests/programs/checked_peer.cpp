// One side of a checked stream for the end-to-end tests: a virtual PC whose
// COM1 is the given device (one end of the cable), the UART driver open on
// it, and the checked stream run to its end over it, from or into a host
// file. Prints "result R held N" and ends.
//
// Usage: checked_peer DEVICE send|receive FILE [DIVISOR [sync]]
// A peer that is still running after five minutes gives up with status 3.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "line_machine.h"
#include "host/zstd_codec.h"
#include "link/block_codec.h"
#include "link/checked_stream.h"
#include "link/checked_uart_line.h"
#include "link/link_settings.h"
#include "link/uart_driver.h"

namespace {

constexpr int kGiveUpSeconds = 300;

class HostFileSource : public CheckedSource {
public:
    explicit HostFileSource(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {
        size = static_cast<uint32_t>(data_.size());
    }
    int read(uint32_t offset, uint8_t* out, int length) override {
        if (offset > data_.size()) return -1;
        const size_t n = std::min(static_cast<size_t>(length), data_.size() - offset);
        std::memcpy(out, data_.data() + offset, n);
        return static_cast<int>(n);
    }

private:
    std::vector<uint8_t> data_;
};

class HostFileSink : public CheckedSink {
public:
    int write(uint32_t offset, const uint8_t* in, int length) override {
        if (data.size() < offset + static_cast<size_t>(length)) data.resize(offset + static_cast<size_t>(length));
        std::memcpy(data.data() + offset, in, static_cast<size_t>(length));
        return 0;
    }
    std::vector<uint8_t> data;
};

std::vector<uint8_t> read_file(const char* path) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return out;
    uint8_t chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    std::fclose(f);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: checked_peer DEVICE send|receive FILE [DIVISOR [sync]]\n");
        return 2;
    }
    signal(SIGALRM, [](int) { _exit(3); });
    alarm(kGiveUpSeconds);

    LineMachine machine(argv[1]);

    const auto divisor = static_cast<int16_t>(argc > 4 ? std::atoi(argv[4]) : 1);
    const int16_t method = argc > 5 && std::strcmp(argv[5], "sync") == 0 ? kMethodSync : kMethodNoSync;
    // The codec the program installs.
    static const BlockCodec codec{host::zstd_compress, host::zstd_expand};
    const CheckedSettings own{divisor, method, &codec};
    UartCheckedLine uart_line;
    int result = 0;
    uint32_t held = 0;
    if (std::strcmp(argv[2], "send") == 0) {
        HostFileSource source(read_file(argv[3]));
        result = checked_send(uart_line, source, own, nullptr);
        held = source.size;
    } else {
        HostFileSink sink;
        CheckedReceived got;
        result = checked_receive(uart_line, sink, own, 1820, nullptr, &got);
        held = got.held;
        FILE* f = std::fopen(argv[3], "wb");
        if (f != nullptr) {
            std::fwrite(sink.data.data(), 1, sink.data.size(), f);
            std::fclose(f);
        }
    }
    std::printf("result %d held %u\n", result, held);
    std::fflush(stdout);
    usleep(100000);
    return 0;
}
