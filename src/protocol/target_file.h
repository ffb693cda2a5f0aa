// The target of a received or copied file: its content is written beside
// it under a temporary name, and takes the target's place only once it is
// whole and checked. Until then an existing target stays as it was, and a
// copy that fails leaves nothing behind.
#pragma once

// The handle to write the content to; -1 when the target cannot be
// created (a directory or a read-only file of that name, no such
// directory).
int open_target(const char* path);
// The content is whole: it replaces the target (the handle may be closed
// already). 0, or -1 when it could not (the content is then gone).
int commit_target(const char* path);
// The content is not whole: it goes, and the target stays as it was.
void abandon_target(const char* path);

// A requester that gave up a put's stream erases the target next, to remove
// the incomplete copy it expects there. The copy never took the target's
// place here, so that erase must leave the target alone: the server
// remembers the path until the next request, and the erase takes it.
void remember_given_up_target(const char* path);
// True once, when path is the one remembered (which is then forgotten).
bool take_given_up_target(const char* path);
void forget_given_up_target();
