// The byte vocabulary of the link and the primitives every exchange is
// built from.
#pragma once

#include <cstdint>

#include "link/control_bytes.h"
// link_send_word, link_wait_control, link_wait_byte and link_wait_word,
// which the block exchange uses too.
#include "link/protocol_hooks.h"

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

// Markers.
constexpr const char* kEndOfDataMarker = "\x16\x1a";    // SYN SUB
constexpr const char* kTrailerMarker = "\x16\x1a\x1a";  // SYN SUB SUB

// A link line holds at most 79 bytes before its CR.
constexpr int kLineBufferSize = 80;

void link_send_text(const char* text);
void link_send_crlf();
void link_send_line(const char* text);
// Stores up to size-1 bytes before the CR (the rest is dropped), NUL in
// place of the CR, then drops one byte (the LF).
void link_receive_line(char* buffer, int size = kLineBufferSize);
uint16_t link_receive_word();
// The limit of link_wait_control, in BIOS clock ticks (about 9.9 s).
constexpr int kControlWaitTicks = 180;

// First byte within 55 ticks; -1 on time-out.
int link_wait_any();
// Drops bytes up to a CR and the one after it, each within the given number
// of ticks of the one before; -1 when the other machine fell silent.
int link_skip_line(int limit_ticks);
