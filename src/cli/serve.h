// zanthir serve: the request server with nobody at the keyboard. The
// program starts as the full-screen one does (settings, port, the screens
// drawn where nobody sees them), then only serves requests; the other
// machine's quit request ends it with status 0.
#pragma once

// quiet: no log line for each served request.
[[noreturn]] void serve_main(bool quiet);
