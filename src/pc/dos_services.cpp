// Placeholder DOS entry points until the DOS model lands: every call fails.
#include "pc/machine.h"
#include "pc/pc.h"

namespace pc {

int dos_get_drive() { return 2; }
int dos_set_drive(int) { return 26; }
int dos_get_directory(int, char* buffer) { buffer[0] = 0; return 0; }
int dos_change_directory(const char*) { return -kDosPathNotFound; }
int dos_make_directory(const char*) { return -kDosAccessDenied; }
int dos_remove_directory(const char*) { return -kDosAccessDenied; }
int dos_delete(const char*) { return -kDosFileNotFound; }
int dos_create(const char*, uint8_t) { return -kDosAccessDenied; }
int dos_open(const char*, uint8_t) { return -kDosFileNotFound; }
int dos_close(int) { return -kDosInvalidHandle; }
int dos_read(int, void*, uint16_t) { return -kDosInvalidHandle; }
int dos_write(int, const void*, uint16_t) { return -kDosInvalidHandle; }
int32_t dos_seek(int, int32_t, uint8_t) { return -kDosInvalidHandle; }
int dos_get_file_time(int, uint16_t*, uint16_t*) { return -kDosInvalidHandle; }
int dos_set_file_time(int, uint16_t, uint16_t) { return -kDosInvalidHandle; }
int dos_get_attributes(const char*) { return -kDosFileNotFound; }
int dos_set_attributes(const char*, uint8_t) { return -kDosFileNotFound; }
int dos_find_first(const char*, uint8_t, FindData*) { return -kDosNoMoreFiles; }
int dos_find_next(FindData*) { return -kDosNoMoreFiles; }
void dos_printer_char(uint8_t c) {
    if (machine().printer()) machine().printer()->put(c);
}
void dos_exit(int status) { machine().exit(status); }
uint8_t bios_disk_verify(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) { return 0x80; }

}  // namespace pc
