// Tree and file listings over the link: BEL, groups of lines in NAK
// lock-step, a trailing group and the end-of-listing line.
#pragma once

#include <cstdint>

constexpr uint8_t BEL = 0x07;

// The serving side: the whole tree table or file list. Once BEL is out,
// each answer is awaited at most 180 ticks; -1 when the requester fell
// silent (the listing is given up), 0 when it was sent.
int send_tree_listing();
int send_file_listing();
// The requesting side. The wait for BEL has no limit (the Esc-intercept
// question is the way out); inside the listing each line is awaited at most
// 180 ticks. 0 when the listing arrived, -1 when the other machine fell
// silent ("Remote Not Connected" has then been shown).
int receive_tree_listing();
int receive_file_listing();  // once BEL has been seen
int await_file_listing();
int await_file_listing_quiet();
