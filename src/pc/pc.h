// The virtual PC as the program sees it: I/O ports, the interrupt vector
// table, BIOS services and DOS services. This is the only header of the
// virtual PC that the program's own code includes.
//
// Every call may first deliver pending serial interrupts (one installed
// handler call per received byte) and refresh the terminal, exactly as a
// real PC would run its interrupts between instructions. A call that polls
// (key waiting, a port read, the tick count) and finds nothing new lets the
// virtual PC wait for the host instead of spinning.
#pragma once

#include <cstdint>

namespace pc {

// ---- Processor ----------------------------------------------------------

// A hardware interrupt handler installed in the vector table.
using InterruptHandler = void (*)();

// A vector table entry as the processor keeps it: offset word, segment word.
struct FarPointer {
    uint16_t offset;
    uint16_t segment;
};

uint8_t inb(uint16_t port);
void outb(uint16_t port, uint8_t value);

// Processor interrupt flag (CLI / STI).
void disable_interrupts();
void enable_interrupts();

// DOS get / set interrupt vector (INT 21h AH=35h / AH=25h).
FarPointer get_vector(uint8_t number);
void set_vector(uint8_t number, InterruptHandler handler);
// Direct writes into the vector table at 0000:number*4.
void write_vector_table(uint8_t number, FarPointer value);
FarPointer read_vector_table(uint8_t number);

// Words of memory, for the BIOS data area (segment 0x40).
uint16_t peek_word(uint16_t segment, uint16_t offset);

// ---- Serial port hardware -----------------------------------------------

// The 8259 interrupt controller: command port (end of interrupt) and mask.
constexpr uint16_t kPicCommand = 0x20;
constexpr uint16_t kPicMask = 0x21;

// 8250 UART registers, as offsets from the port's base address.
constexpr uint8_t kUartData = 0;             // receive / transmit / divisor low
constexpr uint8_t kUartInterruptEnable = 1;  // divisor high while the latch is open
constexpr uint8_t kUartInterruptId = 2;
constexpr uint8_t kUartLineControl = 3;
constexpr uint8_t kUartModemControl = 4;
constexpr uint8_t kUartLineStatus = 5;
constexpr uint8_t kUartModemStatus = 6;
constexpr uint8_t kUartScratch = 7;

constexpr uint8_t kUartDivisorLatch = 0x80;       // line control bit 7
constexpr uint8_t kUartOut2 = 0x08;               // modem control: interrupt line on
constexpr uint8_t kUartReceivedDataInterrupt = 0x01;  // interrupt enable bit 0
constexpr uint8_t kUartDataReady = 0x01;          // line status bit 0
constexpr uint8_t kUartTransmitEmpty = 0x20;      // line status bit 5
constexpr uint8_t kUartShiftEmpty = 0x40;         // line status bit 6
constexpr uint8_t kUartDeltaDsr = 0x02;           // modem status: DSR changed since the last read
constexpr uint8_t kUartDeltaDcd = 0x08;           // modem status: DCD changed since the last read
constexpr uint8_t kUartCts = 0x10;
constexpr uint8_t kUartDsr = 0x20;
constexpr uint8_t kUartDcd = 0x80;

// The host device behind serial port n (1..4) and, while it cannot be used,
// why: NUL-terminated in text, at most size - 1 characters; "" for a port
// with nothing behind it. Returns 0 while the port is usable, -1 otherwise.
int host_port_description(int port, char* text, int size);

// ---- BIOS ---------------------------------------------------------------

// INT 1Ah AH=00h: ticks since midnight (1,193,182 / 65,536 per second),
// back to 0 at midnight.
uint32_t bios_ticks();

// INT 16h AH=01h / AH=00h: key word = scan code << 8 | character.
bool bios_key_waiting();
uint16_t bios_read_key();  // waits for a key

// Key words of the keys the program names.
constexpr uint16_t kKeyUp = 0x4800;
constexpr uint16_t kKeyDown = 0x5000;
constexpr uint16_t kKeyLeft = 0x4B00;
constexpr uint16_t kKeyRight = 0x4D00;
constexpr uint16_t kKeyHome = 0x4700;
constexpr uint16_t kKeyEnd = 0x4F00;
constexpr uint16_t kKeyPgUp = 0x4900;
constexpr uint16_t kKeyPgDn = 0x5100;
constexpr uint16_t kKeyInsert = 0x5200;
constexpr uint16_t kKeyDelete = 0x5300;
constexpr uint16_t kKeyBackspace = 0x0E08;
constexpr uint16_t kKeyTab = 0x0F09;
constexpr uint16_t kKeyEnter = 0x1C0D;
constexpr uint16_t kKeyEsc = 0x011B;
constexpr uint16_t kKeySpace = 0x3920;
// F1..F10 are 0x3B00..0x4400.
constexpr uint16_t kKeyF1 = 0x3B00;

// INT 10h video services.
uint8_t video_get_mode();                               // AH=0Fh: 3 or 7
void video_set_cursor(uint8_t page, uint8_t row, uint8_t column);  // AH=02h
uint16_t video_get_cursor(uint8_t page);                // AH=03h: row << 8 | column
void video_set_cursor_shape(uint8_t start, uint8_t end);  // AH=01h
// AH=06h with AL=0: blanks the window (corners inclusive) in the attribute.
void video_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left,
                     uint8_t bottom, uint8_t right);
uint16_t video_read_cell(uint8_t page);                 // AH=08h: attribute << 8 | character
// AH=09h: count copies at the cursor, laid out to the right; cursor stays.
void video_write_cell(uint8_t page, uint8_t character, uint8_t attribute, uint16_t count);
void video_select_page(uint8_t page);                   // AH=05h
// Display memory of the monochrome adapter at B000:0000 (4096 bytes:
// character, attribute pairs, 80 x 25 of them). Only meaningful in mode 7.
uint8_t* mono_display_memory();
constexpr int kMonoMemorySize = 4096;

