// The user's locale and identity: dates and times written as the user's locale writes them, and
// the names of the user and of the computer.
//
// The locale is the one the environment gives for dates and times (LC_ALL, LC_TIME, LANG), the
// "C" locale when that one is not installed. Without a date or time, the calls format the current
// local time (GetLocalTime, whose clock tests can fix with win::SetCalendarTimeOverride).
#pragma once

#include "win/WinTypes.h"

using LCID = DWORD;
constexpr LCID LOCALE_INVARIANT = 0x007F;  // the "C" locale's names and formats
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;  // the user's locale too: one locale per process here

constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr DWORD DATE_SHORTDATE = 0x1;
constexpr DWORD DATE_LONGDATE = 0x2;
constexpr DWORD TIME_NOMINUTESORSECONDS = 0x1;
constexpr DWORD TIME_NOSECONDS = 0x2;
constexpr DWORD TIME_NOTIMEMARKER = 0x4;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x8;

// Formats a date by a picture ("d", "dd", "ddd", "dddd"; "M" to "MMMM"; "y", "yy", "yyyy"; "g"
// the era; text in single quotes, '' for a quote; other characters as they are), or without one
// by the locale's short or long date. size 0 asks for the length needed; results count the
// terminating zero, 0 means failure (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER for a bad
// date or locale, ERROR_INVALID_FLAGS). Other locales than the three above are refused.
int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR buffer, int size);
// The same for times: "h"/"hh" 12-hour, "H"/"HH" 24-hour, "m"/"mm", "s"/"ss", "t"/"tt" the
// locale's AM/PM marker; the flags leave out parts together with the separator before them.
int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR buffer, int size);

// The account's login name. *size holds the buffer's size and receives the length with the zero;
// when the buffer is too small, FALSE with ERROR_INSUFFICIENT_BUFFER and the size needed.
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);

constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
// The host name up to its first '.', upper-case, at most 15 characters, as Windows names
// computers. *size receives the length without the zero; when the buffer is too small, FALSE with
// ERROR_BUFFER_OVERFLOW and the size needed with the zero.
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);
