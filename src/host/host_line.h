// A serial line of this host (a device, a TCP connection) that also tells,
// in words, what happens to it beside its bytes: a connection made or lost,
// a second caller turned away, a setting the device refused. The wire trace
// takes these as lines of their own.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "pc/host.h"

namespace host {

class HostLine : public pc::SerialLine {
public:
    using EventSink = std::function<void(const std::string&)>;

    virtual void on_event(EventSink sink) { event_ = std::move(sink); }

protected:
    void tell(const std::string& text) const {
        if (event_) event_(text);
    }

private:
    EventSink event_;
};

}  // namespace host
