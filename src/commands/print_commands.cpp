// Placeholder until the commands arrive.
#include "commands/print_commands.h"

void print_local_to_remote() {}
void print_local_to_local() {}
void print_remote_to_local() {}
void print_remote_to_remote() {}
