// The parts kept of copies that were cut, in the user's state directory:
// kept, found and restored with their CRC-32; replaced and dropped; a file
// that is no part of this copy (damaged, foreign, another copy's) is never
// taken for one; only a few are kept; nothing is ever half-kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/drives.h"
#include "host/kept_store.h"
#include "host/temporary_files.h"
#include "link/crc32.h"
#include "pc/pc.h"
#include "protocol/kept_parts.h"
#include "support/drive_dir.h"
#include "support/fake_pc.h"
#include "support/host_files.h"

namespace {

// An environment variable set (or unset) for one test, then put back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string pattern(size_t size, int seed = 0) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
    return s;
}

uint32_t crc_of(const std::string& s) {
    return crc32_update(0, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

class KeptParts : public ::testing::Test {
protected:
    KeptParts() : xdg_("XDG_STATE_HOME", state_.path().c_str()) { start(); }

    // A machine with C: whose kept files go where the environment says.
    void start() {
        pc_.reset();
        drives_ = std::make_unique<host::Drives>();
        std::string error;
        EXPECT_EQ(drives_->map('C', c_.path(), &error), 0) << error;
        drives_->keep_files_in(host::kept_files_directory());
        test::FakePcOptions options;
        options.dos = &drives_->dos();
        pc_ = std::make_unique<test::FakePc>(options);
    }

    std::string kept_dir() const { return state_.path() + "/zanthir/kept"; }
    // The kept files' host names (temporaries among them), sorted.
    std::vector<std::string> kept_names() const { return state_.names("zanthir/kept"); }
    std::string only_kept_file() const {
        const std::vector<std::string> names = kept_names();
        EXPECT_EQ(names.size(), 1u);
        return names.empty() ? "" : kept_dir() + "/" + names[0];
    }

    // A target being received: an open file with these bytes, its position
    // at the end.
    int target(const std::string& content, const char* path = "C:/T.BIN") {
        const int file = pc::dos_create(path, 0);
        EXPECT_GE(file, 0);
        for (size_t done = 0; done < content.size();) {
            const uint16_t n = static_cast<uint16_t>(std::min<size_t>(4096, content.size() - done));
            EXPECT_EQ(pc::dos_write(file, content.data() + done, n), n);
            done += n;
        }
        return file;
    }
    // Keeps the first length bytes of content for copy, as a receiver
    // whose copy was cut would.
    int keep(const CopyIdentity& copy, const std::string& content, uint32_t length) {
        const int file = target(content);
        const int r = keep_part(copy, file, length);
        pc::dos_close(file);
        return r;
    }
    std::string file_content(int file) {
        std::string out;
        char buffer[4096];
        pc::dos_seek(file, 0, pc::kSeekStart);
        for (int n; (n = pc::dos_read(file, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
        return out;
    }

    test::DriveDir state_;
    ScopedEnv xdg_;
    test::DriveDir c_;
    std::unique_ptr<host::Drives> drives_;
    std::unique_ptr<test::FakePc> pc_;
    const std::string content_ = pattern(20000);
    const CopyIdentity copy_{"C:/DOCS/REPORT.TXT", 20000, 0x6C21, 0x5A33};
};

TEST_F(KeptParts, KeptThenFoundAndRestoredWithItsCrc) {
    EXPECT_FALSE(state_.exists("zanthir")) << "made on first use";
    uint32_t length = 0, crc = 0;
    EXPECT_EQ(find_kept_part(copy_, &length, &crc), -1) << "nothing kept yet";
    EXPECT_TRUE(kept_names().empty());

    const int cut = target(content_);
    ASSERT_EQ(keep_part(copy_, cut, 13001), 0);
    EXPECT_EQ(pc::dos_seek(cut, 0, pc::kSeekCurrent), 20000) << "the target's position stays";
    pc::dos_close(cut);
    EXPECT_EQ(mode_of(kept_dir()), 0700u);
    EXPECT_EQ(mode_of(state_.path() + "/zanthir"), 0700u);

    ASSERT_EQ(find_kept_part(copy_, &length, &crc), 0);
    EXPECT_EQ(length, 13001u);
    EXPECT_EQ(crc, crc_of(content_.substr(0, 13001)));

    // The same copy started again, in a new run: the part goes into the new
    // target, whole or its first bytes only.
    start();
    for (uint32_t wanted : {13001u, 5000u, 0u}) {
        SCOPED_TRACE(wanted);
        const int file = target("stale bytes of an earlier try", "C:/NEW.BIN");
        ASSERT_EQ(restore_kept_part(copy_, file, wanted), 0);
        EXPECT_EQ(pc::dos_seek(file, 0, pc::kSeekCurrent), static_cast<int32_t>(wanted));
        EXPECT_EQ(file_content(file).substr(0, wanted), content_.substr(0, wanted));
        pc::dos_close(file);
        pc::dos_delete("C:/NEW.BIN");
    }
    const int file = target("", "C:/NEW.BIN");
    EXPECT_EQ(restore_kept_part(copy_, file, 13002), -1) << "more than was kept";
    pc::dos_close(file);
}

// The target's path names the copy in any spelling DOS takes; any other
// path, size, time or date is another copy.
TEST_F(KeptParts, OnlyTheSameCopyFindsIt) {
    ASSERT_EQ(keep(copy_, content_, 4096), 0);
    uint32_t length = 0, crc = 0;
    const CopyIdentity spelt{"c:\\docs\\report.txt", 20000, 0x6C21, 0x5A33};
    EXPECT_EQ(find_kept_part(spelt, &length, &crc), 0);
    const CopyIdentity others[] = {
        {"C:/DOCS/REPORT.TX", 20000, 0x6C21, 0x5A33},
        {"D:/DOCS/REPORT.TXT", 20000, 0x6C21, 0x5A33},
        {"C:/DOCS/REPORT.TXT", 20001, 0x6C21, 0x5A33},
        {"C:/DOCS/REPORT.TXT", 20000, 0x6C22, 0x5A33},
        {"C:/DOCS/REPORT.TXT", 20000, 0x6C21, 0x5A32},
    };
    for (const CopyIdentity& other : others) {
        EXPECT_EQ(find_kept_part(other, &length, &crc), -1) << other.target_path << " " << other.size;
        drop_kept_part(other);
    }
    EXPECT_EQ(find_kept_part(copy_, &length, &crc), 0) << "dropping another copy leaves this one";
}

TEST_F(KeptParts, AKeptPartIsReplacedAndDropped) {
    ASSERT_EQ(keep(copy_, content_, 6000), 0);
    ASSERT_EQ(keep(copy_, content_, 19999), 0);
    uint32_t length = 0, crc = 0;
    ASSERT_EQ(find_kept_part(copy_, &length, &crc), 0);
    EXPECT_EQ(length, 19999u);
    EXPECT_EQ(crc, crc_of(content_.substr(0, 19999)));
    EXPECT_EQ(kept_names().size(), 1u) << "one file per copy, no temporary left";

    ASSERT_EQ(keep(copy_, content_, 0), 0) << "an empty part is none";
    EXPECT_EQ(find_kept_part(copy_, &length, &crc), -1);
    ASSERT_EQ(keep(copy_, content_, 100), 0);
    drop_kept_part(copy_);
    EXPECT_EQ(find_kept_part(copy_, &length, &crc), -1);
    EXPECT_TRUE(kept_names().empty());
    drop_kept_part(copy_);  // nothing to drop
}

// What could not be kept whole is not kept: the part kept before stays.
TEST_F(KeptParts, NothingHalfKept) {
    ASSERT_EQ(keep(copy_, content_, 1000), 0);
    const std::string before = test::read_host_file(only_kept_file());
    EXPECT_EQ(keep(copy_, content_.substr(0, 3000), 5000), -1) << "the target holds only 3000 bytes";
    EXPECT_EQ(keep(copy_, content_, 20001), -1) << "longer than the copy";
    const CopyIdentity long_path{"C:/A234567890/B234567890/C234567890/D234567890/E234567890/F234567890/G234567890/X",
                                 20000, 1, 1};
    EXPECT_EQ(keep(long_path, content_, 10), -1);
    EXPECT_EQ(test::read_host_file(only_kept_file()), before);
    uint32_t length = 0, crc = 0;
    ASSERT_EQ(find_kept_part(copy_, &length, &crc), 0);
    EXPECT_EQ(length, 1000u);
}

struct Damage {
    const char* name;
    // Changes the kept file's bytes.
    void (*apply)(std::string* bytes);
    bool removed;  // a damaged part of this copy goes; a stranger's file stays
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

class KeptPartDamage : public KeptParts, public ::testing::WithParamInterface<Damage> {};

TEST_P(KeptPartDamage, IsNoKeptPart) {
    ASSERT_EQ(keep(copy_, content_, 8000), 0);
    const std::string path = only_kept_file();
    std::string bytes = test::read_host_file(path);
    GetParam().apply(&bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    uint32_t length = 0, crc = 0;
    EXPECT_EQ(find_kept_part(copy_, &length, &crc), -1);
    const int file = target("");
    EXPECT_EQ(restore_kept_part(copy_, file, 10), -1);
    pc::dos_close(file);
    EXPECT_EQ(kept_names().empty(), GetParam().removed);

    ASSERT_EQ(keep(copy_, content_, 9000), 0) << "a new part takes its place";
    ASSERT_EQ(find_kept_part(copy_, &length, &crc), 0);
    EXPECT_EQ(length, 9000u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KeptPartDamage,
    ::testing::Values(Damage{"AByteOfThePartFlipped", [](std::string* b) { (*b)[b->size() - 100] ^= 0x10; }, true},
                      Damage{"CutShort", [](std::string* b) { b->resize(b->size() - 1); }, true},
                      Damage{"LongerThanItsHeaderSays", [](std::string* b) { *b += 'x'; }, true},
                      Damage{"AByteOfTheHeaderFlipped", [](std::string* b) { (*b)[40] ^= 0x01; }, false},
                      Damage{"HeaderOnly", [](std::string* b) { b->resize(20); }, false},
                      Damage{"ForeignFile", [](std::string* b) { *b = "not a kept part at all\n"; }, false},
                      Damage{"Empty", [](std::string* b) { b->clear(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Two copies whose identities hash alike share a name: each finds only its
// own part there.
TEST_F(KeptParts, AnotherCopysPartUnderThisCopysNameIsNone) {
    const CopyIdentity other{"C:/OTHER.BIN", 20000, 0x6C21, 0x5A33};
    ASSERT_EQ(keep(other, content_, 500), 0);
    const std::string others_file = only_kept_file();
    ASSERT_EQ(keep(copy_, content_, 700), 0);
    std::vector<std::string> names = kept_names();
    ASSERT_EQ(names.size(), 2u);
    const std::string mine = kept_dir() + "/" + (kept_dir() + "/" + names[0] == others_file ? names[1] : names[0]);
    ASSERT_EQ(std::rename(others_file.c_str(), mine.c_str()), 0);  // as if the hashes met

    uint32_t length = 0, crc = 0;
    EXPECT_EQ(find_kept_part(copy_, &length, &crc), -1);
    EXPECT_EQ(find_kept_part(other, &length, &crc), -1) << "not under its own name";
    drop_kept_part(copy_);
    EXPECT_EQ(kept_names().size(), 1u) << "another copy's part is not this copy's to drop";
}

TEST_F(KeptParts, AtMostEightTheOldestDropped) {
    std::vector<std::string> paths;
    for (int i = 0; i < kMaxKeptParts + 2; ++i) paths.push_back("C:/COPY" + std::to_string(i) + ".BIN");
    auto copy_of = [&](int i) { return CopyIdentity{paths[static_cast<size_t>(i)].c_str(), 20000, 0, 0}; };
    for (int i = 0; i < kMaxKeptParts; ++i) ASSERT_EQ(keep(copy_of(i), content_, 100 + i), 0);
    ASSERT_EQ(keep(copy_of(0), content_, 300), 0) << "replacing one drops none";
    EXPECT_EQ(kept_names().size(), static_cast<size_t>(kMaxKeptParts));

    // Copy 1 is now the oldest, then copy 2.
    ASSERT_EQ(keep(copy_of(kMaxKeptParts), content_, 50), 0);
    ASSERT_EQ(keep(copy_of(kMaxKeptParts + 1), content_, 60), 0);
    EXPECT_EQ(kept_names().size(), static_cast<size_t>(kMaxKeptParts));
    for (int i = 0; i < kMaxKeptParts + 2; ++i) {
        uint32_t length = 0, crc = 0;
        EXPECT_EQ(find_kept_part(copy_of(i), &length, &crc), i == 1 || i == 2 ? -1 : 0) << paths[i];
    }
}

// Files that are none of the kept parts' are left alone and not counted.
TEST_F(KeptParts, StrangersInTheDirectoryStay) {
    ASSERT_EQ(keep(copy_, content_, 10), 0);
    std::ofstream(kept_dir() + "/notes.txt") << "mine";
    std::ofstream(kept_dir() + "/README") << "mine";
    for (int i = 0; i < kMaxKeptParts + 1; ++i) {
        const std::string path = "C:/N" + std::to_string(i);
        ASSERT_EQ(keep(CopyIdentity{path.c_str(), 20000, 0, 0}, content_, 10), 0);
    }
    EXPECT_EQ(test::read_host_file(kept_dir() + "/notes.txt"), "mine");
    EXPECT_EQ(test::read_host_file(kept_dir() + "/README"), "mine");
    EXPECT_EQ(kept_names().size(), static_cast<size_t>(kMaxKeptParts + 2));
}

struct Place {
    const char* name;
    const char* xdg;    // nullptr: unset
    const char* home;   // relative to the test's folder; nullptr: unset
    const char* kept;   // where the kept files go, relative to it; "" none
};

void PrintTo(const Place& p, std::ostream* out) { *out << p.name; }

class KeptPartsPlace : public KeptParts, public ::testing::WithParamInterface<Place> {};

TEST_P(KeptPartsPlace, TheStateDirectory) {
    const Place& p = GetParam();
    test::DriveDir base;
    const std::string home = p.home ? base.path() + "/" + p.home : "";
    const std::string xdg = p.xdg && p.xdg[0] == '/' ? base.path() + p.xdg : p.xdg ? p.xdg : "";
    if (p.home) base.dir(p.home);
    ScopedEnv xdg_env("XDG_STATE_HOME", p.xdg ? xdg.c_str() : nullptr);
    ScopedEnv home_env("HOME", p.home ? home.c_str() : nullptr);
    const std::string expected = p.kept[0] ? base.path() + "/" + p.kept : "";
    EXPECT_EQ(host::kept_files_directory(), expected);
    start();
    uint32_t length = 0, crc = 0;
    EXPECT_EQ(keep(copy_, content_, 10), expected.empty() ? -1 : 0);
    EXPECT_EQ(find_kept_part(copy_, &length, &crc), expected.empty() ? -1 : 0);
    if (!expected.empty()) {
        EXPECT_EQ(mode_of(expected), 0700u);
    }
    EXPECT_TRUE(kept_names().empty()) << "not in the test's own state directory";
}

INSTANTIATE_TEST_SUITE_P(
    Environments, KeptPartsPlace,
    ::testing::Values(Place{"XdgStateHome", "/state", "home", "state/zanthir/kept"},
                      Place{"XdgUnset", nullptr, "home", "home/.local/state/zanthir/kept"},
                      Place{"XdgEmpty", "", "home", "home/.local/state/zanthir/kept"},
                      Place{"XdgRelative", "state", "home", "home/.local/state/zanthir/kept"},
                      Place{"NeitherKeepsNothing", nullptr, nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
