#include "cli/oneshot.h"

#include <cstdio>
#include <cstring>

#include "cli/listing_output.h"
#include "cli/progress.h"
#include "cli/remote_paths.h"
#include "commands/locate_search.h"
#include "files/file_list.h"
#include "files/selected_path.h"
#include "files/tree_table.h"
#include "files/listing_exchange.h"
#include "frame/program.h"
#include "link/cancel_hook.h"
#include "link/exchange_report.h"
#include "link/uart_driver.h"
#include "pc/pc.h"
#include "protocol/requests.h"

namespace {

const OneShotRun* g_run = nullptr;
int g_status = kExitDone;
TerminalProgress g_progress;
// The other machine has answered a request of this command: a silence
// after that gives the work up (status 1) rather than finding nobody there.
bool g_answered = false;

void fail(int status, const char* what, const char* why) {
    g_progress.clear();
    std::fprintf(stderr, "zanthir %s: %s%s%s\n", g_run->args.command.c_str(), what, *what != '\0' ? ": " : "", why);
    if (status > g_status) g_status = status;
}

void say(const char* text) {
    g_progress.clear();
    if (!g_run->args.quiet) std::fprintf(stderr, "%s\n", text);
}

// Every untimed wait ends here once the limit has passed: what was being
// received is removed by the host as the process ends.
void wait_expired() {
    g_progress.clear();
    std::fprintf(stderr, "zanthir %s: the other machine %s (%d s); nothing unfinished was kept\n",
                 g_run->args.command.c_str(), g_answered ? "fell silent" : "does not answer",
                 g_run->args.timeout_seconds);
    std::fflush(nullptr);
    pc::dos_exit(g_answered ? kExitFailed : kExitSilent);
}

[[noreturn]] void finish() {
    std::fflush(nullptr);
    pc::dos_exit(g_status);
}

// The status a request's result gives, and its reason told; true when the
// command can go on with the next file.
bool judge(const RequestResult& got, const char* what) {
    if (got.done()) g_answered = true;
    if (got.done() && !got.silent_after) return true;
    // No answer to the request itself: the other machine is not there. One
    // that fell silent once the work had begun gave it up.
    if (got.not_taken() && got.outcome == Outcome::kSilent) {
        fail(kExitSilent, what, "the other machine does not answer");
        return false;
    }
    if (got.outcome == Outcome::kSilent || got.silent_after) {
        fail(kExitFailed, what, "the other machine fell silent; nothing of it was kept");
        return false;
    }
    const char* why = "refused by the other machine";
    switch (got.reason) {
    case Reason::kSourceUnreadable: why = "cannot be read here"; break;
    case Reason::kRemoteCantOpen: why = "the other machine cannot open it"; break;
    case Reason::kTargetUncreatable: why = "cannot be created"; break;
    case Reason::kStreamGivenUp: why = "the blocks did not get through; nothing was kept"; break;
    case Reason::kNotWhole: why = "did not arrive whole; nothing was kept"; break;
    case Reason::kListingBrokenOff: why = "the listing broke off"; break;
    // This front end never cancels: the other machine's operator did.
    case Reason::kCancelled: why = "cancelled on the other machine; nothing was kept"; break;
    default: break;
    }
    fail(kExitFailed, what, why);
    return true;
}

// The other machine's entries of one search into the file list; false when
// the command cannot go on.
bool list_remote(const RemoteSearch& search, bool every_entry, const char* what) {
    const RequestResult got = every_entry ? request_list_entries(search.directory, search.pattern, await_file_listing)
                                          : request_list_files(search.directory, search.pattern, await_file_listing);
    if (!got.done()) {
        judge(got, what);
        return false;
    }
    g_answered = true;
    return true;
}

bool usable_search(const char* path, RemoteSearch* search) {
    if (file_search(path, search) == 0) return true;
    fail(kExitUsage, path, "not a path of the other machine (such as C:/DOCS/A.TXT)");
    return false;
}

// The plain files that match each argument, as remote paths.
struct Matches {
    char paths[kFileSlots][kLineBufferSize];
    char names[kFileSlots][kFileNameSize];
    uint32_t sizes[kFileSlots];
    int count = 0;
};
Matches g_matches;

// false when the other machine is gone.
bool expand(const char* argument) {
    RemoteSearch search;
    if (!usable_search(argument, &search)) return true;
    if (!list_remote(search, false, argument)) return g_status != kExitSilent;
    int found = 0;
    for (int i = 0; i < file_count && g_matches.count < kFileSlots; ++i) {
        char name[kFileNameSize];
        entry_name(i, name);
        char path[kLineBufferSize];
        if (join_remote_path(search.directory, name, path) < 0) {
            fail(kExitFailed, name, "its path is longer than 79 characters; skipped");
            continue;
        }
        std::memcpy(g_matches.paths[g_matches.count], path, sizeof path);
        std::memcpy(g_matches.names[g_matches.count], name, sizeof name);
        g_matches.sizes[g_matches.count] = static_cast<uint32_t>(file_list[i]->size < 0 ? 0 : file_list[i]->size);
        ++g_matches.count;
        ++found;
    }
    if (found == 0) fail(kExitFailed, argument, "no such file on the other machine");
    return true;
}

bool expand_all(size_t count) {
    g_matches.count = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!expand(g_run->args.words[i].c_str())) return false;
    }
    return true;
}

