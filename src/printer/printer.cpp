#include "printer/printer.h"

#include "pc/pc.h"

void printer_put_char(int character) { pc::dos_printer_char(static_cast<uint8_t>(character)); }
