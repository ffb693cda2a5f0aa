// Files through DOS handles on a real host directory: create, open, read,
// write, seek, close, the packed date and time, and the read-only rules.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "pc/pc.h"

namespace {

using dostest::DosTest;

// The tests set up host files through c_, act on them with the pc::dos_ calls and then compare
// both the call results and what the host directory holds. One int carries each call's outcome:
// zero or more is success and a negated pc::kDos code is failure, so a handle is asserted to be at
// least 5 before it is used. SetUp starts a new machine before every test, so no handle or current
// directory carries over. Data written through a handle is checked with c_.contents after the
// close, or read back with read_all, which starts at the handle's present position.
class DosFiles : public DosTest {};

// A negative result ends the loop just as end of file does, so a failed read shows up as a short
// string in the caller's comparison.
std::string read_all(int handle) {
    std::string out;
    char buffer[7];  // small on purpose: reads continue where they stopped
    for (;;) {
        // The ten bytes of "mixed case" arrive as 7, then 3, and the third call returns 0.
        const int n = pc::dos_read(handle, buffer, sizeof buffer);
        if (n <= 0) break;
        // The count decides how much is kept: the buffer has no terminator, and file data may
        // itself hold zero bytes.
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}

TEST_F(DosFiles, CreatedFileIsWrittenReadBackAndTruncatedWhenCreatedAgain) {
    const int h = pc::dos_create("C:\\NEW.TXT", 0);
    // DOS reserves handles 0 to 4 for the standard devices, so 5 is the lowest a program can be
    // given.
    ASSERT_GE(h, 5);
    EXPECT_EQ(pc::dos_write(h, "hello, world", 12), 12);
    EXPECT_EQ(pc::dos_close(h), 0);
    EXPECT_EQ(c_.names(), (std::vector<std::string>{"NEW.TXT"}));
    EXPECT_EQ(c_.contents("NEW.TXT"), "hello, world");

    const int r = pc::dos_open("c:/new.txt", pc::kOpenRead);
    ASSERT_GE(r, 5);
    EXPECT_EQ(pc::dos_seek(r, 0, pc::kSeekEnd), 12);  // the length
    EXPECT_EQ(pc::dos_seek(r, 7, pc::kSeekStart), 7);
    // Position 7 skips "hello, " and leaves five bytes.
    EXPECT_EQ(read_all(r), "world");
    // read_all left the position at 12, so five back is 7 again; a read that moved it wrongly
    // would show here.
    EXPECT_EQ(pc::dos_seek(r, -5, pc::kSeekCurrent), 7);
    EXPECT_EQ(pc::dos_close(r), 0);

    // Nothing is written through this handle, so the empty file checked below is the work of the
    // create alone.
    const int again = pc::dos_create("C:/NEW.TXT", 0);
    ASSERT_GE(again, 5);
    EXPECT_EQ(pc::dos_close(again), 0);
    EXPECT_EQ(c_.contents("NEW.TXT"), "");
}

TEST_F(DosFiles, ExistingHostFileIsFoundWhateverItsCase) {
    c_.file("Notes/ReadMe.Txt", "mixed case");
    const int h = pc::dos_open("C:\\NOTES\\README.TXT", pc::kOpenRead);
    ASSERT_GE(h, 5);
    EXPECT_EQ(read_all(h), "mixed case");
    pc::dos_close(h);
    // Creating it again rewrites the host file under its own name.
    const int w = pc::dos_create("c:/notes/readme.txt", 0);
    ASSERT_GE(w, 5);
    pc::dos_write(w, "new", 3);
    pc::dos_close(w);
    // One name in the list proves that no second README.TXT was made beside the host's own
    // spelling.
    EXPECT_EQ(c_.names("Notes"), (std::vector<std::string>{"ReadMe.Txt"}));
    EXPECT_EQ(c_.contents("Notes/ReadMe.Txt"), "new");
}

TEST_F(DosFiles, AliasNameOpensTheLongHostName) {
    c_.file("Annual Report.docx", "report");
    // The alias keeps six letters of the long name, adds ~1 and cuts the extension from docx to
    // DOC.
    const int h = pc::dos_open("C:\\ANNUAL~1.DOC", pc::kOpenRead);
    ASSERT_GE(h, 5);
    EXPECT_EQ(read_all(h), "report");
    pc::dos_close(h);
}

TEST_F(DosFiles, WriteOfNoBytesSetsTheEndOfTheFile) {
    c_.file("DATA", "0123456789");
    const int h = pc::dos_open("C:\\DATA", pc::kOpenReadWrite);
    ASSERT_GE(h, 5);
    EXPECT_EQ(pc::dos_seek(h, 4, pc::kSeekStart), 4);
    // A count of zero is a command, not an empty request: the file is cut at the current position,
    // here 4, so "0123456789" becomes "0123". The result is still 0, the number of bytes written.
    EXPECT_EQ(pc::dos_write(h, "", 0), 0);
    pc::dos_close(h);
    EXPECT_EQ(c_.contents("DATA"), "0123");
}

TEST_F(DosFiles, HandlesKeepToTheirAccessMode) {
    c_.file("DATA", "abc");
    char buffer[4];
    // Both handles are open on the same file at once, each with its own position.
    const int r = pc::dos_open("C:\\DATA", pc::kOpenRead);
    const int w = pc::dos_open("C:\\DATA", pc::kOpenWrite);
    ASSERT_GE(r, 5);
    ASSERT_GE(w, 5);
    EXPECT_EQ(pc::dos_write(r, "x", 1), -pc::kDosAccessDenied);
    EXPECT_EQ(pc::dos_read(w, buffer, 1), -pc::kDosAccessDenied);
    // The refused read did not move w, so this byte replaces the "a" at position 0; r then reads
    // "Xbc", which shows that it sees the other handle's write.
    EXPECT_EQ(pc::dos_write(w, "X", 1), 1);
    EXPECT_EQ(pc::dos_read(r, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "Xbc");
    // Access code 3 is neither read, write nor read-write.
    EXPECT_EQ(pc::dos_open("C:\\DATA", 3), -pc::kDosInvalidAccess);
    // Sharing and inheritance bits above the access code do not matter.
    const int shared = pc::dos_open("C:\\DATA", 0x40 | pc::kOpenRead);
    EXPECT_GE(shared, 5);
    pc::dos_close(shared);
    pc::dos_close(r);
    pc::dos_close(w);
}

// Fifteen files and the five reserved handles make up the 20 of a DOS process, so valid handles
// run from 5 to 19.
TEST_F(DosFiles, HandleTableHoldsFifteenFilesAndKnowsItsOwnHandles) {
    c_.file("F");
    std::vector<int> handles;
    for (int i = 0; i < 15; ++i) {
        const int h = pc::dos_open("C:\\F", pc::kOpenRead);
        ASSERT_GE(h, 5) << i;
        handles.push_back(h);
    }
    EXPECT_EQ(pc::dos_open("C:\\F", pc::kOpenRead), -pc::kDosTooManyOpenFiles);
    // Create must look for a free handle before it touches the host, or a failed call would leave
    // an empty G behind.
    EXPECT_EQ(pc::dos_create("C:\\G", 0), -pc::kDosTooManyOpenFiles);
    EXPECT_FALSE(c_.exists("G"));  // refused before anything was made
    EXPECT_EQ(pc::dos_close(handles[3]), 0);
    EXPECT_EQ(pc::dos_close(handles[3]), -pc::kDosInvalidHandle);
    EXPECT_EQ(pc::dos_open("C:\\F", pc::kOpenRead), handles[3]);  // the lowest free one
    // The reopened file took the number of handles[3] again, so this loop closes all fifteen.
    for (int h : handles) pc::dos_close(h);
    char b;
    // Covers a negative number, the five reserved handles, 20 as the first number past the table,
    // and one far beyond it.
    for (int h : {-1, 0, 1, 2, 3, 4, 20, 99}) {
        EXPECT_EQ(pc::dos_read(h, &b, 1), -pc::kDosInvalidHandle) << h;
        EXPECT_EQ(pc::dos_close(h), -pc::kDosInvalidHandle) << h;
    }
    EXPECT_EQ(dos().open_handles(), 0);
}

TEST_F(DosFiles, SeekRefusesPositionsBeforeTheStartAndUnknownOrigins) {
    c_.file("DATA", "abc");
    const int h = pc::dos_open("C:\\DATA", pc::kOpenRead);
    ASSERT_GE(h, 5);
    EXPECT_EQ(pc::dos_seek(h, -1, pc::kSeekStart), -pc::kDosInvalidFunction);
    EXPECT_EQ(pc::dos_seek(h, 0, 3), -pc::kDosInvalidFunction);
    EXPECT_EQ(pc::dos_seek(h, 10, pc::kSeekStart), 10);  // beyond the end is allowed
    char b;
    // Reading past the end counts as end of file, with result 0, and not as an error.
    EXPECT_EQ(pc::dos_read(h, &b, 1), 0);
    pc::dos_close(h);
}

TEST_F(DosFiles, FileTimeIsSetAndReadInLocalTime) {
    const int h = pc::dos_create("C:\\STAMP", 0);
    ASSERT_GE(h, 5);
    // The write comes before the time is set, because writing makes the host renew the
    // modification time.
    pc::dos_write(h, "x", 1);
    // Seconds are stored in units of two, so 8 seconds becomes 4. Years count from 1980, which
    // makes 1995 the 15 below.
    const uint16_t time = (13 << 11) | (5 << 5) | 4;        // 13:05:08
    const uint16_t date = (15 << 9) | (7 << 5) | 4;         // 4 July 1995
    ASSERT_EQ(pc::dos_set_file_time(h, time, date), 0);
    uint16_t t = 0, d = 0;
    ASSERT_EQ(pc::dos_get_file_time(h, &t, &d), 0);
    EXPECT_EQ(t, time);
    EXPECT_EQ(d, date);
    pc::dos_close(h);

    struct stat st;
    // Checked after the close, so closing must keep the time that was set. In struct tm years
    // count from 1900 and months from 0, hence 95 and 6.
    ASSERT_EQ(::stat(c_.host_path("STAMP").c_str(), &st), 0);
    tm local;
    localtime_r(&st.st_mtime, &local);
    EXPECT_EQ(local.tm_year, 95);
    EXPECT_EQ(local.tm_mon, 6);
    EXPECT_EQ(local.tm_mday, 4);
    EXPECT_EQ(local.tm_hour, 13);
    EXPECT_EQ(local.tm_min, 5);
    EXPECT_EQ(local.tm_sec, 8);
}

TEST_F(DosFiles, FileTimeBefore1980ReadsAsTheFirstDayOf1980) {
    c_.file("OLD", "x").time("OLD", 1975, 3, 3, 3, 3, 3);
    const int h = pc::dos_open("C:\\OLD", pc::kOpenRead);
    ASSERT_GE(h, 5);
    // Starting at 1 shows that the call really stores its results; a time left alone would not be
    // the expected 0.
    uint16_t t = 1, d = 1;
    ASSERT_EQ(pc::dos_get_file_time(h, &t, &d), 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(d, (1 << 5) | 1);
    pc::dos_close(h);
}

TEST_F(DosFiles, ReadOnlyFileIsReadButNeverWrittenOrDeleted) {
    c_.file("LOCKED", "keep").read_only("LOCKED");
    EXPECT_EQ(pc::dos_get_attributes("C:\\LOCKED"), pc::kAttrReadOnly | pc::kAttrArchive);
    EXPECT_EQ(pc::dos_open("C:\\LOCKED", pc::kOpenWrite), -pc::kDosAccessDenied);
    EXPECT_EQ(pc::dos_open("C:\\LOCKED", pc::kOpenReadWrite), -pc::kDosAccessDenied);
    // A create would normally empty the file, so the contents checked below also prove that the
    // refusal comes first.
    EXPECT_EQ(pc::dos_create("C:\\LOCKED", 0), -pc::kDosAccessDenied);
    EXPECT_EQ(pc::dos_delete("C:\\LOCKED"), -pc::kDosAccessDenied);
    EXPECT_EQ(c_.contents("LOCKED"), "keep");
    const int h = pc::dos_open("C:\\LOCKED", pc::kOpenRead);
    ASSERT_GE(h, 5);
    EXPECT_EQ(read_all(h), "keep");
    pc::dos_close(h);

    // Clearing the attribute makes it an ordinary file again.
    EXPECT_EQ(pc::dos_set_attributes("C:\\LOCKED", 0), 0);
    // Archive is still reported although the attributes were set to 0.
    EXPECT_EQ(pc::dos_get_attributes("C:\\LOCKED"), pc::kAttrArchive);
    EXPECT_EQ(pc::dos_delete("C:\\LOCKED"), 0);
    EXPECT_FALSE(c_.exists("LOCKED"));
}

TEST_F(DosFiles, CreateWithReadOnlyAttributeStillWritesThroughItsHandle) {
    const int h = pc::dos_create("C:\\RO", pc::kAttrReadOnly);
    ASSERT_GE(h, 5);
    // The attribute binds later opens; the handle that create returns may still write, or a new
    // read-only file could not be filled.
    EXPECT_EQ(pc::dos_write(h, "data", 4), 4);
    pc::dos_close(h);
    EXPECT_EQ(c_.contents("RO"), "data");
    EXPECT_EQ(pc::dos_get_attributes("C:\\RO") & pc::kAttrReadOnly, pc::kAttrReadOnly);
    // The directory bit can be given to a file neither afterwards nor at its creation.
    EXPECT_EQ(pc::dos_set_attributes("C:\\RO", pc::kAttrDirectory), -pc::kDosAccessDenied);
    EXPECT_EQ(pc::dos_create("C:\\DIRLIKE", pc::kAttrDirectory), -pc::kDosAccessDenied);
}

TEST_F(DosFiles, DirectoriesAreNoFiles) {
    c_.dir("DOS");
    EXPECT_EQ(pc::dos_open("C:\\DOS", pc::kOpenRead), -pc::kDosAccessDenied);
    EXPECT_EQ(pc::dos_create("C:\\DOS", 0), -pc::kDosAccessDenied);
    EXPECT_EQ(pc::dos_delete("C:\\DOS"), -pc::kDosAccessDenied);
    EXPECT_EQ(pc::dos_get_attributes("C:\\DOS"), pc::kAttrDirectory);
    // The root is denied like any other directory rather than reported as not found.
    EXPECT_EQ(pc::dos_open("C:\\", pc::kOpenRead), -pc::kDosAccessDenied);
}

TEST_F(DosFiles, MissingFilesAndDirectoriesGiveTheirOwnErrors) {
    c_.dir("DOS");
    // A missing last name gives "file not found", while a missing directory before it gives "path
    // not found", for create as well as open.
    EXPECT_EQ(pc::dos_open("C:\\NONE.TXT", pc::kOpenRead), -pc::kDosFileNotFound);
    EXPECT_EQ(pc::dos_open("C:\\NODIR\\NONE.TXT", pc::kOpenRead), -pc::kDosPathNotFound);
    EXPECT_EQ(pc::dos_create("C:\\NODIR\\NEW.TXT", 0), -pc::kDosPathNotFound);
    EXPECT_EQ(pc::dos_delete("C:\\DOS\\NONE.TXT"), -pc::kDosFileNotFound);
    EXPECT_EQ(pc::dos_get_attributes("C:\\NONE"), -pc::kDosFileNotFound);
}

TEST_F(DosFiles, PlainNameIsFoundInTheCurrentDirectory) {
    // As the settings file is: no drive, no directory.
    c_.file("ZANTHIR.DAT", std::string("\x02\x00\x03\x00", 4));
    const int h = pc::dos_open("ZANTHIR.DAT", pc::kOpenRead);
    ASSERT_GE(h, 5);
    EXPECT_EQ(read_all(h).size(), 4u);
    pc::dos_close(h);
    c_.dir("WORK");
    ASSERT_EQ(pc::dos_change_directory("C:\\WORK"), 0);
    // The root already holds a file of this name, but the current directory is now WORK, so a new
    // one appears there, in upper case.
    const int w = pc::dos_create("zanthir.dat", 0);
    ASSERT_GE(w, 5);
    pc::dos_close(w);
    EXPECT_TRUE(c_.exists("WORK/ZANTHIR.DAT"));
}

// The iterator holds a descriptor of its own on the listed directory and counts it too, so results
// are good for comparing with each other, not as absolute numbers.
int open_descriptors() {
    int count = 0;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) count += e.path().empty() ? 0 : 1;
    return count;
}

TEST_F(DosFiles, FilesStillOpenAreClosedWithTheDos) {
    c_.file("F", "x");
    // The machine goes before the drives because it holds a pointer to their DOS. Both must be
    // gone before the base count is taken.
    pc_.reset();
    drives_.reset();
    const int before = open_descriptors();
    start();
    ASSERT_GE(pc::dos_open("C:\\F", pc::kOpenRead), 5);
    ASSERT_GE(pc::dos_create("C:\\G", 0), 5);
    EXPECT_EQ(dos().open_handles(), 2);
    // Each open DOS handle costs one host descriptor.
    EXPECT_EQ(open_descriptors(), before + 2);
    // Neither handle was closed by the test, so tearing down the DOS has to release both.
    pc_.reset();
    drives_.reset();
    EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
