/*
 * note_block_verdict sets the flag that sending_method reads, so a block's verdict must be noted
 * before the next block's method is asked for.
 */
#include "protocol/line_evidence.h"

#include "link/link_settings.h"

namespace {

bool g_suspect = false;
uint32_t g_clean_bytes = 0;  // accepted Sync data since the last rejection

}  // namespace

int16_t sending_method() {
    return g_suspect ? kMethodSync : transfer_method();
}

void note_block_verdict(int length, int16_t method, bool accepted) {
    if (!accepted) {
        g_suspect = true;
        g_clean_bytes = 0;
        return;
    }
    // A block accepted with another method leaves the clean count unchanged.
    if (!g_suspect || method != kMethodSync) return;
    g_clean_bytes += static_cast<uint32_t>(length);
    if (g_clean_bytes >= kCleanBytesToTrustTheLine) reset_line_evidence();
}

void reset_line_evidence() {
    g_suspect = false;
    g_clean_bytes = 0;
}
