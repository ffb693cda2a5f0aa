// The fuzz targets: one input each, run on a fresh test machine. A target
// returns normally when the program came through; it reports and ends the
// process when the program wedged or broke a rule (sanitizers report
// memory and undefined-behaviour faults on their own).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The input is what the requesting machine sends to the idle server. Once
// it has ended and the server is idle again (a tree request still waiting
// for its drive letter gets the Esc that cancels it), a fresh batch with
// an erase request must be answered at once, byte for byte, and leave the
// machine at its main menu with no file open.
void request_server_one_input(const uint8_t* data, size_t size);

// The first byte picks the listing (even: a file listing after its BEL;
// odd: a tree listing, its BEL put in front), and for a tree listing
// whether the probe went out just before the request (bit 1; bit 2: and
// went unanswered, so its answer may come late); the rest is what the
// serving machine sends. The receiver must come back within its time
// limits after the input ends, with a table of at most 1,000 entries whose
// texts all end inside their fields. Where the probe went out and the reply
// taught that the other machine is a peer of the design, the same reply
// behind a Zanthir's answer must give the same table and teach a Zanthir.
void listing_receiver_one_input(const uint8_t* data, size_t size);

// The first byte picks the history (block_expander_target.cpp), the next two
// the room (little-endian, up to 65,535 bytes); the rest is a compressed
// block from the other machine. The expander must take it or refuse it
// without touching a byte outside the input, the history and the room;
// what it takes must compress again and come back the same.
void block_expander_one_input(const uint8_t* data, size_t size);

// The two sides of the checked stream between two Zanthirs, against the
// other side as fuzz/checked_items.h reads an input (after its first
// byte). Each must come back within its limits after the input ends, at
// command speed, with a result it has.
// Receiver: the first byte picks this side's settings (bit 0 Sync, bits 1-2
// the divisor 1, 2, 4 or 6, bit 3 a kept part of the copy, bit 4 no codec).
// It writes only in order and within the size offered, and is done only
// with the whole file.
void checked_receiver_one_input(const uint8_t* data, size_t size);
// Sender: the first byte picks the file (bits 0-1: checked_sender_target.cpp)
// and this side's settings (bit 2 Sync, bit 3 no codec, bits 4-5 the
// divisor). It reads only inside its file, and is done only on a status
// that gives the whole file's length and CRC-32.
void checked_sender_one_input(const uint8_t* data, size_t size);

// The serving side's parser of a train (protocol/train.h): the first byte
// picks how the bytes come (bits 0-5: pieces of 1 to 64 bytes; bit 6: a
// first round cut halfway, then one from 0; bit 7: the train cut at three
// quarters), the rest is the train. Whatever the entry heads say, nothing
// outside the drive is touched, no file stays open, no temporary is left,
// and it never stores more than it was offered.
void train_sink_one_input(const uint8_t* data, size_t size);

}  // namespace fuzz
