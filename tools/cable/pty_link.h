// One end of the cable: a pseudo-terminal whose slave is reached through a
// symbolic link at the path the user gave.
#pragma once

#include <string>

struct PtyLink {
    int master = -1;      // the cable's side: bytes the program sent, bytes for it
    int slave = -1;       // kept open: the line stays up between programs, and
                          // its settings and flow are read and held here
    std::string path;     // the link
    std::string device;   // /dev/pts/N
};

// Makes the pseudo-terminal (raw, 9,600 bit/s) and the link at path. A link
// already at path is replaced; any other file there is left alone and is an
// error. 0, or -1 with a reason in error.
int open_link(const std::string& path, PtyLink& link, bool read_count, std::string& error);
// Removes the link (when it still leads to this cable) and closes the
// pseudo-terminal.
void close_link(PtyLink& link);
