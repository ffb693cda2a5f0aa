// The main menu: the home screen with its 21 items and moving bar.
#pragma once

#include <cstdint>

constexpr int kMenuItems = 21;
extern int16_t current_item;

void draw_main_screen();
void menu_step();
void select_item(int item);
void draw_port_caption();
// The bar on item 1.
void reset_main_menu();
