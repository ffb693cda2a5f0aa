// The byte vocabulary of the link commands, and the primitives every
// exchange is built from (link/link_bytes.h).
#pragma once

#include <cstdint>

#include "link/control_bytes.h"
#include "link/link_bytes.h"

// Link commands: ESC "?" and a letter.
constexpr const char* CMD_BATCH_BEGIN = "\x1b?A";
constexpr const char* CMD_BATCH_END = "\x1b?B";
constexpr const char* CMD_REMOVE_DIR = "\x1b?F";
constexpr const char* CMD_GET_FILE = "\x1b?G";
constexpr const char* CMD_QUIT = "\x1b?I";
constexpr const char* CMD_MAKE_DIR = "\x1b?N";
constexpr const char* CMD_LIST_ENTRIES = "\x1b?O";
constexpr const char* CMD_LIST_FILES = "\x1b?P";
constexpr const char* CMD_LIST_FILES_QUIET = "\x1b?Q";
constexpr const char* CMD_GET_PRINT_DATA = "\x1b?a";
constexpr const char* CMD_GET_TREE = "\x1b?b";
constexpr const char* CMD_PRINT_DATA = "\x1b?c";
constexpr const char* CMD_PRINT_FILE = "\x1b?d";
constexpr const char* CMD_COPY_ON_REMOTE = "\x1b?e";
constexpr const char* CMD_ERASE_FILE = "\x1b?f";
constexpr const char* CMD_PUT_FILE = "\x1b?g";

// Between two Zanthirs. The probe, which a peer of the design ignores and
// another Zanthir answers (link/probe_answer.h); and the checked requests,
// each with the envelope of the plain request of its kind, the file's
// content crossing as a checked stream (protocol/checked_streams.h).
constexpr const char* CMD_PROBE = "\x1b?Z";
constexpr const char* CMD_GET_FILE_CHECKED = "\x1b?H";
constexpr const char* CMD_PUT_FILE_CHECKED = "\x1b?h";
constexpr const char* CMD_GET_PRINT_DATA_CHECKED = "\x1b?i";
constexpr const char* CMD_PRINT_DATA_CHECKED = "\x1b?j";
// Several small files as one checked stream, with what came of each after
// it (protocol/train.h); no plain request has its envelope.
constexpr const char* CMD_PUT_FILES_CHECKED = "\x1b?k";
// The paths of several small files asked for, and the files as a train.
constexpr const char* CMD_GET_FILES_CHECKED = "\x1b?l";

// Markers.
constexpr const char* kEndOfDataMarker = "\x16\x1a";    // SYN SUB
constexpr const char* kTrailerMarker = "\x16\x1a\x1a";  // SYN SUB SUB
