// What the exchanges tell the front end while they run: the serving
// machine's spell of work on the other machine's requests, and the state
// and running total of a file transfer this machine's operator asked for.
// The link and the protocol report; the front end that installed itself
// shows it its own way (the menu's windows; nothing at all for a front end
// with no screen). How an exchange ended is its caller's result, not a
// report.
#pragma once

#include <cstdint>

// Which machine receives the file of a transfer.
enum class TransferDirection : uint8_t {
    kToRemote,    // this machine sends
    kFromRemote,  // this machine receives
};

// What a transfer is doing now.
enum class TransferState : uint8_t {
    kSending,           // a block's data going out
    kSendingAgain,      // ... after the other machine rejected the last one
    kReceiving,         // a block's data coming in
    kReceivedDamaged,   // a block came in damaged and is asked for again
    kWaitingForRemote,  // a verdict or the next block awaited
};

// Every call returns at once. The default shows nothing.
class ExchangeReport {
public:
    // This machine works on the other machine's request; a batch keeps it
    // working from its first request to its last.
    virtual void serving_began() {}
    virtual void serving_ended() {}
    // A transfer: the file's name and its length in decimal.
    virtual void transfer_began(TransferDirection, const char* /*name*/, const char* /*size*/) {}
    virtual void transfer_state(TransferState) {}
    // Bytes through so far: those of the accepted blocks, with those of the
    // block still moving.
    virtual void transfer_total(uint32_t) {}
    // The other machine has fallen silent: what was begun with it is being
    // closed, each wait at most its time limit.
    virtual void closing_after_silence() {}

protected:
    ~ExchangeReport() = default;
};

// The report in use.
ExchangeReport& exchange_report();
// The front end's report (nullptr: one that shows nothing). It must outlive
// its use.
void install_exchange_report(ExchangeReport* report);
