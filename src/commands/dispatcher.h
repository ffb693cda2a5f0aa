// Runs the command behind a main menu item.
#pragma once

void run_menu_item(int item);
