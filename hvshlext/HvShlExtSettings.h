// The two per-user settings of the shell extension, kept under HKEY_CURRENT_USER
// "Software\Ternwick\Shell Extensions" as REG_DWORD values:
//   ShowPreviews    non-zero: icons show the file's own picture; 0: the class's fixed icon
//                   (thumbnails always show the file's picture);
//   ShowDesignMode  non-zero: a project's furnishing view (picture2) comes before its
//                   construction view (picture1); 0: the other way round.
// Both default to 1. Each is cached for the whole process: the registry is read at most once after
// its key could be opened, so changes made by another process show only once the module is loaded
// again. The setters update the cache at once.
#pragma once

#include "win/WinTypes.h"

DWORD HvShlExtGetShowPreviews();
DWORD HvShlExtGetShowDesignMode();
// The cache takes the value even when the key cannot be written.
void HvShlExtSetShowPreviews(DWORD value);
void HvShlExtSetShowDesignMode(DWORD value);

// Tells the user that the change shows only on files not yet displayed, then tells the shell that
// file associations changed.
void HvShlExtShowRestartNote(HWND owner);