void begin_batch() {
    if (request_batch_begin().done()) {
        g_answered = true;
    } else {
        fail(kExitSilent, "", "the other machine does not answer");
        finish();
    }
}

// The matches into the local directory (drive C: here), each told as it
// is judged; a local path that does not fit is passed over.
class GetRun : public GetFiles {
public:
    int count() override { return g_matches.count; }

    bool paths(int i, const char** source, const char** target, const char** name, uint32_t* listed) override {
        if (join_remote_path("C:", g_matches.names[i], local_) < 0) return false;
        *source = g_matches.paths[i];
        *target = local_;
        *name = g_matches.names[i];
        *listed = g_matches.sizes[i];
        return true;
    }

    void outcome(int i, const RequestResult& got) override {
        if (got.reason == Reason::kPathTooLong) return;
        if (!judge(got, g_matches.paths[i])) finish();
        if (got.done()) say((std::string("got ") + g_matches.paths[i]).c_str());
    }

private:
    char local_[kLineBufferSize] = {};
};

void run_get() {
    const size_t remotes = g_run->args.words.size() - 1;
    if (!expand_all(remotes) || g_matches.count == 0) finish();
    begin_batch();
    GetRun files;
    request_get_files(files);
    request_batch_end();
}

// The local files into the remote directory, each told as it is judged.
class PutRun : public PutFiles {
public:
    explicit PutRun(const char* directory) : directory_(directory) {}

    int count() override { return static_cast<int>(g_run->locals.size()); }

    bool paths(int i, const char** source, const char** target) override {
        const LocalFile& local = g_run->locals[static_cast<size_t>(i)];
        const char* slash = std::strrchr(local.dos_path.c_str(), '/');
        if (join_remote_path(directory_, slash + 1, remote_) < 0) return false;
        *source = local.dos_path.c_str();
        *target = remote_;
        return true;
    }

    void outcome(int i, const RequestResult& got) override {
        const LocalFile& local = g_run->locals[static_cast<size_t>(i)];
        if (got.reason == Reason::kPathTooLong) {
            fail(kExitFailed, local.shown.c_str(), "its path there is longer than 79 characters; skipped");
            return;
        }
        if (!judge(got, local.shown.c_str())) finish();
        if (!got.done()) return;
        const char* slash = std::strrchr(local.dos_path.c_str(), '/');
        char remote[kLineBufferSize];
        join_remote_path(directory_, slash + 1, remote);
        say(("put " + local.shown + " " + remote).c_str());
    }

private:
    const char* directory_;
    char remote_[kLineBufferSize] = {};
};

void run_put() {
    const std::string& directory = g_run->args.words.back();
    RemoteSearch target;
    if (directory_search(directory.c_str(), nullptr, &target) < 0) {
        fail(kExitUsage, directory.c_str(), "not a directory of the other machine (such as C:/DOCS)");
        finish();
    }
    begin_batch();
    PutRun files(target.directory);
    request_put_files(files);
    request_batch_end();
}

void run_print() {
    begin_batch();
    for (const LocalFile& local : g_run->locals) {
        const RequestResult got = request_print_data(local.dos_path.c_str());
        if (!judge(got, local.shown.c_str())) finish();
        if (got.done()) say(("printed " + local.shown).c_str());
    }
    request_batch_end();
}

void run_rm() {
    if (!expand_all(g_run->args.words.size()) || g_matches.count == 0) finish();
    begin_batch();
    for (int i = 0; i < g_matches.count; ++i) {
        if (!judge(request_erase_file(g_matches.paths[i]), g_matches.paths[i])) finish();
        say((std::string("erased ") + g_matches.paths[i]).c_str());
    }
    request_batch_end();
}

void run_ls() {
    const std::vector<std::string>& w = g_run->args.words;
    RemoteSearch search;
    if (directory_search(w[0].c_str(), w.size() > 1 ? w[1].c_str() : nullptr, &search) < 0) {
        fail(kExitUsage, w[0].c_str(), "not a directory of the other machine (such as C:/DOCS)");
        finish();
    }
    if (!list_remote(search, true, search.pattern)) finish();
    for (int i = 0; i < file_count; ++i) {
        const FileEntry& e = *file_list[i];
        if (e.attributes & pc::kAttrVolume) continue;
        if (std::strcmp(e.name, ".") == 0 || std::strcmp(e.name, "..") == 0) continue;
        const ListedEntry entry{e.name, e.size, e.date, e.time, (e.attributes & pc::kAttrDirectory) != 0};
        std::printf("%s\n", (g_run->args.json ? json_line(entry) : text_line(entry)).c_str());
    }
}

