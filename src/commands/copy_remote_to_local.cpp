// Copy, Remote to Local: the tagged files of a directory of the other
// machine fetched into a local directory inside one batch: the small ones
// in trains when the other machine is a Zanthir, each other one by a get.
#include "commands/built_path.h"
#include "commands/copy_commands.h"
#include "commands/copy_ends.h"
#include "commands/exchange_screens.h"
#include "files/file_list.h"
#include "files/selection.h"
#include "link/pacing.h"
#include "protocol/requests.h"
#include "screen/dialogs.h"
#include "screen/levels.h"

namespace {

// The tagged files, in the list's order, with their paths on both sides
// and their listed sizes. A path too long to build is reported as the file
// it names would be (a remote file not found, a local target that cannot
// be made) and skipped. A file the other machine did not take closes the
// batch (at most 180 ticks awaited when it answered nothing that belongs
// here) before the message; one that fell silent after the file leaves no
// next file to ask for.
class TaggedFiles : public GetFiles {
public:
    explicit TaggedFiles(const CopyEnds& ends) : ends_(ends) {
        for (int index = 0; index < file_count && count_ < kFileSlots; ++index) {
            if (tagged_entry_name(index, names_[count_]) != 0) continue;
            sizes_[count_] = static_cast<uint32_t>(file_list[index]->size < 0 ? 0 : file_list[index]->size);
            ++count_;
        }
    }

    int count() override { return count_; }
    bool going_on() override { return going_on_; }

    bool paths(int i, const char** source, const char** target, const char** name, uint32_t* listed) override {
        if (build_path(remote_, ends_.source, '/', names_[i]) < 0 || build_path(local_, ends_.target, '/', names_[i]) < 0) {
            return false;
        }
        *source = remote_;
        *target = local_;
        *name = names_[i];
        *listed = sizes_[i];
        return true;
    }

    void outcome(int i, const RequestResult& got) override {
        pacing_delay();
        const char* name = names_[i];
        if (got.reason == Reason::kPathTooLong) {
            char path[kBuiltPathSize];
            if (build_path(path, ends_.source, '/', name) < 0) show_remote_cant_find(name);
            else show_cant_open(name);
            return;
        }
        if (got.not_taken()) {
            if (got.outcome == Outcome::kRefused) request_batch_end();
            else request_batch_end_after_silence();
            show_remote_cant_find(name);
            going_on_ = false;
            return;
        }
        char local[kBuiltPathSize];
        if (build_path(local, ends_.target, '/', name) < 0) local[0] = '\0';
        show_fetch_outcome(got, local, name);
        if (got.silent_after) {
            request_batch_end_after_silence();
            going_on_ = false;
        }
    }

private:
    const CopyEnds& ends_;
    char names_[kFileSlots][kFileNameSize] = {};
    uint32_t sizes_[kFileSlots] = {};
    int count_ = 0;
    bool going_on_ = true;
    char remote_[kBuiltPathSize] = {};
    char local_[kBuiltPathSize] = {};
};

}  // namespace

void copy_remote_to_local() {
    CopyEnds ends;
    if (choose_copy_ends(select_source_remote, select_target_local, &ends) < 0) return;
    request_batch_begin();
    TaggedFiles files(ends);
    request_get_files(files);
    if (files.going_on()) request_batch_end();
    leave_command_screen();
}
