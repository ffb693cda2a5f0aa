#include "host/network_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/monotonic.h"

namespace host {

namespace {

// A connection being made is given this long before a byte sent meanwhile
// is dropped (the first bytes of a program that sends as soon as it starts),
// and this long in all before it is tried again.
constexpr int64_t kConnectingByteWaitUs = 200000;
constexpr int64_t kConnectLimitUs = 3000000;
// A peer that vanished without closing (its machine switched off) is found
// by keepalive probes within about 25 s: a line gone away.
constexpr int kKeepIdleSeconds = 10;
constexpr int kKeepIntervalSeconds = 5;
constexpr int kKeepProbes = 3;

// Each byte leaves at once: the exchange waits for many one-byte answers.
void configure_connection(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleSeconds, sizeof kKeepIdleSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalSeconds, sizeof kKeepIntervalSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepProbes, sizeof kKeepProbes);
}

// A connection to a local port nobody listens on can meet itself (the
// kernel picks that same port as its own end): a line that hears its own
// bytes is no connection.
bool connected_to_itself(int fd) {
    sockaddr_storage local{}, peer{};
    socklen_t local_length = sizeof local, peer_length = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_length) != 0) return false;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0) return false;
    return local_length == peer_length && std::memcmp(&local, &peer, local_length) == 0;
}

std::string address_text(const sockaddr* address, socklen_t length) {
    char host[NI_MAXHOST], service[NI_MAXSERV];
    if (getnameinfo(address, length, host, sizeof host, service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return "?";
    }
    if (address->sa_family == AF_INET6) return std::string("[") + host + "]:" + service;
    return std::string(host) + ":" + service;
}

std::string peer_text(int fd) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return "?";
    return address_text(reinterpret_cast<sockaddr*>(&peer), length);
}

ssize_t send_socket(int fd, const uint8_t* bytes, size_t count) {
    return send(fd, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

// A TCP connection has no wire speed: each byte goes to the socket at once.
NetworkSerialLine::NetworkSerialLine(const NetworkPort& port) : port_(port), writer_(&send_socket) {
    writer_.set_no_frame();
}

NetworkSerialLine::~NetworkSerialLine() {
    close_fd(fd_);
    close_fd(listen_fd_);
}

int NetworkSerialLine::open(std::string* error) {
    if (resolve(error) != 0) return -1;
    if (port_.listen) return start_listening(error);
    start_connecting();
    return 0;
}

int NetworkSerialLine::resolve(std::string* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | (port_.listen ? AI_PASSIVE : 0);
    const std::string service = std::to_string(port_.port);
    addrinfo* found = nullptr;
    const int status = getaddrinfo(port_.host.c_str(), service.c_str(), &hints, &found);
    if (status != 0) {
        if (error) *error = port_.host + ": " + gai_strerror(status);
        return -1;
    }
    for (const addrinfo* a = found; a; a = a->ai_next) {
        Address address{};
        if (a->ai_addrlen > sizeof address.storage) continue;
        std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
        address.length = a->ai_addrlen;
        addresses_.push_back(address);
    }
    freeaddrinfo(found);
    if (addresses_.empty() && error) *error = port_.host + ": no address";
    return addresses_.empty() ? -1 : 0;
}

// Binds the first address that takes it and listens there for the line's
// whole life. SO_REUSEADDR lets a port whose last connection is still in
// TIME_WAIT be taken again; it never lets two sockets listen on one port.
int NetworkSerialLine::start_listening(std::string* error) {
    int reason = EADDRNOTAVAIL;
    for (const Address& a : addresses_) {
        const int fd = socket(a.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            reason = errno;
            continue;
        }
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) == 0 && listen(fd, 1) == 0) {
            listen_fd_ = fd;
            state_ = State::kListening;
            return 0;
        }
        reason = errno;
        close(fd);
    }
    if (error) *error = address_text(reinterpret_cast<const sockaddr*>(&addresses_[0].storage), addresses_[0].length) +
                        ": " + std::strerror(reason);
    return -1;
}

// One attempt on the next address; a refusal at once moves on to the one
// after it, a later one waits for the next attempt.
void NetworkSerialLine::start_connecting() {
    for (size_t tried = 0; tried < addresses_.size(); ++tried) {
        const Address& a = addresses_[next_address_];
        next_address_ = (next_address_ + 1) % addresses_.size();
        const int fd = socket(a.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) == 0) {
            connection_made(fd);
            if (state_ == State::kConnected) return;
            continue;
        }
        if (errno == EINPROGRESS) {
            fd_ = fd;
            state_ = State::kConnecting;
            connect_started_us_ = monotonic_us();
            return;
        }
        close(fd);
    }
    state_ = State::kWaiting;
    next_attempt_us_ = monotonic_us() + kRetryIntervalUs;
}

