// The four print commands of the main menu (items 5 to 8).
#pragma once

void print_local_to_remote();
void print_local_to_local();
void print_remote_to_local();
void print_remote_to_remote();
