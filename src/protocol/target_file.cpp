#include "protocol/target_file.h"

#include <cstring>

#include "pc/pc.h"
#include "protocol/link_commands.h"

namespace {

char g_given_up[kLineBufferSize];

}  // namespace

int open_target(const char* path) {
    const int handle = pc::dos_create_temporary(path);
    return handle < 0 ? -1 : handle;
}

int commit_target(const char* path) {
    return pc::dos_rename_temporary(path) < 0 ? -1 : 0;
}

void abandon_target(const char* path) {
    pc::dos_delete_temporary(path);
}

void remember_given_up_target(const char* path) {
    std::strncpy(g_given_up, path, sizeof g_given_up - 1);
    g_given_up[sizeof g_given_up - 1] = '\0';
}

bool take_given_up_target(const char* path) {
    const bool same = g_given_up[0] != '\0' && std::strcmp(g_given_up, path) == 0;
    g_given_up[0] = '\0';
    return same;
}

void forget_given_up_target() {
    g_given_up[0] = '\0';
}
