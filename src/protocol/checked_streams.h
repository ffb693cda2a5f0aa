// Between two Zanthirs: a file's content as one checked stream in place of
// the block stream, in the same place of the same exchange, with the same
// results (protocol/block_streams.h). The exchanges that use them are the
// checked requests, made only of a machine known to take them.
#pragma once

#include <cstdint>

#include "link/checked_stream.h"
#include "protocol/block_streams.h"

// An operator cancelled the transfer, on either machine: both sides ended
// it in step, and the receiver keeps nothing under the target's name.
constexpr int kStreamCancelled = -5;

// Senders, from the open file's start (or from where the receiver's kept
// part ends) to its end. The caller still ends the stream
// (finish_sent_file).
int send_checked_shown(int file);    // the requester's put
int send_checked(int file);          // the server's get
int send_checked_untimed(int file);  // print data, either side

// Receivers, into the open target. target_path names the copy, so that a
// part kept from a copy that was cut can be taken up again. stream_received_total()
// tells the bytes of the file held at the end (a kept part included).
int receive_checked_shown(int file, const char* target_path);  // the requester's get
int serve_checked_to_file(int file, const char* target_path);  // the server's put
int receive_checked_to_printer();
int serve_checked_to_printer();

// A stream of the caller's own: its source or sink and, for a sender, how
// its progress is shown (nullptr: not at all). The receiver is the serving
// machine's, and takes the end-of-data marker as the others do.
int send_checked_from(CheckedSource& source, CheckedProgress* progress);
int serve_checked_into(CheckedSink& sink);
// The requester's receiver of a stream of its own.
int receive_checked_into(CheckedSink& sink, CheckedProgress* progress);
