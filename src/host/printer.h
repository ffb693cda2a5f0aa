// The printer port: printed bytes go to a file (appended) or to a command's
// standard input, such as "lp -o raw". Bytes come in print jobs: the first
// byte after a pause starts one, and a pause in printing (two seconds by
// default) ends it, closing the file or the command's input, so that each
// printout reaches the printer as one job. A small thread watches for the
// pause; the program's thread only writes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "pc/host.h"

namespace host {

class JobPrinter : public pc::Printer {
public:
    enum Kind { kFile, kCommand };
    JobPrinter(Kind kind, std::string target, std::chrono::milliseconds pause);
    ~JobPrinter() override;  // ends the job in progress, waiting for its command
    JobPrinter(const JobPrinter&) = delete;
    JobPrinter& operator=(const JobPrinter&) = delete;

    // Never fails: a printer that cannot take the byte loses it, as the
    // printer service reports nothing.
    void put(uint8_t byte) override;

    bool job_open();
    int jobs_started();

private:
    void start_job();  // with the lock held
    void watch();

    const Kind kind_;
    const std::string target_;
    const std::chrono::milliseconds pause_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool job_ = false;  // a job is in progress (even one whose output failed)
    int fd_ = -1;
    pid_t child_ = -1;
    int jobs_ = 0;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point last_byte_;
    std::thread watcher_;
};

// "|COMMAND" makes a command printer, anything else a file printer. nullptr
// with a reason in error when the command is empty or the file cannot be
// written (its directory missing, a directory in its place, no permission).
std::unique_ptr<pc::Printer> make_printer(const std::string& target, std::string* error,
                                          std::chrono::milliseconds pause = std::chrono::milliseconds(2000));

}  // namespace host
