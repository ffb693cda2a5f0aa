// File contents as streams of checksummed blocks, and the file's date and
// time on the link.
#pragma once

#include <cstdint>

#include "link/transfer_speed.h"

// The one block buffer shared by every stream, printing and local copies
// (one byte more for the 0 written after the last byte read).
extern uint8_t block_buffer[kBlockSize + 1];

int send_blocks_shown(int file, int attribute);
int send_blocks(int file);
void send_blocks_untimed(int file);
void receive_blocks_shown(int file, int attribute);
void receive_blocks_to_file(int file);
void receive_blocks_to_printer();

void finish_sent_file(int file);
void finish_received_file(int file);

void send_file_time(int file);
void receive_file_time(int file);
void copy_file_time(int source, int target);
