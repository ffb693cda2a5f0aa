// Placeholder until the commands arrive.
#include "commands/file_commands.h"

void erase_local() {}
void erase_remote() {}