// INT 13h AH=04h: verify one sector on a BIOS drive (0, 1 floppies; 0x80 and
// up hard disks). Returns the status: 0 when the drive is ready.
uint8_t bios_disk_verify(uint8_t drive, uint8_t head, uint8_t track, uint8_t sector,
                         uint8_t count);

// INT 15h AH=86h: wait the given number of microseconds.
void bios_wait_us(uint32_t microseconds);

// PC speaker through timer channel 2.
void speaker_tone(uint32_t hertz);
void speaker_off();
void delay_ms(uint32_t milliseconds);

// ---- DOS ----------------------------------------------------------------

// DOS error codes; DOS calls return minus one of these on failure.
enum DosError : int {
    kDosInvalidFunction = 1,
    kDosFileNotFound = 2,
    kDosPathNotFound = 3,
    kDosTooManyOpenFiles = 4,
    kDosAccessDenied = 5,
    kDosInvalidHandle = 6,
    kDosInvalidAccess = 12,
    kDosInvalidDrive = 15,
    kDosCurrentDirectory = 16,
    kDosNoMoreFiles = 18,
};

enum DosAttribute : uint8_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrVolume = 0x08,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
};

enum DosOpenMode : uint8_t { kOpenRead = 0, kOpenWrite = 1, kOpenReadWrite = 2 };
enum DosSeek : uint8_t { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };

// The disk transfer area of a directory search (find first / find next).
struct FindData {
    uint8_t reserved[21];  // the search's own state
    uint8_t attribute;
    uint16_t time;
    uint16_t date;
    uint32_t size;
    char name[13];         // NUL-terminated 8.3 name
};

// Paths take "\" or "/" between their parts, an optional "L:" drive prefix,
// and at most 79 characters.
int dos_get_drive();                        // AH=19h: 0 = A:
int dos_set_drive(int drive);               // AH=0Eh: returns number of drives
// AH=47h: current directory of a drive (0 = default, 1 = A:, ...), without
// drive and leading backslash, into a buffer of at least 64 bytes.
int dos_get_directory(int drive, char* buffer);
int dos_change_directory(const char* path);  // AH=3Bh
int dos_make_directory(const char* path);    // AH=39h
int dos_remove_directory(const char* path);  // AH=3Ah
int dos_delete(const char* path);            // AH=41h; refused for a read-only file
int dos_create(const char* path, uint8_t attribute);  // AH=3Ch: handle; truncates
// A file written from a transfer goes under a temporary name beside its
// target and takes the target's place only once it is whole, so that the
// target stays as it was until then. The temporary belongs to its target's
// path; no directory search lists it and no path reaches it.
// AH=5Ah in spirit: creates the temporary of path (a handle open for reading
// and writing); refused as dos_create would refuse path (a directory or a
// read-only file of that name, no such directory), and while path already
// has a temporary.
int dos_create_temporary(const char* path);
// AH=56h in spirit: the temporary of path takes its place at once,
// replacing the file of that name (its handle is closed first if still
// open). Refused when a directory or a read-only file stands there by now;
// the temporary is then gone all the same.
int dos_rename_temporary(const char* path);
// Closes (if still open) and deletes the temporary of path; path stays as
// it was.
int dos_delete_temporary(const char* path);
// Kept files: what the program keeps of its own from one run to the next
// (the part of a copy that was cut, to go on with it), in a place of the
// host's outside every drive. No drive letter or path reaches a kept file,
// and a kept file's name reaches nothing else: it is one 8.3 name (no drive,
// no directory). A machine whose host keeps nothing refuses them all.
// A new kept file is written as a temporary of its name (a handle open for
// reading and writing), refused while the name has one, and takes the
// name only at dos_rename_kept, at once, replacing the kept file there.
int dos_create_kept(const char* name);
int dos_rename_kept(const char* name);
// Closes (if still open) and deletes the temporary of name; the kept file
// of that name stays as it was.
int dos_delete_kept_temporary(const char* name);
int dos_open_kept(const char* name, uint8_t mode);  // a handle, as dos_open
int dos_delete_kept(const char* name);
// The kept files, up to capacity of them (name, size, date and time): their
// count, or minus an error.
int dos_list_kept(FindData* found, int capacity);
int dos_open(const char* path, uint8_t mode);         // AH=3Dh: handle
int dos_close(int handle);                            // AH=3Eh
int dos_read(int handle, void* buffer, uint16_t count);         // AH=3Fh: bytes read
int dos_write(int handle, const void* buffer, uint16_t count);  // AH=40h: bytes written
int32_t dos_seek(int handle, int32_t offset, uint8_t whence);   // AH=42h: new position
int dos_get_file_time(int handle, uint16_t* time, uint16_t* date);  // AH=57h AL=0
int dos_set_file_time(int handle, uint16_t time, uint16_t date);    // AH=57h AL=1
int dos_get_attributes(const char* path);                        // AH=43h AL=0
int dos_set_attributes(const char* path, uint8_t attribute);     // AH=43h AL=1
int dos_find_first(const char* pattern, uint8_t attribute_mask, FindData* found);  // AH=4Eh
int dos_find_next(FindData* found);                              // AH=4Fh
void dos_printer_char(uint8_t character);                        // AH=05h
[[noreturn]] void dos_exit(int status);                          // AH=4Ch
// An end of the program asked from outside, held back while a received copy
// keeps what arrived: hold, look whether one came, then let it happen (the
// release does not return when one came).
void dos_hold_end();
bool dos_end_asked();
void dos_release_end();

}  // namespace pc
