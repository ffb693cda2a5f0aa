// The requesting halves of the link commands: one function per command,
// for any front end (the main menu's commands, or a program with no screen).
// Each lives beside its serving half in protocol/<exchange>.cpp, takes plain
// arguments (the other machine's DOS paths, search patterns, the front end's
// own steps) and returns what came of it. The command bytes, lines, answers
// and waits are each function's own; a caller never writes them.
//
// The waits said to be without limit end only when the byte comes; while
// they wait, the link's keyboard check runs (link/keyboard_hook.h). None
// draws: the put-file and get-file requests tell the exchange report
// (link/exchange_report.h) the transfer's start, state and running total,
// and the front end shows the outcomes.
#pragma once

#include <cstdint>

// What a request came to.
enum class Outcome : uint8_t {
    kDone,     // the other machine did what was asked
    kRefused,  // it answered no (NAK, or the operator there said no)
    kGivenUp,  // the work began and was given up; the reason says why
    kSilent,   // no answer came within the request's limit
};

// Why. kNone when the request itself was refused or got no answer; the
// others name a later stage of the exchange.
enum class Reason : uint8_t {
    kNone,
    kCancelled,           // the operator here gave the request up
    kSourceUnreadable,    // the file to send did not open (nothing was sent)
    kRemoteCantOpen,      // the other machine could not open the file asked for
    kTargetUncreatable,   // the file to receive could not be created here
    kStreamGivenUp,       // the blocks did not get through
    kNotWhole,            // the file did not arrive whole; what came was removed
    kListingBrokenOff,    // the other machine fell silent inside its listing
    kPathTooLong,         // a path of the file would not fit (nothing was sent)
};

struct RequestResult {
    Outcome outcome = Outcome::kDone;
    Reason reason = Reason::kNone;
    // The exchange ended as outcome says, then the other machine fell
    // silent where its closing line belonged: no further request can go.
    bool silent_after = false;

    bool done() const { return outcome == Outcome::kDone; }
    // The request itself was refused or not answered: nothing began.
    bool not_taken() const { return !done() && reason == Reason::kNone; }
};

constexpr RequestResult request_done() { return {}; }
constexpr RequestResult request_refused(Reason reason = Reason::kNone) { return {Outcome::kRefused, reason}; }
constexpr RequestResult request_given_up(Reason reason) { return {Outcome::kGivenUp, reason}; }
constexpr RequestResult request_silent(Reason reason = Reason::kNone) { return {Outcome::kSilent, reason}; }

// Steps a front end takes inside an exchange.
// Called once the other machine has taken the path, before the work begins.
using AcceptedStep = void (*)(const char* path);
// Given the other machine's current drive letter: the drive to list
// ('A'..'Z'), or ESC to cancel.
using DriveChoice = int (*)(char current, const void* context);
// Receives the listing that follows a list or tree request into the front
// end's table: 0, or -1 when the other machine fell silent inside it.
using ListingReceiver = int (*)();

// batch.cpp: the brackets that keep the other machine's busy window open
// over a run of requests. The answers are awaited without limit, except
// after a silence: then at most 180 ticks, so that a machine that has gone
// does not hold this one while one that comes back still closes its batch.
RequestResult request_batch_begin();
RequestResult request_batch_end();
RequestResult request_batch_end_after_silence();

// quit.cpp: the other machine ends its program; kSilent when nothing
// answered within 55 ticks.
RequestResult request_quit();

// directories.cpp: kDone when the other machine answered ACK after acting,
// kRefused for NAK or another control byte, kSilent for no answer in 180 ticks.
RequestResult request_make_dir(const char* path);
RequestResult request_remove_dir(const char* path);

// erase_file.cpp: kDone once the other machine took the path and answered
// after its delete (whatever the delete came to).
RequestResult request_erase_file(const char* path);

// copy_on_remote.cpp: the other machine copies one of its files to another
// of its paths; kDone once it has (however long that takes). It does not
// say whether its copy worked.
RequestResult request_copy_on_remote(const char* source, const char* target);

// put_file.cpp: a local file stored at a path of the other machine, with
// its date and time. A stream given up has the other machine's part erased.
RequestResult request_put_file(const char* local_source, const char* remote_target);
// put_files.cpp: local files stored at paths of the other machine, each
// with its date and time, as many puts would store them. To another
// Zanthir that is known to take them, the small files go together as
// trains (few exchanges for many files); every other file, and every file
// to any other machine, goes by request_put_file. The exchange report is
// told each file's start and running total as it goes.
class PutFiles {
public:
    virtual int count() = 0;
    // The local source and the other machine's target of file i, each
    // valid until the next call; false to skip the file (a path that does
    // not fit).
    virtual bool paths(int index, const char** source, const char** target) = 0;
    // What came of file i: once for every file, in order (a skipped one
    // with kPathTooLong), until the other machine falls silent; no file
    // is tried after that.
    virtual void outcome(int index, const RequestResult& result) = 0;

protected:
    ~PutFiles() = default;
};
// kDone when every file was stored; otherwise the last other result.
RequestResult request_put_files(PutFiles& files);
// get_files.cpp: files of the other machine stored at local paths, as
// many gets would store them. From another Zanthir that is known to take
// them, the files its listing shows small go as trains it sends; every
// other file, and every file from any other machine, goes by
// request_get_file. The exchange report is told each file's start and
// running total as it goes.
class GetFiles {
public:
    virtual int count() = 0;
    // The other machine's source, the local target, the name shown and
    // the size the listing gave of file i, each valid until the next call;
    // false to skip the file (a path that does not fit).
    virtual bool paths(int index, const char** source, const char** target, const char** name,
                       uint32_t* listed_size) = 0;
    // What came of file i: once for every file, in order (a skipped one
    // with kPathTooLong), until the other machine falls silent, or a
    // result comes with silent_after; no file is tried after that.
    virtual void outcome(int index, const RequestResult& result) = 0;
    // false once the caller has ended the command after an outcome.
    virtual bool going_on() { return true; }

protected:
    ~GetFiles() = default;
};
// kDone when every file was stored; otherwise the last other result.
RequestResult request_get_files(GetFiles& files);
// get_file.cpp: a file of the other machine stored at a local path (name is
// the file's name as the operator knows it). kRefused or kSilent with
// kNone: the path was not taken (the batch is still open); later outcomes
// carry their reason, and the incomplete target is removed.
RequestResult request_get_file(const char* remote_source, const char* local_target, const char* name);

// print_data.cpp: a local file printed on the other machine's printer.
RequestResult request_print_data(const char* local_source);
// get_print_data.cpp: a file of the other machine printed on this printer,
// then a form feed.
RequestResult request_get_print_data(const char* remote_path, AcceptedStep accepted);
// print_file.cpp: a file of the other machine printed on its own printer.
RequestResult request_print_file(const char* remote_path, AcceptedStep accepted);

// get_tree.cpp: the drive exchange (the other machine's current drive, the
// choice sent back) and the drive's tree listing. kSilent with kNone: no
// current drive came within 55 ticks; kGivenUp/kCancelled: ESC chosen;
// kRefused: the drive is not ready there.
RequestResult request_get_tree(DriveChoice choose, const void* context, ListingReceiver receive);
// file_lists.cpp: the directory and pattern lines (each answer awaited
// without limit), then the listing: every entry, the plain files, or the
// plain files without the other machine's busy window.
RequestResult request_list_entries(const char* directory, const char* pattern, ListingReceiver receive);
RequestResult request_list_files(const char* directory, const char* pattern, ListingReceiver receive);
RequestResult request_list_files_quiet(const char* directory, const char* pattern, ListingReceiver receive);
