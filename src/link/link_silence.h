// Whether the other machine has fallen silent during the command (or the
// served request) that runs now: a wait with a time limit of kSilenceTicks
// ran out. From then on the command is only tidying up, so the waits that
// otherwise last until a byte comes (link_receive_byte) end after
// kSilenceTicks too, and the command ends at the main menu.
#pragma once

// A time limit this long that runs out means the other machine has gone
// (the limit of link_wait_control, about 9.9 seconds).
constexpr int kSilenceTicks = 180;

// A wait of kSilenceTicks ran out. Keys typed while the machine waited on
// the link without looking at the keyboard are dropped: they were typed at
// a screen that said it was waiting, and are meant for none that follows.
void note_link_silence();
bool link_fell_silent();
// The operator has been told that the other machine is not connected.
void note_link_silence_told();
bool link_silence_told();
// A command starts from the main menu, or a request arrives: the other
// machine is taken to be there again.
void forget_link_silence();
// Drops every key waiting in the keyboard buffer.
void drop_typed_keys();
