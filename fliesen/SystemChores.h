// Small dialog and system chores: number edits, point tests, clearing temporary files, choosing
// a bitmap file.
#pragma once

#include <string>

#include "win/WinTypes.h"

namespace fliesen {

// Parses a number as people type it here: the first comma is the decimal point, the rest must
// convert completely (C rules, whatever the locale). False, with FLT_MAX in `value`, for text
// that is not a number or overflows; an empty text fails and leaves `value` alone.
bool ParseNumberText(const std::string& text, float& value);
// read = false writes the value with two decimals into the window; read = true parses its text.
bool NumberEdit(HWND window, float& value, bool read);
bool PointInClient(HWND window, POINT point);
// Deletes every file (not folder) matching directory + pattern; the directory ends in a
// backslash. The process's current folder stays as it is. Answers the number deleted.
int DeleteFilesMatching(const std::string& directory, const std::string& pattern);
// The open-file dialog for a bitmap; true with the path (260 characters at most) in `buffer`.
bool ChooseBitmapFile(char* buffer, HWND owner);

}  // namespace fliesen
