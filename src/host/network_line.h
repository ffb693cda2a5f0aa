// A serial line carried over TCP: the bytes cross raw, as a serial device
// server's raw mode carries them, and a speed change has no effect on the
// wire. "tcp:" connects to the other machine and connects again whenever
// the connection drops; "listen:" waits for one connection and, once it
// drops, waits again. While there is no connection the line is idle: bytes
// sent vanish, nothing arrives. Never blocks, never spins: while waiting
// for a connection the listening socket is the wait handle, and a
// connection is tried again only every kRetryIntervalUs.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/network_port.h"
#include "pc/host.h"

namespace host {

class NetworkSerialLine : public pc::SerialLine {
public:
    static constexpr int kBufferSize = 4096;
    static constexpr int64_t kRetryIntervalUs = 500000;

    explicit NetworkSerialLine(const NetworkPort& port);
    ~NetworkSerialLine() override;
    NetworkSerialLine(const NetworkSerialLine&) = delete;
    NetworkSerialLine& operator=(const NetworkSerialLine&) = delete;

    // Resolves the address and, to listen, binds it; a connection is first
    // tried here too. 0, or -1 with the reason (an unknown host, an address
    // in use).
    int open(std::string* error);
    bool connected() const { return state_ == State::kConnected; }
    // Told of each connection made and lost, in words ("connected to ...").
    void on_event(std::function<void(const std::string&)> sink) { event_ = std::move(sink); }

    void transmit(uint8_t byte) override;
    int receive() override;
    void apply_line(uint16_t, uint8_t) override {}
    int wait_handle() const override;
    // "tcp:HOST:PORT" or "listen:ADDR:PORT", and while there is no
    // connection what the line waits for.
    int describe(char* text, int size) const override;

private:
    enum class State { kWaiting, kConnecting, kListening, kConnected };
    struct Address {
        sockaddr_storage storage;
        socklen_t length;
    };

    int resolve(std::string* error);
    int start_listening(std::string* error);
    void start_connecting();
    void advance();
    void take_connection();
    void finish_connecting(int wait_ms);
    void connection_made(int fd);
    void drop(const char* why);
    void close_fd(int& fd);
    bool wait_writable(int64_t give_up_us);
    void tell(const std::string& text);

    NetworkPort port_;
    std::vector<Address> addresses_;
    size_t next_address_ = 0;
    State state_ = State::kWaiting;
    int fd_ = -1;         // the connection, or the one being made
    int listen_fd_ = -1;  // while waiting for one
    int64_t next_attempt_us_ = 0;
    int64_t connect_started_us_ = 0;
    std::function<void(const std::string&)> event_;
    uint8_t buffer_[kBufferSize];
    int head_ = 0;
    int count_ = 0;
};

// The line for a "tcp:" or "listen:" port text, opened; nullptr with the
// reason when the text is wrong or the address cannot be used.
std::unique_ptr<NetworkSerialLine> open_network_line(const std::string& text, std::string* error);

// Opens the line of each port given as "tcp:" or "listen:" (ports[i] is
// COM i+1). 0, or -1 with the first port's reason when one cannot be used.
int open_network_ports(const std::string (&ports)[4], std::unique_ptr<pc::SerialLine> (&lines)[4], std::string* error);

}  // namespace host
