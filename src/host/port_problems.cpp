/*
 * Puts an errno value into words for the user and joins them to the port's path in a buffer the
 * caller supplies.
 */
#include "host/port_problems.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

const char* port_problem_text(int error) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return "not present (waiting for it)";
    case EACCES:
    case EPERM: return "Permission denied (is your user in the dialout group?)";
    case EBUSY:
    case EWOULDBLOCK: return "in use by another program";
    case ENOTTY: return "not a terminal device";
    default: return std::strerror(error);
    }
}

void port_description(const char* path, int error, char* text, int size) {
    // A negative size would turn into a huge size_t below and lift the limit on the write.
    if (size <= 0) return;
    if (error == 0) std::snprintf(text, static_cast<size_t>(size), "%s", path);
    else std::snprintf(text, static_cast<size_t>(size), "%s: %s", path, port_problem_text(error));
}

}  // namespace host
