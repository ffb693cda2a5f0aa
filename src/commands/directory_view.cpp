// Placeholder until the commands arrive.
#include "commands/directory_commands.h"

void directory_local() {}
void directory_remote() {}
int fetch_remote_tree(const char*) { return -1; }
