// The progress texts of the local side's transfer window: the state at
// row 15, column 25, and the running total at row 13, column 43.
#pragma once

#include <cstdint>

// No progress display (the remote side's streams).
constexpr int kNoProgress = -1;

constexpr const char* kSendingData = "Sending Data      ";
constexpr const char* kReceivingData = "Receiving Data     ";
constexpr const char* kWaitingForRemote = "Waiting for Remote";
constexpr const char* kSenderError = "   - ERROR -      ";
constexpr const char* kReceiverError = "   - ERROR -       ";

void show_state(int attribute, const char* text);
// The total in decimal followed by " bytes".
void show_total(int attribute, uint32_t total);