void NetworkSerialLine::connection_made(int fd) {
    if (connected_to_itself(fd)) {
        close(fd);
        state_ = port_.listen ? State::kListening : State::kWaiting;
        return;
    }
    configure_connection(fd);
    fd_ = fd;
    state_ = State::kConnected;
    ++carrier_changes_;
    writer_.start(fd);
    next_caller_check_us_ = monotonic_us() + kCallerCheckIntervalUs;
    tell("connected to " + peer_text(fd));
}

// Moves the line on: a connection waiting to be taken, one being made that
// is done, an attempt that is due.
void NetworkSerialLine::advance() {
    switch (state_) {
    case State::kConnected:
        if (port_.listen && monotonic_us() >= next_caller_check_us_) turn_away_callers();
        return;
    case State::kListening:
        take_connection();
        return;
    case State::kConnecting:
        finish_connecting(0);
        return;
    case State::kWaiting:
        if (monotonic_us() >= next_attempt_us_) start_connecting();
        return;
    }
}

void NetworkSerialLine::take_connection() {
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) connection_made(fd);
}

// One connection at a time: a caller while one is connected is accepted
// and closed at once (it sees the end of its connection, not a wait), and
// the trace says so.
void NetworkSerialLine::turn_away_callers() {
    next_caller_check_us_ = monotonic_us() + kCallerCheckIntervalUs;
    for (;;) {
        const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        tell("turned away " + peer_text(fd) + ": connected to another caller");
        close(fd);
    }
}

void NetworkSerialLine::finish_connecting(int wait_ms) {
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, wait_ms) <= 0) {
        if (monotonic_us() - connect_started_us_ < kConnectLimitUs) return;
        close_fd(fd_);
        state_ = State::kWaiting;
        next_attempt_us_ = monotonic_us() + kRetryIntervalUs;
        return;
    }
    int failure = 0;
    socklen_t length = sizeof failure;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &failure, &length) != 0) failure = errno;
    const int fd = fd_;
    fd_ = -1;
    if (failure == 0) connection_made(fd);
    else close(fd);
    if (state_ != State::kConnected) {
        state_ = State::kWaiting;
        next_attempt_us_ = monotonic_us() + kRetryIntervalUs;
    }
}

// The connection is gone: a line gone away. Bytes not yet taken are the
// other machine's last ones and stay readable.
void NetworkSerialLine::drop(const char* why) {
    close_fd(fd_);
    ++carrier_changes_;
    writer_.stop();
    tell(std::string("connection ") + why);
    if (port_.listen) {
        state_ = State::kListening;
        return;
    }
    state_ = State::kWaiting;
    next_attempt_us_ = monotonic_us() + kRetryIntervalUs;
}

void NetworkSerialLine::close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

void NetworkSerialLine::transmit(uint8_t byte) {
    advance();
    if (state_ == State::kConnecting) finish_connecting(static_cast<int>(kConnectingByteWaitUs / 1000));
    if (state_ != State::kConnected) return;
    if (writer_.write(byte) == LineWriter::Result::kLost) drop("lost");
}

void NetworkSerialLine::before_wait() {
    if (state_ == State::kConnected && writer_.flush() == LineWriter::Result::kLost) drop("lost");
    advance();
}

int NetworkSerialLine::receive() {
    if (count_ == 0) {
        advance();
        if (state_ != State::kConnected) return -1;
        for (;;) {
            const ssize_t n = recv(fd_, buffer_, kBufferSize, MSG_DONTWAIT);
            if (n > 0) {
                head_ = 0;
                count_ = static_cast<int>(n);
                break;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
            drop(n == 0 ? "closed by the other end" : "lost");
            return -1;
        }
    }
    --count_;
    return buffer_[head_++];
}

int NetworkSerialLine::describe(char* text, int size) const {
    if (size <= 0) return state_ == State::kConnected ? 0 : -1;
    const bool v6 = port_.host.find(':') != std::string::npos;
    const std::string address = (v6 ? "[" + port_.host + "]" : port_.host) + ":" + std::to_string(port_.port);
    std::string line = (port_.listen ? "listen:" : "tcp:") + address;
    if (state_ != State::kConnected) line += port_.listen ? ": waiting for a connection" : ": waiting for the other machine";
    std::snprintf(text, static_cast<size_t>(size), "%s", line.c_str());
    return state_ == State::kConnected ? 0 : -1;
}

int NetworkSerialLine::wait_handle() const {
    if (state_ == State::kConnected) return fd_;
    if (state_ == State::kListening) return listen_fd_;
    return -1;
}

std::unique_ptr<NetworkSerialLine> open_network_line(const std::string& text, std::string* error) {
    NetworkPort port;
    std::string reason;
    if (parse_network_port(text, port, reason) != 0) {
        if (error) *error = reason;
        return nullptr;
    }
    return open_network_line(port, text, error);
}

std::unique_ptr<NetworkSerialLine> open_network_line(const NetworkPort& port, const std::string& text,
                                                     std::string* error) {
    auto line = std::make_unique<NetworkSerialLine>(port);
    std::string reason;
    if (line->open(&reason) != 0) {
        if (error) *error = text + ": " + reason;
        return nullptr;
    }
    return line;
}

}  // namespace host
