// Tree and file listings over the link, from and into this folder's tree
// table and file list (the line steps are protocol/listing_lines.h).
#pragma once

#include "protocol/listing_lines.h"

// The serving side: the whole tree table or file list, at most 999 entries
// so that with the trailing group no more than 1,000 groups go out (a peer
// of this design takes a record for every group it reads). Once BEL is out,
// each answer is awaited at most 180 ticks; -1 when the requester fell
// silent (the listing is given up), 0 when it was sent.
int send_tree_listing();
int send_file_listing();
// The requesting side. The wait for BEL has no limit (the Esc-intercept
// question is the way out); inside the listing each byte is awaited at most
// 180 ticks. Entries beyond the table's 1,000 slots are read in step and
// dropped; a line longer than its field is cut to fit. 0 when the listing
// arrived, -1 when the other machine fell silent ("Remote Not Connected"
// has then been shown and the table is left empty).
int receive_tree_listing();
int receive_file_listing();  // once BEL has been seen
int await_file_listing();
int await_file_listing_quiet();
