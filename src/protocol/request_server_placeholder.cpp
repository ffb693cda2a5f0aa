// Stands in for the request server until it arrives: bytes from the other
// machine are taken from the queue and dropped, so the queue never fills.
#include "link/receive_queue.h"
#include "protocol/request_server.h"

void request_poll() {
    if (queue_empty()) return;
    queue_get();
}
