// Copy, Local to Remote: the tagged files of a local directory stored in a
// directory of the other machine, inside one batch: the small ones in
// trains when the other machine is a Zanthir, each other one by a put.
#include "commands/built_path.h"
#include "commands/copy_commands.h"
#include "commands/copy_ends.h"
#include "files/file_list.h"
#include "files/selection.h"
#include "link/pacing.h"
#include "protocol/requests.h"
#include "screen/dialogs.h"
#include "screen/levels.h"

namespace {

// The tagged files, in the list's order, with their paths on both sides.
class TaggedFiles : public PutFiles {
public:
    explicit TaggedFiles(const CopyEnds& ends) : ends_(ends) {
        for (int index = 0; index < file_count && count_ < kFileSlots; ++index) {
            if (tagged_entry_name(index, names_[count_]) == 0) ++count_;
        }
    }

    int count() override { return count_; }

    bool paths(int i, const char** source, const char** target) override {
        if (build_path(source_, ends_.source, '/', names_[i]) < 0 ||
            build_path(target_, ends_.target, '/', names_[i]) < 0) {
            return false;
        }
        *source = source_;
        *target = target_;
        return true;
    }

    // A file that does not reach the other machine whole is reported and
    // the walk goes on; a path too long to build is reported by its name.
    void outcome(int i, const RequestResult& result) override {
        pacing_delay();
        if (result.done()) return;
        if (result.reason == Reason::kPathTooLong) {
            show_not_received_correctly(names_[i]);
            return;
        }
        char target[kBuiltPathSize];
        if (build_path(target, ends_.target, '/', names_[i]) < 0) target[0] = '\0';
        show_not_received_correctly(target);
    }

private:
    const CopyEnds& ends_;
    char names_[kFileSlots][kFileNameSize] = {};
    int count_ = 0;
    char source_[kBuiltPathSize] = {};
    char target_[kBuiltPathSize] = {};
};

}  // namespace

void copy_local_to_remote() {
    CopyEnds ends;
    if (choose_copy_ends(select_source_local, select_target_remote, &ends) < 0) return;
    request_batch_begin();
    TaggedFiles files(ends);
    request_put_files(files);
    request_batch_end();
    leave_command_screen();
}
