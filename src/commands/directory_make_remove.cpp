// Placeholder until the commands arrive.
#include "commands/directory_commands.h"

void make_dir_local() {}
void make_dir_remote() {}
void remove_dir_local() {}
void remove_dir_remote() {}
