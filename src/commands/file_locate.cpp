// Placeholder until the commands arrive.
#include "commands/file_commands.h"

void locate_local() {}
void locate_remote() {}
