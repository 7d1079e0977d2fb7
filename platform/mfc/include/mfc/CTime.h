// A moment in whole seconds since 1970-01-01 UTC; its fields are those of the local time zone.
#pragma once

#include <cstdint>
#include <ctime>

#include "mfc/CString.h"

class CTimeSpan {
public:
    CTimeSpan() = default;
    explicit CTimeSpan(int64_t seconds) : m_seconds(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_seconds(((static_cast<int64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds)
    {
    }

    LONG GetDays() const { return static_cast<LONG>(m_seconds / 86400); }
    LONG GetTotalHours() const { return static_cast<LONG>(m_seconds / 3600); }
    int GetHours() const { return static_cast<int>(m_seconds / 3600 % 24); }
    LONG GetTotalMinutes() const { return static_cast<LONG>(m_seconds / 60); }
    int GetMinutes() const { return static_cast<int>(m_seconds / 60 % 60); }
    int64_t GetTotalSeconds() const { return m_seconds; }
    int GetSeconds() const { return static_cast<int>(m_seconds % 60); }

    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_seconds + other.m_seconds); }
    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_seconds - other.m_seconds); }
    bool operator==(CTimeSpan other) const { return m_seconds == other.m_seconds; }
    bool operator<(CTimeSpan other) const { return m_seconds < other.m_seconds; }

private:
    int64_t m_seconds = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(time_t time) : m_time(time) {}
    // Local time; daylight saving time as the zone has it when dst is -1.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    CTime(const SYSTEMTIME& time, int dst = -1);
    // A file time (100-nanosecond steps since 1601-01-01 UTC), to the second below.
    CTime(const FILETIME& time, int dst = -1);

    // Now, in whole seconds, from the calendar time (GetSystemTime, which tests can fix with
    // win::SetCalendarTimeOverride).
    static CTime GetCurrentTime();

    time_t GetTime() const { return m_time; }
    int GetYear() const { return Local().tm_year + 1900; }
    int GetMonth() const { return Local().tm_mon + 1; }
    int GetDay() const { return Local().tm_mday; }
    int GetHour() const { return Local().tm_hour; }
    int GetMinute() const { return Local().tm_min; }
    int GetSecond() const { return Local().tm_sec; }
    int GetDayOfWeek() const { return Local().tm_wday + 1; }  // 1 = Sunday
    struct tm* GetLocalTm(struct tm* out) const;
    struct tm* GetGmtTm(struct tm* out) const;

    // strftime formats, with the "C" locale's names whatever locale the program set.
    CString Format(LPCSTR format) const;
    CString FormatGmt(LPCSTR format) const;

    CTimeSpan operator-(CTime other) const { return CTimeSpan(static_cast<int64_t>(m_time - other.m_time)); }
    CTime operator+(CTimeSpan span) const { return CTime(m_time + static_cast<time_t>(span.GetTotalSeconds())); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - static_cast<time_t>(span.GetTotalSeconds())); }
    bool operator==(CTime other) const { return m_time == other.m_time; }
    bool operator!=(CTime other) const { return m_time != other.m_time; }
    bool operator<(CTime other) const { return m_time < other.m_time; }
    bool operator>(CTime other) const { return m_time > other.m_time; }
    bool operator<=(CTime other) const { return m_time <= other.m_time; }
    bool operator>=(CTime other) const { return m_time >= other.m_time; }

private:
    struct tm Local() const;
    time_t m_time = 0;
};
