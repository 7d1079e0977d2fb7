// Profile (INI) files, read and written with the rules of the Windows profile functions.
//
// The files hold Windows-1252 text (the functions take and give UTF-8); lines are written with
// CR LF and read with CR LF or LF. A file name without a folder names a file of the suite's
// configuration folder (see win/WinRegistry.h), where Windows would look in its own folder.
// Every write reads the file afresh and replaces it atomically under a lock on the file, so that
// programs running side by side keep each other's changes.
//
// Reading: section and key names compare without regard to case and blanks around them; the first
// of two equal keys (or sections) counts; a value loses its surrounding blanks and one pair of
// matching quotes ('...' or "..."). Lines that are neither "[section]" nor "key=value" are skipped,
// and kept when the file is written. Writing refuses (ERROR_INVALID_PARAMETER) names and values
// that would not read back as written: line breaks anywhere, ']' in a section name, '=' in a key,
// a key starting with '[' or ';'.
#pragma once

#include "win/WinTypes.h"

// The value of a key, or of the default (trailing blanks removed) when the file, section or key is
// missing. A null key lists the section's keys, a null section every section, as names each ended
// by a zero with one more zero after the last. Returns the characters copied without the final
// zero; a value cut to the buffer returns size - 1, a cut list size - 2 (it still ends in two zeros).
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
// The value read as a decimal integer (sign allowed, reading stops at the first other character);
// the default when the key is missing or empty.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// The section's entries as "key=value" texts in the list form above.
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName);

// Sets a key, creating the file and the section when missing. A null value deletes the key, a null
// key the whole section. All three null flushes: writing through leaves nothing to write, but the
// parse kept for reading the file is let go (every file's with a null file name).
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// Replaces the section's entries by the "key=value" texts of a zero-separated list ended by two
// zeros, creating the section when missing; a null list deletes the section.
BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR entries, LPCSTR fileName);
