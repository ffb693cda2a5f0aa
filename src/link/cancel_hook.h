// Whether the operator asked to cancel the transfer that is running. The
// checked stream asks every few milliseconds while a file moves, on either
// machine; the front end answers (commands/ for the menu, which puts the
// question to the operator). A front end that installs nothing, or one with
// no screen, never cancels.
#pragma once

// 0: go on; 1: the operator asked to cancel this transfer and confirmed it
// (1 from then on, until the next transfer begins). Returns at once: it
// looks at the keyboard once, as one poll of the virtual PC.
int transfer_cancel_check();
// A transfer begins: what was asked for the one before is forgotten. The
// checked stream calls it at its start, on either machine.
void transfer_cancel_reset();

// What a front end installs. Every call returns at once; the default never
// cancels.
class TransferCancel {
public:
    virtual int check() { return 0; }
    virtual void reset() {}

protected:
    ~TransferCancel() = default;
};

// The front end's (nullptr: one that never cancels). It must outlive its use.
void install_transfer_cancel(TransferCancel* cancel);
