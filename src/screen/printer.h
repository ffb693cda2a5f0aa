// One character to the standard printer.
#pragma once

void printer_put_char(int character);
