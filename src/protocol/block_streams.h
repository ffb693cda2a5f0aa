// File contents as streams of checksummed blocks, and the file's date and
// time on the link.
#pragma once

#include <cstdint>

#include "link/block_exchange.h"

// The one block buffer shared by every stream, printing and local copies
// (one byte more for the 0 written after the last byte read).
extern uint8_t block_buffer[kBlockSize + 1];

// Sending streams, from the open file's current position to its end, in
// blocks whose length follows the verdicts (protocol/block_length.h). A
// shown stream tells the exchange report (link/exchange_report.h) its state
// and running total.
// kStreamDone when every block was accepted; kStreamGivenUp when the stream
// was given up: seven
// rejections in a row with no block accepted in between, or a verdict that
// did not come within 180 ticks (the timed variants). The caller still ends
// the stream (end-of-data marker and the rest, see finish_sent_file).
constexpr int kStreamDone = 0;
constexpr int kStreamGivenUp = -1;
int send_blocks_shown(int file);
int send_blocks(int file);
// Waits for each verdict without a time limit (the receiver may be
// printing); kStreamGivenUp after seven rejections in a row.
int send_blocks_untimed(int file);

// Receiving streams, until the end-of-data marker. kStreamDone when the
// stream ended after an accepted block (or had none); kStreamGivenUp when
// the sender gave the file up: the marker came right after a rejected
// block, or no header came within 180 ticks after a block (the first
// header is awaited without a time limit). Only accepted blocks are
// written; the incomplete target is the caller's to remove.
int receive_blocks_shown(int file);
int receive_blocks_to_file(int file);
int receive_blocks_to_printer();
// The serving machine's receiving streams: as above, but each header is
// awaited at most 180 ticks, and a sender that falls silent before a
// block's data ends the stream at once. kStreamSenderSilent when the
// requester fell silent (the request is then abandoned).
constexpr int kStreamSenderSilent = -3;
int serve_blocks_to_file(int file);
int serve_blocks_to_printer();
// Bytes of the accepted blocks of the last receiving stream.
uint32_t stream_received_total();
// The checked streams (protocol/checked_streams.h) tell theirs.
void set_stream_received_total(uint32_t total);
// No stream received yet (total 0).
void reset_block_streams();

// Sender of a copied file, after its stream: end-of-data marker, the
// receiver's line, the date and time, the receiver's second line, close.
// The marker goes again while no answer comes (five tries in about 180
// ticks); each line is its two bytes, a flipped bit in them tolerated.
// -1 when the receiver fell silent (the file is closed all the same).
int finish_sent_file(int file);
// The end-of-data marker alone, sent again while no answer comes: the first
// byte of the answer, or -1 when none came (the receiver fell silent).
int send_end_of_data_marker();
// Receiver of a copied file, after its stream: line, date and time, line,
// close, and, given the file's path, its read-only attribute cleared.
// -1 when the date and time did not come within 180 ticks a byte.
int finish_received_file(int file, const char* path = nullptr);

// The 4-byte date-and-time buffer that a received file's time passes
// through: time word, date word. Start-up takes it once for the run; null
// until then (a module that runs without start-up uses one of its own).
extern uint16_t* date_time_buffer;

// Six bytes: seconds/2, minutes, hours, day, month, years since 1980.
void send_file_time(int file);
// -1 (and nothing set) when a byte did not come within 180 ticks.
int receive_file_time(int file);
void copy_file_time(int source, int target);
