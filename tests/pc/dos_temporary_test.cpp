// Temporaries on a real host directory: the file a transfer writes stands
// beside its target, hidden from every search and path, until it is renamed
// over the target or deleted; one left by a process killed outright goes
// when its directory receives the next file; one still open goes when the
// process ends by a signal.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos_fixture.h"
#include "host/temporary_files.h"
#include "pc/pc.h"

namespace {

using dostest::DosTest;

class DosTemporary : public DosTest {
protected:
    // The names a search of the pattern lists, every attribute asked for.
    std::vector<std::string> listed(const char* pattern) {
        std::vector<std::string> out;
        pc::FindData found{};
        int r = pc::dos_find_first(pattern, 0x37, &found);
        for (; r == 0; r = pc::dos_find_next(&found)) out.push_back(found.name);
        return out;
    }
    // The host names that are temporaries' in a directory of C:.
    std::vector<std::string> temporaries(const std::string& relative = "") {
        std::vector<std::string> out;
        for (const std::string& name : c_.names(relative)) {
            if (host::is_temporary_name(name)) out.push_back(name);
        }
        return out;
    }
    int write_text(int handle, const std::string& text) {
        return pc::dos_write(handle, text.data(), static_cast<uint16_t>(text.size()));
    }
    mode_t mode_of(const std::string& relative) {
        struct stat st {};
        ::stat(c_.host_path(relative).c_str(), &st);
        return st.st_mode & 07777;
    }
};

TEST_F(DosTemporary, HiddenFromSearchesAndPathsUntilRenamedOverTheTarget) {
    c_.file("IN/old.txt", "older content").file("IN/OTHER.TXT", "x");
    ::chmod(c_.host_path("IN/old.txt").c_str(), 0640);
    const int h = pc::dos_create_temporary("C:/IN/OLD.TXT");
    ASSERT_GE(h, 5);
    EXPECT_EQ(write_text(h, "new content"), 11);

    ASSERT_EQ(temporaries("IN").size(), 1u);
    EXPECT_EQ(c_.names("IN").size(), 3u);
    EXPECT_EQ(listed("C:\\IN\\*.*"), (std::vector<std::string>{".", "..", "OLD.TXT", "OTHER.TXT"}));
    EXPECT_EQ(c_.contents("IN/old.txt"), "older content");
    EXPECT_LT(pc::dos_open(("C:/IN/" + temporaries("IN")[0]).c_str(), pc::kOpenRead), 0);

    EXPECT_EQ(pc::dos_rename_temporary("c:\\in\\old.txt"), 0);
    EXPECT_EQ(pc::dos_close(h), -pc::kDosInvalidHandle);  // closed by the rename
    EXPECT_EQ(c_.names("IN"), (std::vector<std::string>{"OTHER.TXT", "old.txt"}));
    EXPECT_EQ(c_.contents("IN/old.txt"), "new content");
    EXPECT_EQ(mode_of("IN/old.txt"), 0640u);  // the replaced file's permissions
    EXPECT_EQ(pc::dos_get_attributes("C:/IN/OLD.TXT") & pc::kAttrReadOnly, 0);
    EXPECT_EQ(dos().open_handles(), 0);
}

TEST_F(DosTemporary, NewNameAppearsOnlyAtTheRename) {
    const int h = pc::dos_create_temporary("C:/new.bin");
    ASSERT_GE(h, 5);
    write_text(h, "abc");
    EXPECT_EQ(pc::dos_close(h), 0);
    EXPECT_EQ(listed("C:/*.*"), std::vector<std::string>{});
    EXPECT_EQ(pc::dos_open("C:/NEW.BIN", pc::kOpenRead), -pc::kDosFileNotFound);
    EXPECT_EQ(pc::dos_rename_temporary("C:/NEW.BIN"), 0);
    EXPECT_EQ(c_.names(), std::vector<std::string>{"NEW.BIN"});
    EXPECT_EQ(c_.contents("NEW.BIN"), "abc");
}

TEST_F(DosTemporary, DeletedTemporaryLeavesTheTargetAsItWas) {
    c_.file("KEEP.TXT", "kept").time("KEEP.TXT", 2020, 5, 6, 7, 8, 10);
    const int before = [] {
        const int r = pc::dos_open("C:/KEEP.TXT", pc::kOpenRead);
        uint16_t time = 0, date = 0;
        pc::dos_get_file_time(r, &time, &date);
        pc::dos_close(r);
        return date << 16 | time;
    }();
    const int h = pc::dos_create_temporary("C:/KEEP.TXT");
    ASSERT_GE(h, 5);
    write_text(h, "partial");
    EXPECT_EQ(pc::dos_delete_temporary("C:/KEEP.TXT"), 0);
    EXPECT_EQ(c_.names(), std::vector<std::string>{"KEEP.TXT"});
    EXPECT_EQ(c_.contents("KEEP.TXT"), "kept");
    const int r = pc::dos_open("C:/KEEP.TXT", pc::kOpenRead);
    uint16_t time = 0, date = 0;
    pc::dos_get_file_time(r, &time, &date);
    pc::dos_close(r);
    EXPECT_EQ(date << 16 | time, before);
    EXPECT_EQ(dos().open_handles(), 0);
    EXPECT_EQ(pc::dos_delete_temporary("C:/KEEP.TXT"), -pc::kDosFileNotFound);  // it is gone
    EXPECT_EQ(pc::dos_rename_temporary("C:/KEEP.TXT"), -pc::kDosFileNotFound);
}

// A temporary is refused wherever a create is refused: a read-only file is
// not replaced, as it is not emptied.
struct Refusal {
    const char* name;
    const char* path;
};

class DosTemporaryRefusals : public DosTemporary, public ::testing::WithParamInterface<Refusal> {};

TEST_P(DosTemporaryRefusals, RefusedAsACreateIsAndNothingMade) {
    c_.file("RO.TXT", "read only").read_only("RO.TXT").dir("SUB");
    const int created = pc::dos_create(GetParam().path, 0);
    ASSERT_LT(created, 0);
    EXPECT_EQ(pc::dos_create_temporary(GetParam().path), created);
    EXPECT_EQ(c_.names(), (std::vector<std::string>{"RO.TXT", "SUB"}));
    EXPECT_EQ(c_.contents("RO.TXT"), "read only");
}

INSTANTIATE_TEST_SUITE_P(Dos, DosTemporaryRefusals,
                         ::testing::Values(Refusal{"read_only_file", "C:/RO.TXT"}, Refusal{"directory", "C:/SUB"},
                                           Refusal{"missing_directory", "C:/NONE/F.TXT"},
                                           Refusal{"root", "C:\\"}, Refusal{"unmapped_drive", "Q:/F.TXT"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DosTemporary, TargetTurnedReadOnlyMeanwhileIsNotReplaced) {
    c_.file("T.TXT", "before");
    const int h = pc::dos_create_temporary("C:/T.TXT");
    ASSERT_GE(h, 5);
    write_text(h, "after");
    c_.read_only("T.TXT");
    EXPECT_EQ(pc::dos_rename_temporary("C:/T.TXT"), -pc::kDosAccessDenied);
    EXPECT_EQ(c_.names(), std::vector<std::string>{"T.TXT"});
    EXPECT_EQ(c_.contents("T.TXT"), "before");
}

TEST_F(DosTemporary, OnePathHasOneTemporaryAtATime) {
    const int h = pc::dos_create_temporary("C:/A.TXT");
    ASSERT_GE(h, 5);
    EXPECT_EQ(pc::dos_create_temporary("c:\\a.txt"), -pc::kDosAccessDenied);
    EXPECT_GE(pc::dos_create_temporary("C:/B.TXT"), 5);
    EXPECT_EQ(temporaries().size(), 2u);
}

TEST_F(DosTemporary, RenameDoesNotCloseAHandleThatWasReusedSince) {
    c_.file("OPEN.TXT", "open");
    const int h = pc::dos_create_temporary("C:/A.TXT");
    ASSERT_GE(h, 5);
    pc::dos_close(h);
    const int other = pc::dos_open("C:/OPEN.TXT", pc::kOpenRead);
    ASSERT_EQ(other, h);
    EXPECT_EQ(pc::dos_rename_temporary("C:/A.TXT"), 0);
    char buffer[4];
    EXPECT_EQ(pc::dos_read(other, buffer, 4), 4);
    pc::dos_close(other);
}

TEST_F(DosTemporary, LinkedTargetIsReplacedBehindItsLink) {
    c_.file("REAL/DATA.TXT", "old").link("LINK.TXT", "REAL/DATA.TXT");
    const int h = pc::dos_create_temporary("C:/LINK.TXT");
    ASSERT_GE(h, 5);
    EXPECT_EQ(temporaries("REAL").size(), 1u);  // beside the file itself
    write_text(h, "new");
    EXPECT_EQ(pc::dos_rename_temporary("C:/LINK.TXT"), 0);
    EXPECT_EQ(c_.contents("REAL/DATA.TXT"), "new");
    struct stat st {};
    ASSERT_EQ(::lstat(c_.host_path("LINK.TXT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(DosTemporary, GoWhenTheDrivesGo) {
    ASSERT_GE(pc::dos_create_temporary("C:/A.TXT"), 5);
    pc_.reset();
    drives_.reset();
    EXPECT_TRUE(c_.names().empty());
}

// A process number that no process has now: a child that has ended.
pid_t ended_process() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(DosTemporary, StaleOnesGoWhenTheirDirectoryReceivesAFile) {
    const std::string dead = ".zanthir-partial-" + std::to_string(ended_process()) + "-1";
    const std::string mine = ".zanthir-partial-" + std::to_string(getpid()) + "-999999";
    const std::string living = ".zanthir-partial-" + std::to_string(getppid()) + "-1";
    c_.file("IN/" + dead, "left by a kill").file("IN/" + mine, "mine, no longer tracked");
    c_.file("IN/" + living, "another machine's, being written").file(dead, "elsewhere");
    c_.file("IN/.zanthir-partial-12x-1", "not a temporary's name");
    EXPECT_EQ(listed("C:/IN/*.*"), (std::vector<std::string>{".", "..", "ZANTHI~1"}));

    const int h = pc::dos_create_temporary("C:/IN/NEW.TXT");
    ASSERT_GE(h, 5);
    std::vector<std::string> left = temporaries("IN");
    EXPECT_EQ(left.size(), 2u);  // the living one and the new one
    EXPECT_TRUE(c_.exists("IN/" + living));
    EXPECT_FALSE(c_.exists("IN/" + dead));
    EXPECT_FALSE(c_.exists("IN/" + mine));
    EXPECT_TRUE(c_.exists(dead));  // another directory waits for its own next file
    EXPECT_TRUE(c_.exists("IN/.zanthir-partial-12x-1"));
    EXPECT_EQ(pc::dos_rename_temporary("C:/IN/NEW.TXT"), 0);
    EXPECT_EQ(temporaries("IN"), std::vector<std::string>{living});
}

TEST_F(DosTemporary, StaleOneDoesNotKeepItsDirectoryFromBeingRemoved) {
    const std::string dead = ".zanthir-partial-" + std::to_string(ended_process()) + "-1";
    const std::string living = ".zanthir-partial-" + std::to_string(getppid()) + "-1";
    c_.file("GONE/" + dead, "left by a kill").file("BUSY/" + living, "being written");
    EXPECT_EQ(listed("C:/GONE/*.*"), (std::vector<std::string>{".", ".."}));
    EXPECT_EQ(pc::dos_remove_directory("C:/GONE"), 0);
    EXPECT_LT(pc::dos_remove_directory("C:/BUSY"), 0);
    EXPECT_EQ(c_.names(), std::vector<std::string>{"BUSY"});
}

// The process ends by a signal while a temporary is being written: the
// cleanup removes it, and the target stays as it was.
class DosTemporarySignals : public DosTemporary, public ::testing::WithParamInterface<int> {};

TEST_P(DosTemporarySignals, OpenTemporaryGoesWithTheProcess) {
    c_.file("T.TXT", "older");
    const int s = GetParam();
    // A child of this very process, so that it writes into this test's drive.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int h = pc::dos_create_temporary("C:/T.TXT");
        if (h < 0 || write_text(h, "partial") != 7 || temporaries().size() != 1) _exit(1);
        raise(s);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + s);
    EXPECT_EQ(c_.names(), std::vector<std::string>{"T.TXT"});
    EXPECT_EQ(c_.contents("T.TXT"), "older");
}

INSTANTIATE_TEST_SUITE_P(Dos, DosTemporarySignals, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
