// The built-in English message table: every text the program shows, by message id, for when no
// message file replaces it.
#pragma once

#include <string>

// The table has the texts every message file holds, and a few the program gained after message
// files were made for it, which a file may lack.

// Adds every text of the table to the message server, replacing what it held for the same ids.
void RegisterDefaultMessages();
// True when the message server holds a text (an empty one counts) for every id a message file
// holds; the later ones aside.
bool IsMessageTableComplete();
// Adds the built-in text of each later id the message server has no text for.
void AddMissingLaterMessages();
// The built-in text of the id, or null when the table has none.
const char* GetDefaultMessage(int id);
// The whole table in the message file's format ("<id> <text>" a line, line breaks as "\\n"),
// without the id `skip` (0: none).
std::string DefaultMessageFileText(int skip = 0);
