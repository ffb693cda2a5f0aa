// The host drive store: DOS names for host names, stable for the run;
// what a drive shows of its directory; the drive map.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/drives.h"
#include "support/drive_dir.h"

namespace {

using Names = std::vector<std::string>;

// Builds a path from the root down, one part for each directory level, the last being the name
// itself.
pc::DosPath dos_path(std::initializer_list<const char*> parts) {
    pc::DosPath p;
    // Each name lands at the current depth, which then grows by one; strcpy takes no size, so
    // callers keep names within DOS length.
    for (const char* part : parts) std::strcpy(p.part[p.depth++], part);
    return p;
}

// Names in the order the drive gives them, so comparing with a list checks the order too. With no
// dir it lists the root.
Names listed(host::HostDrive& drive, const pc::DosPath& dir = {}) {
    std::vector<pc::DriveEntry> entries;
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_EQ(drive.list(dir, &entries), 0);
    Names out;
    for (auto& e : entries) out.push_back(e.name);
    return out;
}

// Gives the contents or "error " with the negative code, so one comparison covers success and
// failure. A single read of up to 256 bytes is enough for the short files used here.
std::string read_file(host::HostDrive& drive, const pc::DosPath& path) {
    const int f = drive.open(path, false);
    if (f < 0) return "error " + std::to_string(f);
    char buffer[256];
    const int n = drive.read(f, buffer, sizeof buffer);
    drive.close(f);
    // A failed read (n below 0) comes back as an empty string, not as a huge length.
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

class HostDriveTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running with a null drive_.
    void SetUp() override {
        std::string error;
        drive_ = host::HostDrive::open(dir_.path(), &error);
        ASSERT_TRUE(drive_) << error;
    }
    test::DriveDir dir_;
    // Declared after dir_, so it is destroyed first, while its directory still exists.
    std::unique_ptr<host::HostDrive> drive_;
};

// All three host names become README.TXT in capitals. The first in byte order keeps the plain name
// and the others take ~1 and ~2 in turn.
TEST_F(HostDriveTest, CaseCollisionsEachKeepTheirOwnFile) {
    dir_.file("README.TXT", "upper").file("readme.txt", "lower").file("ReadMe.Txt", "mixed");
    // Host names in byte order: README.TXT, ReadMe.Txt, readme.txt.
    EXPECT_EQ(listed(*drive_), (Names{"README.TXT", "README~1.TXT", "README~2.TXT"}));
    // Reading through each alias proves that it leads to its own file, not just that three names
    // are listed.
    EXPECT_EQ(read_file(*drive_, dos_path({"README.TXT"})), "upper");
    EXPECT_EQ(read_file(*drive_, dos_path({"README~1.TXT"})), "mixed");
    EXPECT_EQ(read_file(*drive_, dos_path({"README~2.TXT"})), "lower");
}

TEST_F(HostDriveTest, AliasesStayTheSameForTheRun) {
    // The stem is too long for eight characters, so six are kept and ~1 fills the other two.
    dir_.file("longfilename.txt", "long");
    EXPECT_EQ(listed(*drive_), (Names{"LONGFI~1.TXT"}));
    // A host file that is literally the alias arrives later: the alias given
    // stays with its file, the newcomer gets the next number.
    dir_.file("LONGFI~1.TXT", "literal").file("longfilename2.txt", "two");
    EXPECT_EQ(listed(*drive_), (Names{"LONGFI~1.TXT", "LONGFI~2.TXT", "LONGFI~3.TXT"}));
    EXPECT_EQ(read_file(*drive_, dos_path({"LONGFI~1.TXT"})), "long");
    EXPECT_EQ(read_file(*drive_, dos_path({"LONGFI~2.TXT"})), "literal");
    EXPECT_EQ(read_file(*drive_, dos_path({"LONGFI~3.TXT"})), "two");
    // Others going away does not move a name.
    std::remove(dir_.host_path("longfilename.txt").c_str());
    // LONGFI~1.TXT is gone with its file, and the other two keep their numbers instead of moving
    // down.
    EXPECT_EQ(listed(*drive_), (Names{"LONGFI~2.TXT", "LONGFI~3.TXT"}));
    EXPECT_EQ(read_file(*drive_, dos_path({"LONGFI~3.TXT"})), "two");
}

TEST_F(HostDriveTest, OnlyPlainFilesAndDirectoriesBelongToTheDrive) {
    dir_.file("FILE").dir("DIR");
    // A FIFO is neither file nor directory, and opening one can block until the other end is
    // opened.
    ASSERT_EQ(mkfifo(dir_.host_path("PIPE").c_str(), 0666), 0);
    dir_.link("BROKEN", dir_.host_path("nothing"));
    EXPECT_EQ(listed(*drive_), (Names{"DIR", "FILE"}));
    pc::DriveEntry e;
    EXPECT_EQ(drive_->stat(dos_path({"PIPE"}), &e), -pc::kDosFileNotFound);
    // Its name is taken on the host: creating it is refused, and never blocks.
    EXPECT_EQ(drive_->create(dos_path({"PIPE"}), false), -pc::kDosAccessDenied);
    struct stat st;
    // The refused create must have left the FIFO as it was; lstat looks at the name itself and
    // follows no link.
    ASSERT_EQ(lstat(dir_.host_path("PIPE").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(HostDriveTest, AttributesComeFromTheHostFile) {
    // The entries come back sorted by DOS name: HIDDEN~1, LOCKED, PLAIN, SUB. The indexes below
    // rely on that.
    dir_.file(".hidden").file("locked").read_only("locked").file("plain").dir("sub");
    std::vector<pc::DriveEntry> entries;
    ASSERT_EQ(drive_->list({}, &entries), 0);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_STREQ(entries[0].name, "HIDDEN~1");
    // The leading dot both hides the file and forces an alias, as a DOS name cannot begin with a
    // dot.
    EXPECT_EQ(entries[0].attribute, pc::kAttrArchive | pc::kAttrHidden);
    EXPECT_STREQ(entries[1].name, "LOCKED");
    EXPECT_EQ(entries[1].attribute, pc::kAttrArchive | pc::kAttrReadOnly);
    EXPECT_EQ(entries[2].attribute, pc::kAttrArchive);
    EXPECT_EQ(entries[3].attribute, pc::kAttrDirectory);

    ASSERT_EQ(drive_->set_read_only(dos_path({"PLAIN"}), true), 0);
    struct stat st;
    ASSERT_EQ(::stat(dir_.host_path("plain").c_str(), &st), 0);
    // Read-only takes the write bit from owner, group and others alike; clearing it is only
    // required to give the owner's bit back.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_EQ(drive_->set_read_only(dos_path({"PLAIN"}), false), 0);
    ASSERT_EQ(::stat(dir_.host_path("plain").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

TEST_F(HostDriveTest, NewNamesAreMadeInTheirDosForm) {
    ASSERT_EQ(drive_->make_directory(dos_path({"NEW"})), 0);
    const int f = drive_->create(dos_path({"NEW", "FILE.TXT"}), false);
    ASSERT_GE(f, 0);
    EXPECT_EQ(drive_->write(f, "abc", 3), 3);
    EXPECT_EQ(drive_->close(f), 0);
    // The first close gave up the handle, so a second one reports it as invalid.
    EXPECT_EQ(drive_->close(f), -pc::kDosInvalidHandle);
    EXPECT_EQ(dir_.contents("NEW/FILE.TXT"), "abc");
    EXPECT_EQ(drive_->remove_file(dos_path({"NEW", "FILE.TXT"})), 0);
    EXPECT_EQ(drive_->remove_directory(dos_path({"NEW"})), 0);
    // Both removals reached the host, so the directory is empty again.
    EXPECT_EQ(dir_.names(), Names{});
}

TEST_F(HostDriveTest, ImpossibleTimeWordsStillSetAValidTime) {
    const int f = drive_->create(dos_path({"T"}), false);
    ASSERT_GE(f, 0);
    // Month 0, day 0, hour 31: set as January 1st, 23 o'clock.
    ASSERT_EQ(drive_->set_time(f, static_cast<uint16_t>(31 << 11), static_cast<uint16_t>(10 << 9)), 0);
    uint16_t time = 0, date = 0;
    ASSERT_EQ(drive_->get_time(f, &time, &date), 0);
    // A DOS time keeps the hour from bit 11 up, and its five bits can hold 31; that is brought
    // down to 23.
    EXPECT_EQ(time, 23 << 11);
    // The year counts from 1980 at bit 9, the month sits at bit 5 and the day at bit 0: 10, 1, 1
    // is January 1st, 1990.
    EXPECT_EQ(date, (10 << 9) | (1 << 5) | 1);
    drive_->close(f);
}

TEST_F(HostDriveTest, DirectoryReadBeforeStillShowsEveryChange) {
    dir_.file("sub/old.txt", "old").file("sub/keep.txt", "1");
    // Let the directory's times age past the file system's timestamp step:
    // only then is a directory's scan kept for finding names.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    // This first lookup reads the directory once its times are old enough, so the steps below run
    // against a kept scan.
    EXPECT_EQ(read_file(*drive_, dos_path({"SUB", "OLD.TXT"})), "old");
    // A file that grows leaves its directory as it was; its size is new.
    dir_.file("sub/keep.txt", "12345");
    pc::DriveEntry e;
    ASSERT_EQ(drive_->stat(dos_path({"SUB", "KEEP.TXT"}), &e), 0);
    // 5 is the length of "12345"; a size remembered from before would be 1.
    EXPECT_EQ(e.size, 5u);
    // Names that come and go change the directory.
    std::remove(dir_.host_path("sub/old.txt").c_str());
    dir_.file("sub/new.txt", "new");
    // -2 is the negated DOS code for file not found, as read_file() spells it.
    EXPECT_EQ(read_file(*drive_, dos_path({"SUB", "OLD.TXT"})), "error -2");
    EXPECT_EQ(read_file(*drive_, dos_path({"SUB", "NEW.TXT"})), "new");
}

TEST_F(HostDriveTest, RootIsReadableUntilItGoes) {
    auto gone = std::make_unique<test::DriveDir>();
    std::string error;
    auto drive = host::HostDrive::open(gone->path(), &error);
    ASSERT_TRUE(drive);
    EXPECT_TRUE(drive->readable());
    // Destroying the DriveDir takes the directory away while the drive is still open, so
    // readable() has to look at the host again.
    gone.reset();
    EXPECT_FALSE(drive->readable());
}

// Each map call fails for one reason of its own: the letter, a missing path, a plain file, and
// last the fourth argument, as the directory is good there.
TEST(Drives, MapRefusesWhatCannotBeADrive) {
    test::DriveDir dir;
    dir.file("file");
    host::Drives drives;
    std::string error;
    EXPECT_EQ(drives.map('1', dir.path(), &error), -1);
    EXPECT_NE(error, "");
    error.clear();
    EXPECT_EQ(drives.map('C', dir.host_path("missing"), &error), -1);
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_EQ(drives.map('C', dir.host_path("file"), &error), -1);
    EXPECT_EQ(drives.map('C', dir.path(), &error, "TWO WORDS"), -1);
    // Drives count from A = 0, so 2 is C: none of the refused calls left it mapped.
    EXPECT_FALSE(drives.dos().mapped(2));
}

TEST(Drives, CurrentDriveIsCWhenMappedElseTheFirst) {
    test::DriveDir a, c;
    host::Drives drives;
    std::string error;
    ASSERT_EQ(drives.map('f', a.path(), &error), 0);
    EXPECT_EQ(drives.dos().get_drive(), 5);
    ASSERT_EQ(drives.map('d', a.path(), &error), 0);
    // D was mapped after F but comes before it in the alphabet, so "first" goes by letter and not
    // by the order of the calls.
    EXPECT_EQ(drives.dos().get_drive(), 3);
    ASSERT_EQ(drives.map('C', c.path(), &error), 0);
    EXPECT_EQ(drives.dos().get_drive(), 2);
    // Letters are taken in either case, here as in map().
    ASSERT_TRUE(drives.drive('c'));
    // The root is held in canonical form, so the expected path has its links resolved too.
    EXPECT_EQ(drives.drive('C')->root(), std::filesystem::canonical(c.path()).string());
    EXPECT_EQ(drives.drive('B'), nullptr);
}

}  // namespace
