// A machine with the screen set up and drive C: behind either a temporary
// host directory or a store held in memory (whose attributes and order the
// test sets), for the tree and file list tests. The tree table, the file
// list and selected_path start empty and are emptied again at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/file_list.h"
#include "files/selected_path.h"
#include "files/tree_table.h"
#include "frame/settings.h"
#include "host/drives.h"
#include "pc/dos.h"
#include "pc/dos_drive.h"
#include "pc/keys.h"
#include "pc/pc.h"
#include "screen/colour_scheme.h"
#include "support/drive_dir.h"
#include "support/fake_pc.h"
#include "support/listing_only_store.h"

namespace filestest {

// Directories held in memory: each directory's entries in the order given,
// keyed by its path below the root ("" for the root, "DOS/TEMP").
class MemoryStore : public test::ListingOnlyStore {
public:
    MemoryStore& entry(const std::string& directory, const char* name, uint8_t attribute) {
        pc::DriveEntry e;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        e.attribute = attribute;
        directories_[directory].push_back(e);
        if (attribute & pc::kAttrDirectory) {
            directories_[directory.empty() ? name : directory + "/" + name];
        }
        return *this;
    }

    bool readable() override { return true; }
    int list(const pc::DosPath& path, std::vector<pc::DriveEntry>* entries) override {
        auto it = directories_.find(key(path));
        if (it == directories_.end()) return -pc::kDosPathNotFound;
        *entries = it->second;
        return 0;
    }
    int stat(const pc::DosPath& path, pc::DriveEntry* entry) override {
        if (directories_.find(key(path)) == directories_.end()) return -pc::kDosFileNotFound;
        *entry = pc::DriveEntry{};
        std::snprintf(entry->name, sizeof entry->name, "%s", path.depth == 0 ? "\\" : path.part[path.depth - 1]);
        entry->attribute = pc::kAttrDirectory;
        return 0;
    }

private:
    static std::string key(const pc::DosPath& path) {
        std::string out;
        for (int i = 0; i < path.depth; ++i) out += (i > 0 ? "/" : "") + std::string(path.part[i]);
        return out;
    }
    std::map<std::string, std::vector<pc::DriveEntry>> directories_;
};

inline void clear_tables() {
    reset_tree_table();
    reset_file_list();
    reset_selected_path();
}

class FilesScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        clear_tables();
        start();
    }
    void TearDown() override {
        clear_tables();
        pc_.reset();
    }

    // Drive C: is the host directory c_.
    void start(const std::string& label = "") {
        pc_.reset();
        drives_ = std::make_unique<host::Drives>();
        std::string error;
        ASSERT_EQ(drives_->map('C', c_.path(), &error, label), 0) << error;
        boot(&drives_->dos());
    }
    // Drive C: is the store in memory.
    void start_in_memory() {
        pc_.reset();
        memory_dos_ = std::make_unique<pc::Dos>();
        memory_dos_->mount(2, &memory_);
        boot(memory_dos_.get());
    }

    void type(uint16_t key) { pc_->console().type(key); }
    void type_keys(const std::vector<uint16_t>& keys) {
        for (uint16_t k : keys) type(k);
    }
    std::string text(int row, int column, int length) { return pc_->text_at(row, column, length, current_page); }
    uint8_t attribute(int row, int column) { return pc_->attribute_at(row, column, current_page); }

    // Tree entries made directly, as a received listing leaves them.
    void add_tree(const char* path, const char* name, int level) {
        TreeEntry* e = add_tree_entry();
        ASSERT_NE(e, nullptr);
        std::snprintf(e->path, sizeof e->path, "%s", path);
        std::snprintf(e->name, sizeof e->name, "%s", name);
        e->level = static_cast<int16_t>(level);
    }
    FileEntry* add_file(const char* name, int32_t size, uint8_t attributes = pc::kAttrArchive,
                        uint16_t time = 0x6000, uint16_t date = 0x1EE4) {
        FileEntry* e = add_file_entry();
        EXPECT_NE(e, nullptr);
        if (e == nullptr) return nullptr;
        std::snprintf(e->directory, sizeof e->directory, "%s", "C:/DOS");
        std::snprintf(e->name, sizeof e->name, "%s", name);
        e->size = size;
        e->attributes = attributes;
        e->time = time;
        e->date = date;
        return e;
    }

    test::DriveDir c_;
    MemoryStore memory_;
    std::unique_ptr<host::Drives> drives_;
    std::unique_ptr<pc::Dos> memory_dos_;
    std::unique_ptr<test::FakePc> pc_;

private:
    void boot(pc::Dos* dos) {
        test::FakePcOptions options;
        options.dos = dos;
        pc_ = std::make_unique<test::FakePc>(options);
        settings = kDefaultSettings;
        current_page = 0;
        init_colour_scheme();
    }
};

}  // namespace filestest
