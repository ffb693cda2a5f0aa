// Placeholder until the commands arrive.
#include "commands/copy_commands.h"

void copy_local_to_remote() {}
void copy_local_to_local() {}
void copy_remote_to_local() {}
void copy_remote_to_remote() {}
