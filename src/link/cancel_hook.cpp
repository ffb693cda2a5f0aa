#include "link/cancel_hook.h"

namespace {

class NeverCancel final : public TransferCancel {};

NeverCancel g_never;
TransferCancel* g_cancel = &g_never;

}  // namespace

int transfer_cancel_check() { return g_cancel->check(); }

void transfer_cancel_reset() { g_cancel->reset(); }

void install_transfer_cancel(TransferCancel* cancel) { g_cancel = cancel != nullptr ? cancel : &g_never; }
