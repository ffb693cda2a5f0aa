// Drives and directories: the current drive and directory, making and
// removing directories, deleting files, the disk verify, and the paths that
// must never reach a host file outside the drive.
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "pc/pc.h"

namespace {

using dostest::DosTest;
using Names = std::vector<std::string>;

// Exercises the DOS directory and file services against host directories mapped as drives. Tests
// build a tree through c_ or d_, call the pc:: services with DOS paths, then check both the result
// code and what is left on the host. Failures come back as negative DOS error codes. Some tests
// replace drives_ and pc_ to get a different mapping, and drives_ has to outlive the machine that
// uses it.
class DosDirs : public DosTest {};

// Returns the path without drive letter or leading backslash, so the root is an empty string. The
// buffer starts as "unchanged" so that a call reporting success without writing anything is
// noticed.
std::string directory(int drive) {
    char buffer[64] = "unchanged";
    if (pc::dos_get_directory(drive, buffer) < 0) return "error";
    return buffer;
}

TEST_F(DosDirs, StartsOnTheRootOfC) {
    // The two services number drives differently: here A: is 0 and C: is 2, while
    // dos_get_directory takes 0 for the current drive, 1 for A: and 3 for C:.
    EXPECT_EQ(pc::dos_get_drive(), 2);
    EXPECT_EQ(directory(0), "");
    EXPECT_EQ(directory(3), "");
    EXPECT_EQ(directory(1), "error");  // A: is not mapped
    char buffer[64];
    EXPECT_EQ(pc::dos_get_directory(1, buffer), -pc::kDosInvalidDrive);
}

TEST_F(DosDirs, ChangeDirectoryWalksAbsoluteRelativeAndDotDot) {
    c_.dir("dos/temp").file("dos/FILE.TXT");
    // The steps run in order on one machine, each starting where the one before ended. A failed
    // step must leave the directory as it was: from DOS, "..\.." would climb above the root, so it
    // fails as a whole and DOS stays current. "C:" alone changes nothing, while "C:\" goes to the
    // root.
    struct Step {
        const char* path;
        int result;
        const char* after;
    } steps[] = {
        {"C:\\DOS", 0, "DOS"},        {"TEMP", 0, "DOS\\TEMP"},       {"..", 0, "DOS"},
        {"c:/dos/temp", 0, "DOS\\TEMP"}, {"\\", 0, ""},             {"DOS\\.\\TEMP\\..", 0, "DOS"},
        {"FILE.TXT", -pc::kDosPathNotFound, "DOS"},  // a file is no directory
        {"NONE", -pc::kDosPathNotFound, "DOS"},      {"..\\..", -pc::kDosPathNotFound, "DOS"},
        {"C:", 0, "DOS"},             {"C:\\", 0, ""},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(pc::dos_change_directory(s.path), s.result) << s.path;
        EXPECT_EQ(directory(0), s.after) << s.path;
    }
}

TEST_F(DosDirs, EachDriveKeepsItsOwnCurrentDirectory) {
    start("", true);
    c_.dir("CDIR");
    d_.dir("DDIR");
    ASSERT_EQ(pc::dos_change_directory("D:\\DDIR"), 0);
    EXPECT_EQ(pc::dos_get_drive(), 2);  // changing D:'s directory does not change the drive
    EXPECT_EQ(directory(0), "");
    EXPECT_EQ(directory(4), "DDIR");
    // The result is the number of drive letters, 26, and is the same for a missing drive. A caller
    // that needs to know whether the change worked has to ask dos_get_drive.
    EXPECT_EQ(pc::dos_set_drive(3), 26);
    EXPECT_EQ(pc::dos_get_drive(), 3);
    EXPECT_EQ(directory(0), "DDIR");
    // A drive that is not there is ignored, as DOS ignores it.
    EXPECT_EQ(pc::dos_set_drive(7), 26);
    EXPECT_EQ(pc::dos_get_drive(), 3);
    // A plain name now means D:\DDIR.
    const int h = pc::dos_create("HERE.TXT", 0);
    // DOS reserves handles 0 to 4 for the standard devices, so a file gets 5 or higher.
    ASSERT_GE(h, 5);
    pc::dos_close(h);
    EXPECT_TRUE(d_.exists("DDIR/HERE.TXT"));
}

TEST_F(DosDirs, CurrentDirectoryNeverOutgrowsItsBuffer) {
    // 7 levels of 8 characters: 62 characters, the most that fits 63 with room.
    std::string path = "C:";
    std::string host;
    // The host gets eight levels although only seven can be entered. The eighth therefore exists,
    // and refusing it can only be due to the length.
    for (int i = 0; i < 8; ++i) {
        host += "ABCDEFGH/";
        c_.dir(host);
    }
    for (int i = 0; i < 7; ++i) path += "\\ABCDEFGH";
    ASSERT_EQ(pc::dos_change_directory(path.c_str()), 0);
    // Seven names of 8 characters plus 6 separators make 62. One more level would add 9 and give
    // 71.
    EXPECT_EQ(directory(0).size(), 62u);
    EXPECT_EQ(pc::dos_change_directory("ABCDEFGH"), -pc::kDosPathNotFound);  // would be 71
    EXPECT_EQ(directory(0).size(), 62u);
}

TEST_F(DosDirs, MakeAndRemoveDirectoryWithEitherSeparator) {
    c_.dir("DOS");
    EXPECT_EQ(pc::dos_make_directory("C:\\NEW"), 0);
    EXPECT_EQ(pc::dos_make_directory("C:/DOS\\NEW"), 0);
    EXPECT_EQ(c_.names(), (Names{"DOS", "NEW"}));
    EXPECT_EQ(c_.names("DOS"), (Names{"NEW"}));
    EXPECT_EQ(pc::dos_make_directory("C:\\NEW"), -pc::kDosAccessDenied);  // there already
    // A missing parent is an error; the service does not create the levels in between.
    EXPECT_EQ(pc::dos_make_directory("C:\\NONE\\NEW"), -pc::kDosPathNotFound);
    EXPECT_EQ(pc::dos_remove_directory("C:/DOS/NEW"), 0);
    EXPECT_EQ(pc::dos_remove_directory("C:/DOS/NEW"), -pc::kDosPathNotFound);
    EXPECT_EQ(c_.names("DOS"), Names{});
}

// None of these paths names a new or removable directory: they are the root, a bare drive, an
// empty string or a path ending in a separator. The final listing shows that the refused calls
// changed nothing.
TEST_F(DosDirs, EmptyNamesAndTheRootAreRefused) {
    c_.dir("DOS");
    for (const char* p : {"C:\\", "C:/DOS\\", "C:", ""}) {
        EXPECT_LT(pc::dos_make_directory(p), 0) << p;
    }
    for (const char* p : {"C:", "C:\\", "\\"}) EXPECT_LT(pc::dos_remove_directory(p), 0) << p;
    EXPECT_EQ(c_.names(), (Names{"DOS"}));
}

TEST_F(DosDirs, RemoveDirectoryRefusesFullOrCurrentDirectories) {
    c_.file("FULL/FILE").dir("HERE/BELOW").file("PLAIN");
    EXPECT_EQ(pc::dos_remove_directory("C:\\FULL"), -pc::kDosAccessDenied);
    EXPECT_TRUE(c_.exists("FULL/FILE"));
    ASSERT_EQ(pc::dos_change_directory("C:\\HERE\\BELOW"), 0);
    EXPECT_EQ(pc::dos_remove_directory("C:\\HERE\\BELOW"), -pc::kDosCurrentDirectory);
    // A bare "C:" stands for the current directory of C:, so it gets the same refusal as the full
    // path.
    EXPECT_EQ(pc::dos_remove_directory("C:"), -pc::kDosCurrentDirectory);
    EXPECT_EQ(pc::dos_remove_directory("C:\\PLAIN"), -pc::kDosPathNotFound);
    // Once another directory is current, the same removal succeeds, so the refusal depended on the
    // current directory and not on the path.
    ASSERT_EQ(pc::dos_change_directory("C:\\"), 0);
    EXPECT_EQ(pc::dos_remove_directory("C:\\HERE\\BELOW"), 0);
}

TEST_F(DosDirs, DeleteRemovesFilesOnly) {
    c_.file("DOS/OLD.TXT", "x").dir("DOS/SUB");
    EXPECT_EQ(pc::dos_delete("C:\\DOS\\OLD.TXT"), 0);
    EXPECT_EQ(pc::dos_delete("C:\\DOS\\OLD.TXT"), -pc::kDosFileNotFound);
    EXPECT_EQ(pc::dos_delete("C:\\DOS\\SUB"), -pc::kDosAccessDenied);
    // This service takes no wildcards: the pattern is rejected as a path and does not delete what
    // it would match.
    EXPECT_EQ(pc::dos_delete("C:\\DOS\\*.*"), -pc::kDosPathNotFound);
    EXPECT_EQ(c_.names("DOS"), (Names{"SUB"}));
}

// Every service with a path, tried on paths that must fail without touching
// anything on the host outside the drive.
TEST_F(DosDirs, BadPathsFailAndTouchNothingOutsideTheDrive) {
    // The drive is c_/drive; c_ itself is outside it and must stay as it is.
    c_.dir("drive/DOS").file("outside.txt", "keep");
    drives_ = std::make_unique<host::Drives>();
    pc_.reset();
    std::string error;
    ASSERT_EQ(drives_->map('C', c_.host_path("drive"), &error), 0) << error;
    test::FakePcOptions options;
    // The options carry a pointer to the DOS services inside drives_, so drives_ must stay alive
    // as long as the new machine.
    options.dos = &drives_->dos();
    pc_ = std::make_unique<test::FakePc>(options);

    // 7 characters of prefix plus 73 make 80.
    const std::string long_path = "C:\\DOS\\" + std::string(73, 'A');  // 80 characters
    // The list covers climbing above the root, an unmapped drive, wildcards, a space and a plus
    // sign in a name, a doubled separator, a name over 8 characters, an extension over 3 and a
    // path that is too long.
    const char* paths[] = {
        "C:\\..\\OUTSIDE.TXT", "C:\\DOS\\..\\..\\OUTSIDE.TXT", "..\\OUTSIDE.TXT", "C:/../X",
        "Q:\\X",               "C:\\A*B",                     "C:\\A?B",         "C:\\TWO WORDS",
        "C:\\A+B",             "C:\\DOS\\\\X",               "C:\\NAMETOOLONG", "C:\\X.TOOLONG",
        long_path.c_str(),    "C:\\..",                      "C:\\DOS\\..\\..",
    };
    for (const char* p : paths) {
        EXPECT_LT(pc::dos_create(p, 0), 0) << p;
        EXPECT_LT(pc::dos_open(p, pc::kOpenRead), 0) << p;
        EXPECT_LT(pc::dos_make_directory(p), 0) << p;
        EXPECT_LT(pc::dos_remove_directory(p), 0) << p;
        EXPECT_LT(pc::dos_delete(p), 0) << p;
        EXPECT_LT(pc::dos_set_attributes(p, pc::kAttrReadOnly), 0) << p;
        EXPECT_LT(pc::dos_change_directory(p), 0) << p;
    }
    // These listings catch a call that returned an error but still created, removed or renamed
    // something, inside the drive or next to it.
    EXPECT_EQ(c_.names(), (Names{"drive", "outside.txt"}));
    EXPECT_EQ(c_.names("drive"), (Names{"DOS"}));
    EXPECT_EQ(c_.names("drive/DOS"), Names{});
    EXPECT_EQ(c_.contents("outside.txt"), "keep");
    EXPECT_EQ(directory(0), "");
}

TEST_F(DosDirs, LinksLeadingOutsideAreNotPartOfTheDrive) {
    test::DriveDir outside;
    outside.file("SECRET.TXT", "secret").dir("SUB");
    // OUT leads to a directory and SECRET.TXT to a file, both outside the drive; ALIAS below leads
    // to a directory inside it.
    c_.link("OUT", outside.path()).link("SECRET.TXT", outside.host_path("SECRET.TXT"));
    c_.file("INSIDE/REAL.TXT", "real").link("ALIAS", c_.host_path("INSIDE"));

    pc::FindData f;
    std::vector<std::string> names;
    // 0x3F asks for all six DOS attribute bits, so the two outside links are absent because they
    // are not part of the drive and not because an attribute filtered them.
    for (int r = pc::dos_find_first("C:/*.*", 0x3F, &f); r == 0; r = pc::dos_find_next(&f)) names.push_back(f.name);
    EXPECT_EQ(names, (Names{"ALIAS", "INSIDE"}));

    EXPECT_LT(pc::dos_open("C:\\OUT\\SECRET.TXT", pc::kOpenRead), 0);
    EXPECT_LT(pc::dos_open("C:\\SECRET.TXT", pc::kOpenRead), 0);
    EXPECT_LT(pc::dos_create("C:\\OUT\\NEW.TXT", 0), 0);
    EXPECT_LT(pc::dos_make_directory("C:\\OUT\\NEW"), 0);
    EXPECT_LT(pc::dos_change_directory("C:\\OUT"), 0);
    // The link's own name is taken on the host: creating it must not write
    // through the link.
    EXPECT_LT(pc::dos_create("C:\\SECRET.TXT", 0), 0);
    EXPECT_EQ(outside.contents("SECRET.TXT"), "secret");
    EXPECT_EQ(outside.names(), (Names{"SECRET.TXT", "SUB"}));

    // A link that stays inside the drive works like the directory it names.
    const int h = pc::dos_open("C:\\ALIAS\\REAL.TXT", pc::kOpenRead);
    ASSERT_GE(h, 5);
    pc::dos_close(h);
}

// BIOS drive numbers count floppies from 0 for A: and hard disks from 0x80 for C:, so 0x82 is E:.
// Status 0 means ready and 0x80 is the BIOS timeout code.
struct VerifyCase {
    uint8_t bios_drive;
    uint8_t status;
};

TEST_F(DosDirs, DiskVerifyAnswersForMappedReadableDrivesOnly) {
    drives_ = std::make_unique<host::Drives>();
    pc_.reset();
    std::string error;
    ASSERT_EQ(drives_->map('A', d_.path(), &error), 0);
    ASSERT_EQ(drives_->map('C', c_.path(), &error), 0);
    // C: and E: share one host directory, which leaves D: as a gap. 0x81 must therefore fail
    // between two drives that answer, and 0x99 lies beyond Z:, which would be 0x97.
    ASSERT_EQ(drives_->map('E', c_.path(), &error), 0);
    test::FakePcOptions options;
    options.dos = &drives_->dos();
    pc_ = std::make_unique<test::FakePc>(options);
    EXPECT_EQ(pc::dos_get_drive(), 2);  // C: is current when it is mapped

    const VerifyCase cases[] = {
        {0x00, 0}, {0x01, 0x80}, {0x02, 0x80}, {0x04, 0x80}, {0x7F, 0x80},
        {0x80, 0}, {0x81, 0x80}, {0x82, 0},    {0x99, 0x80}, {0xFF, 0x80},
    };
    for (const auto& c : cases) EXPECT_EQ(pc::bios_disk_verify(c.bios_drive, 0, 0, 1, 1), c.status) << int(c.bios_drive);
}

TEST_F(DosDirs, DriveWhoseDirectoryCannotBeReadIsNotReady) {
    // Held by a pointer so that the test can destroy the directory while the drive is still mapped
    // to it.
    auto gone = std::make_unique<test::DriveDir>();
    drives_ = std::make_unique<host::Drives>();
    pc_.reset();
    std::string error;
    ASSERT_EQ(drives_->map('D', gone->path(), &error), 0);
    test::FakePcOptions options;
    options.dos = &drives_->dos();
    pc_ = std::make_unique<test::FakePc>(options);
    EXPECT_EQ(pc::dos_get_drive(), 3);  // no C:: the first mapped drive
    EXPECT_EQ(pc::bios_disk_verify(0x81, 0, 0, 1, 1), 0);
    gone.reset();
    // The same call that gave 0 now gives 0x80, so readiness is checked at each call and not
    // remembered from the mapping.
    EXPECT_EQ(pc::bios_disk_verify(0x81, 0, 0, 1, 1), 0x80);
    pc::FindData f;
    EXPECT_LT(pc::dos_find_first("D:/*.*", 0x37, &f), 0);
}

TEST(DosWithoutDrives, FileServicesFail) {
    // No DOS services are set in the options, so each call has to return an error on its own. The
    // variable pc does not hide the namespace, since a name before :: is looked up only among
    // namespaces and types.
    test::FakePc pc;
    pc::FindData f;
    EXPECT_LT(pc::dos_open("C:\\X", pc::kOpenRead), 0);
    EXPECT_LT(pc::dos_create("C:\\X", 0), 0);
    EXPECT_LT(pc::dos_find_first("C:/*.*", 0x37, &f), 0);
    EXPECT_EQ(pc::bios_disk_verify(0x80, 0, 0, 1, 1), 0x80);
}

}  // namespace
