// The C run time's new mode (1: malloc failures call the new-handler as operator new's do). The
// mode is recorded and answered; the C library here never calls the new-handler from malloc, so
// only operator new reports exhausted memory through it.
#pragma once

int _set_new_mode(int mode);  // answers the previous mode
int _query_new_mode();
