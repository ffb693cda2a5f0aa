// The serial line of a device that may be an end of the virtual cable. The
// cable says, in the end's window size, how much of what was written it
// has read (cable_read_count/window_size.h); with that a speed change waits
// exactly until every byte written was taken at the old speed, where a
// plain pseudo-terminal only gets a margin after the last write. On any
// other device the line is the device line as it is.
#pragma once

#include <cstdint>
#include <memory>

#include "host/host_line.h"
#include "host/serial_line.h"

namespace host {

// 0 with the cable's read count of the end open at fd, or -1 when it is
// no end of the cable.
int cable_read_count(int fd, uint32_t* count);

class CableEndLine : public HostLine {
public:
    explicit CableEndLine(std::unique_ptr<HostSerialLine> device);
    ~CableEndLine() override;
    CableEndLine(const CableEndLine&) = delete;
    CableEndLine& operator=(const CableEndLine&) = delete;

    void transmit(uint8_t byte) override;
    int receive() override;
    void apply_line(uint16_t divisor, uint8_t line_control) override;
    int wait_handle() const override { return device_->wait_handle(); }
    void before_wait() override { device_->before_wait(); }
    int describe(char* text, int size) const override { return device_->describe(text, size); }
    bool carrier() const override { return device_->carrier(); }
    uint32_t carrier_changes() const override { return device_->carrier_changes(); }
    void on_event(EventSink sink) override { device_->on_event(std::move(sink)); }

private:
    void follow_device();
    void wait_for_cable();
    bool wait_cable_read();
    static void cleanup(void* self);

    std::unique_ptr<HostSerialLine> device_;
    uint32_t seen_opens_ = 0;
    bool on_cable_ = false;
    // The cable's count, and the device's written bytes, when the device
    // was opened: the cable has read all once its count is this far on.
    uint32_t count_at_open_ = 0;
    uint32_t written_at_open_ = 0;
};

}  // namespace host
