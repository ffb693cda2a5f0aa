/*
 * Plays speaker effects for actions and alerts, picked by sound_style; a style other than beep or
 * effects is silent. A tone is left on when its time is up, so each effect ends by switching the
 * speaker off. In the effects style alerts take turns through three effects, with alert_effect
 * holding the place between calls.
 */
#include "screen/sounds.h"

#include "pc/pc.h"

namespace {

int16_t sound_style = kSoundBeep;

// Which alert effect plays next; it runs on for the whole program.
int16_t alert_effect = 0;

void tone_for(uint32_t hertz, uint32_t milliseconds) {
    pc::speaker_tone(hertz);
    pc::delay_ms(milliseconds);
}

void silence_for(uint32_t milliseconds) {
    pc::speaker_off();
    pc::delay_ms(milliseconds);
}

// Tones from first to last (inclusive) in steps of step hertz, which may be
// negative, each held for milliseconds.
void sweep(int first, int last, int step, uint32_t milliseconds) {
    // The sign of step picks the comparison, and step must not be zero or the loop could run for
    // ever. From 3500 down to 500 by -50 is 61 tones.
    for (int hertz = first; step > 0 ? hertz <= last : hertz >= last; hertz += step) {
        tone_for(static_cast<uint32_t>(hertz), milliseconds);
    }
}

void two_tone_alarm() {
    for (int i = 0; i < 3; ++i) {
        tone_for(250, 200);
        silence_for(50);
        tone_for(200, 500);
        silence_for(50);
    }
}

void falling_sweeps() {
    // Five sweeps of 61 tones at 3 ms each take about 0.9 seconds.
    for (int i = 0; i < 5; ++i) sweep(3500, 500, -50, 3);
    pc::speaker_off();
}

void down_and_up() {
    sweep(10000, 200, -50, 10);
    silence_for(50);
    sweep(200, 10000, 50, 10);
    pc::speaker_off();
}

}  // namespace

void set_sound_style(int16_t style) { sound_style = style; }

void reset_sounds() {
    sound_style = kSoundBeep;
    alert_effect = 0;
}

void action_sound() {
    switch (sound_style) {
    case kSoundBeep:
        tone_for(700, 5);
        pc::speaker_off();
        break;
    case kSoundEffects:
        sweep(1000, 3500, 100, 2);
        pc::speaker_off();
        break;
    default: break;
    }
}

void alert_sound() {
    switch (sound_style) {
    case kSoundBeep:
        tone_for(300, 100);
        pc::speaker_off();
        break;
    case kSoundEffects:
        switch (alert_effect) {
        case 0: two_tone_alarm(); break;
        case 1: falling_sweeps(); break;
        default: down_and_up(); break;
        }
        alert_effect = static_cast<int16_t>(alert_effect == 2 ? 0 : alert_effect + 1);
        break;
    default: break;
    }
}
