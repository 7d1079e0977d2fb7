// Menu texts from the message server, and the map from window commands to their messages.
#pragma once

#include "win/WinTypes.h"

// Translates every item of the menu and its submenus, in place:
// - a submenu whose text is a positive number with a non-empty message takes the whole message;
// - a command takes the label of its message (CtkCommandMessageId) with the message's shortcut, or
//   when the message has none, the shortcut after the last tab of its current text;
// - separators, and commands without a message, keep their texts.
// Always true.
bool CtkTranslateMenu(HMENU menu);

// The message of a window command: the mapped one, else the command id itself.
int CtkCommandMessageId(int commandId);
// Maps the class library's standard commands (file, edit, recent files, tool bar, status bar,
// about, exit, full screen) to their messages. The process-wide map is empty until then.
void CtkRegisterCommandMessages();
// Empties the map again.
void CtkClearCommandMessages();
