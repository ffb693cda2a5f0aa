#include "protocol/end_hold.h"

#include "pc/pc.h"

EndHold::EndHold(bool on) : on_(on) {
    if (on_) pc::dos_hold_end();
}

// Ends the program here when an end was asked meanwhile.
EndHold::~EndHold() {
    if (on_) pc::dos_release_end();
}
