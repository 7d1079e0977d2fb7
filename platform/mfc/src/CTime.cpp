/*
 * Keeps a moment as one time_t, m_time, and converts it from and to calendar fields, system
 * structures and text. Calendar fields come in as local time, while FILETIME and the current time
 * come in as UTC. Both Format methods end in FormatTm and differ only in the zone of the fields
 * they pass.
 */
#include "mfc/CTime.h"

#include <locale.h>

#include "win/WinTime.h"

namespace {

locale_t TimeClassicLocale()
{
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

CString FormatTm(const struct tm& fields, LPCSTR format)
{
    if (!format || !*format)
        return CString();
    char buffer[512];
    // A result that does not fit the buffer gives length 0 and so an empty string. The "C" locale
    // keeps month and day names in English.
    const size_t length = strftime_l(buffer, sizeof buffer, format, &fields, TimeClassicLocale());
    return CString(buffer, static_cast<int>(length));
}

}  // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    struct tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // A negative value lets mktime find out whether daylight saving applies.
    fields.tm_isdst = dst < 0 ? -1 : dst > 0;
    // mktime reads the fields as local time and carries excess over: month 13 becomes January of
    // the next year.
    m_time = mktime(&fields);
}

CTime::CTime(const SYSTEMTIME& time, int dst)
    : CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, dst)
{
}

CTime::CTime(const FILETIME& time, int)
{
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
    constexpr int64_t kStepsPerSecond = 10000000;
    const uint64_t steps = static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    // Drops the fraction of a second, then moves the origin: 116444736000000000 steps are
    // 11644473600 seconds and give 0.
    m_time = static_cast<time_t>(static_cast<int64_t>(steps / kStepsPerSecond) - kSecondsFrom1601To1970);
}

CTime CTime::GetCurrentTime()
{
    SYSTEMTIME now{};
    GetSystemTime(&now);
    struct tm fields {};
    fields.tm_year = now.wYear - 1900;
    fields.tm_mon = now.wMonth - 1;
    fields.tm_mday = now.wDay;
    fields.tm_hour = now.wHour;
    fields.tm_min = now.wMinute;
    fields.tm_sec = now.wSecond;
    // The fields are UTC, so timegm is needed; mktime would shift them by the local offset.
    return CTime(timegm(&fields));
}

struct tm CTime::Local() const
{
    struct tm fields {};
    localtime_r(&m_time, &fields);
    return fields;
}

struct tm* CTime::GetLocalTm(struct tm* out) const { return out ? localtime_r(&m_time, out) : nullptr; }

struct tm* CTime::GetGmtTm(struct tm* out) const { return out ? gmtime_r(&m_time, out) : nullptr; }

CString CTime::Format(LPCSTR format) const { return FormatTm(Local(), format); }

CString CTime::FormatGmt(LPCSTR format) const
{
    struct tm fields {};
    gmtime_r(&m_time, &fields);
    return FormatTm(fields, format);
}