void run_directory(RequestResult (*request)(const char*)) {
    char path[kLineBufferSize];
    RemoteSearch search;
    if (directory_search(g_run->args.words[0].c_str(), nullptr, &search) < 0) {
        fail(kExitUsage, g_run->args.words[0].c_str(), "not a directory of the other machine (such as C:/DOCS)");
        finish();
    }
    std::strcpy(path, search.directory);
    judge(request(path), path);
}

// The drive of tree and locate: the one asked for, or the other machine's
// current drive.
int g_drive = 0;

int choose_drive(char current, const void*) {
    return g_drive != 0 ? g_drive : current;
}

// The other machine's tree of the drive into the tree table; false when
// the command cannot go on.
bool fetch_tree(const char* what) {
    const RequestResult got = request_get_tree(choose_drive, nullptr, receive_tree_listing);
    if (got.done()) g_answered = true;
    if (got.done()) return true;
    if (got.outcome == Outcome::kRefused) fail(kExitFailed, what, "the drive is not ready on the other machine");
    else judge(got, what);
    return false;
}

bool drive_argument(size_t index) {
    g_drive = 0;
    if (g_run->args.words.size() <= index) return true;
    const std::string& w = g_run->args.words[index];
    const char c = w.empty() ? 0 : w[0];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter || (w.size() > 1 && (w[1] != ':' || w.size() > 3 || (w.size() == 3 && w[2] != '/')))) {
        fail(kExitUsage, w.c_str(), "not a drive (such as C:)");
        return false;
    }
    g_drive = c >= 'a' ? c - 'a' + 'A' : c;
    return true;
}

// Every directory of the drive, one a line (JSON: its path and level).
void run_tree() {
    if (!drive_argument(0) || !fetch_tree("tree")) finish();
    for (int t = 0; t < tree_count; ++t) {
        const TreeEntry& e = *tree_table[t];
        if (g_run->args.json) std::printf("{\"path\":%s,\"level\":%d}\n", json_string(e.path).c_str(), e.level);
        else std::printf("%s\n", e.path);
    }
}

// Every file of the drive whose name matches, one quiet listing per
// directory inside one batch, as Locate - Remote does.
void run_locate() {
    const std::string& name = g_run->args.words[0];
    if (name.empty() || name.size() >= kFileNameSize || name.find_first_of("/\\:") != std::string::npos) {
        fail(kExitUsage, name.c_str(), "not a file name or pattern (such as *.TXT)");
        finish();
    }
    if (!drive_argument(1) || !fetch_tree("locate")) finish();
    begin_batch();
    int found = 0;
    for (int t = 0; t < tree_count; ++t) {
        char pattern[kSearchPatternSize];
        if (locate_pattern(t, name.c_str(), pattern) < 0) continue;
        const RequestResult got = request_list_files_quiet(selected_path, pattern, await_file_listing_quiet);
        if (!got.done()) {
            judge(got, pattern);
            request_batch_end_after_silence();
            finish();
        }
        for (int i = 0; i < file_count; ++i) {
            char path[kLineBufferSize];
            if (join_remote_path(selected_path, file_list[i]->name, path) < 0) continue;
            const FileEntry& e = *file_list[i];
            if (g_run->args.json) {
                const ListedEntry entry{path, e.size, e.date, e.time, false};
                std::printf("%s\n", json_line(entry).c_str());
            } else {
                std::printf("%s\n", path);
            }
            ++found;
        }
    }
    request_batch_end();
    if (found == 0) fail(kExitFailed, name.c_str(), "no such file on the other machine");
}

void run_quit_remote() {
    const RequestResult got = request_quit();
    if (got.outcome == Outcome::kSilent) fail(kExitSilent, "", "the other machine does not answer");
    else judge(got, "quit");
}

}  // namespace

void oneshot_main(const OneShotRun& run) {
    g_run = &run;
    program_start();
    // No screen: the transfers' progress on a terminal, or nothing.
    install_exchange_report(run.progress_terminal && !run.args.quiet ? &g_progress : nullptr);
    install_transfer_cancel(nullptr);  // a script ends its transfers by a signal, not a key
    set_untimed_wait_limit(static_cast<uint32_t>(run.args.timeout_seconds * 182 / 10 + 1), wait_expired);
    const std::string& c = run.args.command;
    if (c == "get") run_get();
    else if (c == "put") run_put();
    else if (c == "print") run_print();
    else if (c == "rm") run_rm();
    else if (c == "ls") run_ls();
    else if (c == "mkdir") run_directory(request_make_dir);
    else if (c == "rmdir") run_directory(request_remove_dir);
    else if (c == "quit-remote") run_quit_remote();
    else if (c == "tree") run_tree();
    else if (c == "locate") run_locate();
    finish();
}
