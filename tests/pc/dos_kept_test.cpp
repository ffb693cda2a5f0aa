// Kept files: the program's own files in a host directory outside every
// drive, named by one 8.3 name that reaches nothing else, each written as a
// temporary that takes its name only when renamed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos_fixture.h"
#include "host/temporary_files.h"
#include "pc/pc.h"
#include "support/host_files.h"

namespace {

class DosKept : public dostest::DosTest {
protected:
    void SetUp() override {
        start();
        drives_->keep_files_in(kept_.path() + "/state/kept");
    }
    std::string kept_path(const std::string& name) const { return kept_.path() + "/state/kept/" + name; }
    std::vector<std::string> host_names() const { return kept_.names("state/kept"); }
    std::vector<std::string> listed() {
        pc::FindData found[8];
        const int n = pc::dos_list_kept(found, 8);
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back(found[i].name);
        return out;
    }
    int write_text(int handle, const std::string& text) {
        return pc::dos_write(handle, text.data(), static_cast<uint16_t>(text.size()));
    }

    test::DriveDir kept_;
};

TEST_F(DosKept, WrittenAsATemporaryThatTakesItsNameWhenRenamed) {
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(kept_.exists("state")) << "nothing made before anything is kept";
    int h = pc::dos_create_kept("A1B2C3D4.KPT");
    ASSERT_GE(h, 5);
    EXPECT_EQ(write_text(h, "first"), 5);
    EXPECT_EQ(pc::dos_create_kept("a1b2c3d4.kpt"), -pc::kDosAccessDenied) << "one temporary per name";
    EXPECT_TRUE(listed().empty()) << "not there until renamed";
    EXPECT_EQ(pc::dos_open_kept("A1B2C3D4.KPT", pc::kOpenRead), -pc::kDosFileNotFound);
    ASSERT_EQ(pc::dos_rename_kept("A1B2C3D4.KPT"), 0);
    EXPECT_EQ(listed(), std::vector<std::string>{"A1B2C3D4.KPT"});
    EXPECT_EQ(test::read_host_file(kept_path("A1B2C3D4.KPT")), "first");

    // A second one given up: the first stays as it was.
    h = pc::dos_create_kept("A1B2C3D4.KPT");
    ASSERT_GE(h, 5);
    EXPECT_EQ(write_text(h, "second, longer"), 14);
    ASSERT_EQ(pc::dos_delete_kept_temporary("A1B2C3D4.KPT"), 0);
    EXPECT_EQ(host_names(), std::vector<std::string>{"A1B2C3D4.KPT"});
    // A third one renamed: it replaces the first.
    h = pc::dos_create_kept("A1B2C3D4.KPT");
    EXPECT_EQ(write_text(h, "third"), 5);
    ASSERT_EQ(pc::dos_rename_kept("A1B2C3D4.KPT"), 0);
    EXPECT_EQ(test::read_host_file(kept_path("A1B2C3D4.KPT")), "third");

    h = pc::dos_open_kept("A1B2C3D4.KPT", pc::kOpenRead);
    ASSERT_GE(h, 5);
    char buffer[8] = {};
    EXPECT_EQ(pc::dos_read(h, buffer, sizeof buffer), 5);
    pc::dos_close(h);
    ASSERT_EQ(pc::dos_delete_kept("A1B2C3D4.KPT"), 0);
    EXPECT_TRUE(host_names().empty());
    EXPECT_EQ(pc::dos_delete_kept("A1B2C3D4.KPT"), -pc::kDosFileNotFound);
}

// A kept file's name is one 8.3 name: nothing else on the host, and nothing
// on a drive, is reached through it.
TEST_F(DosKept, ANameReachesNothingElse) {
    c_.file("X.KPT", "a drive's file");
    for (const char* name : {"../X.KPT", "C:X.KPT", "C:/X.KPT", "SUB/X.KPT", "..", ".", "", "TOOLONGNAME.KPT",
                             "A*.KPT", "\\X.KPT", "X.KPT/"}) {
        SCOPED_TRACE(name);
        EXPECT_LT(pc::dos_create_kept(name), 0);
        EXPECT_LT(pc::dos_open_kept(name, pc::kOpenRead), 0);
        EXPECT_LT(pc::dos_delete_kept(name), 0);
    }
    EXPECT_EQ(c_.contents("X.KPT"), "a drive's file");
    EXPECT_FALSE(kept_.exists("state"));
    EXPECT_EQ(pc::dos_open_kept("X.KPT", pc::kOpenRead), -pc::kDosFileNotFound) << "the drive's file is no kept file";
}

TEST_F(DosKept, ATemporaryLeftAtTheEndGoes) {
    ASSERT_GE(pc::dos_create_kept("00000001.KPT"), 5);
    ASSERT_EQ(host_names().size(), 1u);
    EXPECT_TRUE(host::is_temporary_name(host_names()[0]));
    pc_.reset();
    drives_.reset();
    EXPECT_TRUE(host_names().empty());
}

TEST_F(DosKept, AHostThatKeepsNothingRefusesThem) {
    drives_->keep_files_in("");
    EXPECT_LT(pc::dos_create_kept("00000001.KPT"), 0);
    EXPECT_LT(pc::dos_list_kept(nullptr, 0), 0);
    EXPECT_LT(pc::dos_open_kept("00000001.KPT", pc::kOpenRead), 0);
}

}  // namespace
