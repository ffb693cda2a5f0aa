// The action and alert sounds in the operator's chosen sound style.
#pragma once

void action_sound();
void alert_sound();
