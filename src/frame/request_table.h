// The request server's letter table, whole: protocol/'s own letters and
// those of the folders above it.
#pragma once

void install_request_handlers();
