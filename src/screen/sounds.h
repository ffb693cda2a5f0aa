// The action and alert sounds in the operator's chosen sound style.
#pragma once

#include <cstdint>

enum SoundStyle : int16_t { kSoundNone = 0, kSoundBeep = 1, kSoundEffects = 2 };

void action_sound();
void alert_sound();

// The style the sounds play in, as the settings give it (any other value
// plays nothing).
void set_sound_style(int16_t style);
// Beep, and the alert effects from their first.
void reset_sounds();
