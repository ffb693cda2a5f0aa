// The checked stream's line on this machine: the open port through the
// UART driver, its receive interrupt on at both speeds (the queue holds what
// arrives while a frame is being sent), the BIOS clock.
#pragma once

#include "link/checked_stream.h"

class UartCheckedLine : public CheckedLine {
public:
    void send(const uint8_t* data, int length) override;
    int receive_within(int limit_ticks) override;
    void transfer_speed(uint16_t divisor) override;
    void command_speed() override;
    uint32_t ticks() override;
    bool fresh_request(int byte) override;
    bool fresh_request_pending() override;
    void note_silence() override;
    void await_other_speed_change() override;
    // The operator's cancel (link/cancel_hook.h), looked at while bytes
    // are sent and while a wait runs, and kept once asked.
    bool cancel_asked() override;
    bool ending() override;

private:
    void look_for_cancel();
    bool cancelled_ = false;
    int since_look_ = 0;
};
