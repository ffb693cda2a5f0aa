// Erasing and locating files on either machine (items 15 to 18).
#pragma once

void erase_local();
void erase_remote();
void locate_local();
void locate_remote();
