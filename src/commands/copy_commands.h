// The four copy commands of the main menu (items 1 to 4).
#pragma once

void copy_local_to_remote();
void copy_local_to_local();
void copy_remote_to_local();
void copy_remote_to_remote();
