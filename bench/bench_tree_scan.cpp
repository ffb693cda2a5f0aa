// Benchmark: a directory tree scan through the DOS model (find first / find
// next on every directory, as the tree and file listings do) against the
// same walk done with the host's own readdir and lstat, side by side on one
// tree of 600 directories and 26,000 files. Goal: under 5 times the host walk.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/drives.h"
#include "pc/dos.h"

namespace {

int g_entries = 0;

void dos_walk(pc::Dos& dos, const std::string& path, int level) {
    pc::FindData f;
    for (int r = dos.find_first((path + "/*.*").c_str(), 0x37, &f); r == 0; r = dos.find_next(&f)) {
        ++g_entries;
        if (!(f.attribute & pc::kAttrDirectory) || f.name[0] == '.') continue;
        if (level < 12) dos_walk(dos, path + "/" + f.name, level + 1);
    }
}

void host_walk(const std::string& path, int level) {
    DIR* d = opendir(path.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        ++g_entries;
        const std::string child = path + "/" + e->d_name;
        struct stat st;
        if (lstat(child.c_str(), &st) < 0 || !S_ISDIR(st.st_mode) || e->d_name[0] == '.') continue;
        if (level < 12) host_walk(child, level + 1);
    }
    closedir(d);
}

template <typename F>
double best_ms(F walk) {
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        walk();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (ms < best) best = ms;
    }
    return best;
}

}  // namespace

int main() {
    char dir[] = "/tmp/zanthir-bench-tree-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string root = dir;
    for (int i = 0; i < 1000; ++i) std::ofstream(root + "/root file " + std::to_string(i) + ".txt");
    for (int i = 0; i < 100; ++i) {
        for (int j = 0; j < 5; ++j) {
            const std::string sub = root + "/dir" + std::to_string(i) + "/sub" + std::to_string(j);
            std::filesystem::create_directories(sub);
            for (int k = 0; k < 50; ++k) std::ofstream(sub + "/f" + std::to_string(k) + ".dat") << k;
        }
    }
    // A tree that has just been written is read afresh every time; an
    // existing one is what the program normally meets.
    sleep(3);

    host::Drives drives;
    std::string error;
    if (drives.map('C', root, &error) < 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    g_entries = 0;
    const double dos_ms = best_ms([&] { dos_walk(drives.dos(), "C:", 1); });
    const int dos_entries = g_entries / 5;
    g_entries = 0;
    const double host_ms = best_ms([&] { host_walk(root, 1); });
    const int host_entries = g_entries / 5;

    std::printf("tree scan, %d DOS entries / %d host entries\n", dos_entries, host_entries);
    std::printf("  DOS find first/next: %8.1f ms\n", dos_ms);
    std::printf("  host readdir+lstat:  %8.1f ms\n", host_ms);
    std::printf("  ratio:               %8.2f (goal: under 5)\n", dos_ms / host_ms);
    std::filesystem::remove_all(root);
    return 0;
}
