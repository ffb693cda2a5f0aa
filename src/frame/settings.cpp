// The options record and its 32-byte settings file: six little-endian
// 16-bit fields, then the text "ZANTHIR Set Up Data" and its NUL.
#include "frame/settings.h"

#include <cstring>

#include "pc/pc.h"

Settings settings = kDefaultSettings;

namespace {

constexpr int kFieldCount = 6;
constexpr int kFieldBytes = kFieldCount * 2;
constexpr char kSettingsText[] = "ZANTHIR Set Up Data";
constexpr int kSettingsTextBytes = sizeof kSettingsText;  // with its NUL
constexpr int kSettingsFileBytes = kFieldBytes + kSettingsTextBytes;
static_assert(kSettingsFileBytes == 32);

// The fields in the order of the file.
int16_t* field(Settings& s, int i) {
    int16_t* const fields[kFieldCount] = {&s.port_mode,       &s.port,  &s.transfer_divisor,
                                          &s.transfer_method, &s.sound, &s.window_style};
    return fields[i];
}

void encode_fields(Settings& s, uint8_t* out) {
    for (int i = 0; i < kFieldCount; ++i) {
        const auto value = static_cast<uint16_t>(*field(s, i));
        out[2 * i] = static_cast<uint8_t>(value & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
}

void decode_fields(const uint8_t* in, Settings& s) {
    for (int i = 0; i < kFieldCount; ++i) {
        *field(s, i) = static_cast<int16_t>(static_cast<uint16_t>(in[2 * i] | in[2 * i + 1] << 8));
    }
}

bool divisor_known(int16_t divisor) { return transfer_speed_text(divisor) != nullptr; }

bool style_known(int16_t style) { return style >= 0 && style <= 2; }

// A field read from the file outside its values takes its default; the
// other fields keep what the file gave.
void replace_unknown_values(Settings& s) {
    if (s.port_mode != kPortAutomatic && s.port_mode != kPortManual) s.port_mode = kDefaultSettings.port_mode;
    if (s.port < 1 || s.port > 4) s.port = kDefaultSettings.port;
    if (!divisor_known(s.transfer_divisor)) s.transfer_divisor = kDefaultSettings.transfer_divisor;
    if (s.transfer_method != kMethodNoSync && s.transfer_method != kMethodSync) {
        s.transfer_method = kDefaultSettings.transfer_method;
    }
    if (!style_known(s.sound)) s.sound = kDefaultSettings.sound;
    if (!style_known(s.window_style)) s.window_style = kDefaultSettings.window_style;
}

}  // namespace

// Only the first 12 bytes are read; a file that ends early leaves the bytes
// it does not reach as they were.
void load_settings() {
    const int handle = pc::dos_open(kSettingsFileName, pc::kOpenRead);
    if (handle < 0) {
        hand_down_settings();
        return;
    }
    uint8_t image[kFieldBytes];
    encode_fields(settings, image);
    uint8_t read_bytes[kFieldBytes];
    const int count = pc::dos_read(handle, read_bytes, kFieldBytes);
    pc::dos_close(handle);
    if (count > 0) std::memcpy(image, read_bytes, static_cast<size_t>(count < kFieldBytes ? count : kFieldBytes));
    decode_fields(image, settings);
    replace_unknown_values(settings);
    hand_down_settings();
}

void hand_down_settings() {
    set_link_port(settings.port);
    set_transfer_settings(settings.transfer_divisor, settings.transfer_method);
    set_sound_style(settings.sound);
    set_window_style(settings.window_style);
}

void reset_settings() {
    settings = kDefaultSettings;
    hand_down_settings();
}

void save_settings() {
    const int handle = pc::dos_create(kSettingsFileName, 0);
    if (handle < 0) return;
    uint8_t image[kSettingsFileBytes];
    encode_fields(settings, image);
    std::memcpy(image + kFieldBytes, kSettingsText, kSettingsTextBytes);
    pc::dos_write(handle, image, kSettingsFileBytes);
    pc::dos_close(handle);
}
