// The parts of a transfer benchmark: a serving zanthir on one cable end (or
// calling over TCP), optionally writing a wire trace, the requesting machine
// in this process (the program's own modules) on the other, one put of a
// file between them; and ZMODEM moving the same file over the same cable
// (zmodem_runs.h).
#pragma once

#include <time.h>

#include <cstdio>
#include <string>

#include "bench_basics.h"
#include "process_cpu.h"
#include "protocol/file_exchanges.h"
#include "protocol/requests.h"
#include "protocol/link_commands.h"
#include "requester.h"
#include "zanthir_on_pty.h"
#include "zmodem_runs.h"

namespace bench {

// Why a put counts as failed: the sender's result, and where the received
// file parts from the one sent.
inline void report_difference(int result, const std::string& received, const std::string& sent) {
    size_t at = 0;
    while (at < received.size() && at < sent.size() && received[at] == sent[at]) ++at;
    std::fprintf(stderr, "bench: request_put_file gave %d; %zu of %zu bytes received, the first difference at %zu\n", result,
                 received.size(), sent.size(), at);
}

// One batch with one put-file request, as the copy command sends it; the serving
// zanthir's process is measured over the same time.
inline Measure put_to_zanthir(Requester& requester, const std::string& server_port, const std::string& server_drive,
                              int method, const std::string& content, const std::string& trace = "") {
    Measure m;
    settings.transfer_method = static_cast<int16_t>(method);
    hand_down_settings();
    std::remove((server_drive + "/BIG.BIN").c_str());
    Server server;
    if (server.start(server_port, server_drive, trace) != 0) {
        std::fprintf(stderr, "bench: the serving zanthir did not start\n");
        return m;
    }
    requester.await_connection(true);
    const double server_cpu = cpu_seconds(server.pid());
    const double cpu = now_of(CLOCK_THREAD_CPUTIME_ID);
    const double start = now();
    link_send_text(CMD_BATCH_BEGIN);
    link_receive_byte();
    const int result = request_put_file("C:/BIG.BIN", "C:/BIG.BIN").done() ? 0 : -1;
    link_send_text(CMD_BATCH_END);
    link_receive_byte();
    m.seconds = now() - start;
    m.sender_cpu = now_of(CLOCK_THREAD_CPUTIME_ID) - cpu;
    m.receiver_cpu = cpu_seconds(server.pid()) - server_cpu;
    const std::string received = read_file(server_drive + "/BIG.BIN");
    m.ok = result == 0 && received == content;
    if (!m.ok) report_difference(result, received, content);

    link_send_text(CMD_QUIT);
    link_wait_any();
    server.stop();
    requester.await_connection(false);
    return m;
}

}  // namespace bench
