// Text data for a benchmark: the project's own sources (C++ files and
// headers of src, tools, bench and tests, in the order of their paths)
// concatenated and cut to the size asked for; what a user's text and
// program files are like, and the same bytes from run to run of one tree.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_basics.h"

namespace bench {

inline std::string source_text(size_t size) {
    namespace fs = std::filesystem;
    std::vector<fs::path> paths;
    for (const char* top : {"src", "tools", "bench", "tests"}) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(fs::path(ZANTHIR_SOURCE_DIR) / top, error), end; it != end && !error;
             it.increment(error)) {
            const std::string extension = it->path().extension().string();
            if (it->is_regular_file() && (extension == ".cpp" || extension == ".h")) paths.push_back(it->path());
        }
    }
    std::sort(paths.begin(), paths.end());
    std::string text;
    for (const fs::path& p : paths) {
        if (text.size() >= size) break;
        text += read_file(p.string());
    }
    // A tree too small for the size is repeated; an empty one gives nothing.
    while (!text.empty() && text.size() < size) text += text.substr(0, size - text.size());
    text.resize(text.empty() ? 0 : size);
    return text;
}

}  // namespace bench
