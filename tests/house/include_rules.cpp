#include "include_rules.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace house {

namespace {

// The program's floors, top to bottom, and the folders each may include
// besides itself: the command-line front end (cli) above the menu's, whose
// start-up and settings it shares; the menu's front end (frame, commands, files) above the
// exchanges (protocol, link), the screen and the printer's output; the
// exchanges never draw, so protocol and link see neither the screen nor
// anything above them.
struct Floor {
    std::string_view folder;
    std::array<std::string_view, 7> below;
};

constexpr std::array<Floor, 8> kProgramFloors = {{
    {"cli", {"frame", "commands", "files", "protocol", "link", "screen", "printer"}},
    {"frame", {"commands", "files", "protocol", "link", "screen", "printer"}},
    {"commands", {"files", "protocol", "link", "screen", "printer"}},
    {"files", {"protocol", "link", "screen", "printer"}},
    {"protocol", {"link", "printer"}},
    {"link", {}},
    {"screen", {}},
    {"printer", {}},
}};

// The headers of the C++ standard library, and the C library as C++ names
// it (<cstdint>, not <stdint.h>).
const std::set<std::string, std::less<>>& standard_headers() {
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid.
    static const std::set<std::string, std::less<>> headers = {
        "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "cassert", "cctype",
        "cerrno", "cfenv", "cfloat", "charconv", "chrono", "cinttypes", "climits", "clocale",
        "cmath", "codecvt", "compare", "complex", "concepts", "condition_variable", "coroutine",
        "csetjmp", "csignal", "cstdarg", "cstddef", "cstdint", "cstdio", "cstdlib", "cstring",
        "ctime", "cuchar", "cwchar", "cwctype", "deque", "exception", "execution", "filesystem",
        "format", "forward_list", "fstream", "functional", "future", "initializer_list", "iomanip",
        "ios", "iosfwd", "iostream", "istream", "iterator", "latch", "limits", "list", "locale",
        "map", "memory", "memory_resource", "mutex", "new", "numbers", "numeric", "optional",
        "ostream", "queue", "random", "ranges", "ratio", "regex", "scoped_allocator", "semaphore",
        "set", "shared_mutex", "source_location", "span", "sstream", "stack", "stdexcept",
        "stop_token", "streambuf", "string", "string_view", "syncstream", "system_error",
        "thread", "tuple", "type_traits", "typeindex", "typeinfo", "unordered_map",
        "unordered_set", "utility", "valarray", "variant", "vector", "version",
    };
    return headers;
}

// How the cable tells an end its read count: shared by the cable and the
// serial line backend, and by nothing else.
constexpr const char* kCableReadCount = "cable_read_count";

const Floor* floor_of(std::string_view folder) {
    for (const Floor& floor : kProgramFloors) {
        if (floor.folder == folder) return &floor;
    }
    return nullptr;
}

bool is_program(std::string_view folder) { return floor_of(folder) != nullptr; }

bool may_include(std::string_view from, std::string_view to) {
    if (from == to) return true;
    const Floor* floor = floor_of(from);
    return std::find(floor->below.begin(), floor->below.end(), to) != floor->below.end();
}

std::string refuse(const std::string& from, const std::string& to, const std::string& why) {
    return from + " may not include " + to + ": " + why;
}

std::string program_refusal(const std::string& from, const std::string& to, const std::string& header) {
    if (to == "pc") {
        return header == "pc/pc.h" ? "" : refuse(from, header, "pc/pc.h is the only pc header of the program");
    }
    if (!is_program(to)) return refuse(from, header, "the program includes only itself and pc/pc.h");
    if (may_include(from, to)) return "";
    if (may_include(to, from)) {
        return refuse(from, header, to + " stands above " + from + "; declare a hook in " + from + "/");
    }
    if (from == "protocol" || from == "link") {
        return refuse(from, header, "the exchanges report through link/exchange_report.h and never draw");
    }
    return refuse(from, header, to + " stands beside " + from + ", not below it");
}

std::string quoted_refusal(const std::string& from, const std::string& path, const std::string& header) {
    const std::string to = included_folder(from, header);
    if (is_program(from)) return program_refusal(from, to, header);
    if (from == "pc") return to == "pc" ? "" : refuse(from, header, "the virtual PC includes only itself");
    if (from == kCableReadCount) {
        return to == kCableReadCount ? "" : refuse(from, header, "cable_read_count includes only itself");
    }
    if (from == "host") {
        // The composition root joins the backends to the program.
        if (path == "src/host/main.cpp") return "";
        if (to == "host" || to == "pc" || to == kCableReadCount) return "";
        return refuse(from, header, "the backends include only host, pc and cable_read_count");
    }
    if (from == "tools/cable") {
        if (to == "tools/cable" || to == kCableReadCount) return "";
        return refuse(from, header, "the cable includes only itself and cable_read_count");
    }
    return refuse(from, header, "a file outside the known folders");
}

}  // namespace

std::string folder_of(const std::string& path) {
    if (path.rfind("tools/cable/", 0) == 0) return "tools/cable";
    if (path.rfind("src/", 0) != 0) return "";
    // The search starts past the four characters of "src/": in src/frame/program.cpp the slash is
    // at 9, and the five characters from 4 give "frame".
    const size_t slash = path.find('/', 4);
    return slash == std::string::npos ? "" : path.substr(4, slash - 4);
}

std::string included_folder(const std::string& from_folder, const std::string& header) {
    const size_t slash = header.find('/');
    // Only the first component counts: "tools/cable/x.h" would give "tools", so the cable must
    // name its own headers bare.
    return slash == std::string::npos ? from_folder : header.substr(0, slash);
}

std::string include_refusal(const std::string& path, const std::string& header, bool angled) {
    const std::string from = folder_of(path);
    if (angled) {
        if (!is_program(from) && from != "pc" && from != kCableReadCount) return "";
        if (standard_headers().count(header) != 0) return "";
        return refuse(from, "<" + header + ">", "only the C++ standard library here");
    }
    return quoted_refusal(from, path, header);
}

}  // namespace house
