// The steps of the copy and print commands as an operator takes them on
// either machine: a drive, a directory on the tree screen, files tagged in
// the pick list; and what the host sees of a copied file.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <set>
#include <string>

#include "two_machines.h"

namespace copyprint {

using test::Key;

inline std::string trimmed(const std::string& s) {
    const size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}

inline ::testing::AssertionResult failure(e2e::Machine& m, const std::string& what) {
    return ::testing::AssertionFailure() << what << "\n" << m.dump();
}

// Enter at the drive prompt with this title, which proposes drive C:.
inline ::testing::AssertionResult drive_c(e2e::Machine& m, const std::string& title) {
    const int column = (81 - static_cast<int>(title.size())) / 2;
    if (!m.wait_until([&] {
            return m.text(11, column, static_cast<int>(title.size())) == title &&
                   m.text(13, 31, 20) == "Enter Drive ID - [C]";
        })) {
        return failure(m, "no drive prompt" + title);
    }
    m.key(Key::kEnter);
    return ::testing::AssertionSuccess();
}

// On the tree screen with this title: brings the bar to the entry whose
// line ends with the name and chooses it.
inline ::testing::AssertionResult choose_directory(e2e::Machine& m, const std::string& title, const std::string& name) {
    int found = -1;
    m.wait_until([&] {
        if (m.row_text(0).find(title) == std::string::npos) return false;
        for (int row = 2; row <= 21; ++row) {
            const std::string text = trimmed(m.row_text(row));
            if (text.size() >= name.size() && text.compare(text.size() - name.size(), name.size(), name) == 0) {
                found = row;
                return true;
            }
        }
        return false;
    });
    if (found < 0) return failure(m, "no directory " + name + " on " + title);
    for (int i = 2; i < found; ++i) m.key(Key::kDown);
    m.key(Key::kEnter);
    return ::testing::AssertionSuccess();
}

// In the pick list with this title, whose last entry is last: tags the
// named files, then presses D.
inline ::testing::AssertionResult tag_and_do(e2e::Machine& m, const std::string& title, const std::string& last,
                                             const std::set<std::string>& names) {
    if (!m.wait_until([&] {
            if (m.row_text(0).find(title) == std::string::npos) return false;
            for (int row = 4; row <= 21; ++row) {
                if (trimmed(m.text(row, 16, 12)) == last) return true;
            }
            return false;
        })) {
        return failure(m, "no pick list " + title);
    }
    for (int row = 4; row <= 21; ++row) {
        const std::string name = trimmed(m.text(row, 16, 12));
        if (name.empty()) break;
        m.key(names.count(name) ? Key::kEnter : Key::kDown);  // Enter tags and moves on
    }
    m.type("d");
    return ::testing::AssertionSuccess();
}

// A drive's titles for one selection: drive window, tree, file list.
struct Titles {
    const char* drive;
    const char* tree;
    const char* list;  // nullptr for a target
};

// The titles of the copy commands' source and target selections.
inline const Titles kSourceLocal{" SOURCE - Local Drive ", " S O U R C E  -  Local Directory Tree ",
                                 " S O U R C E  -  Local File Directory "};
inline const Titles kSourceRemote{" SOURCE - Remote Drive ", " S O U R C E  -  Remote Directory Tree ",
                                  " S O U R C E  -  Remote File Directory "};
inline const Titles kTargetLocal{" TARGET - Local Drive ", " T A R G E T  -  Local Directory Tree ", nullptr};
inline const Titles kTargetRemote{" TARGET - Remote Drive ", " T A R G E T  -  Remote Directory Tree ", nullptr};

// Host facts of a file.
inline time_t mtime(const test::DriveDir& d, const std::string& relative) {
    struct stat st {};
    if (::stat(d.host_path(relative).c_str(), &st) != 0) return 0;
    return st.st_mtime;
}
inline bool writable(const test::DriveDir& d, const std::string& relative) {
    struct stat st {};
    if (::stat(d.host_path(relative).c_str(), &st) != 0) return false;
    return (st.st_mode & 0222) != 0;
}

}  // namespace copyprint
