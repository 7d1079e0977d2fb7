/*
 * Checks date and time formatting against the text, lengths and error codes that Windows callers
 * expect, and compares the user and computer names with what the host system itself reports.
 * Moment builds an input, Date or Time formats it and strips the terminating zero, and the test
 * compares the text. The fixture sets LC_ALL before each of its tests, so English day and month
 * names can be expected. Calls that should fail go straight to the formatting functions, because
 * Date and Time report a test failure when the returned length is zero.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <string>

#include "win/testing/ScopedEnvironment.h"
#include "win/WinError.h"
#include "win/WinLocale.h"
#include "win/WinTime.h"

namespace {

// Performs no range check, so tests can pass 29 February 2023, month 13 or hour 24 to provoke
// errors. The day of week is fixed at Saturday, while 5 March 2024 is a Tuesday, so a formatted
// "Tuesday" shows that the field was not used.
SYSTEMTIME Moment(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0)
{
    SYSTEMTIME moment{};
    moment.wYear = year;
    moment.wMonth = month;
    moment.wDay = day;
    moment.wHour = hour;
    moment.wMinute = minute;
    moment.wSecond = second;
    moment.wDayOfWeek = 6;  // wrong on purpose: the calls work it out themselves
    return moment;
}

// The returned length counts the terminating zero: "5/3/24" gives 7, and 6 characters are kept. A
// zero length fails the test and yields an empty string instead of subtracting below zero. A null
// date asks for today, a null picture for the locale's format.
std::string Date(const SYSTEMTIME* date, const char* picture, DWORD flags = 0)
{
    char buffer[128];
    const int length = GetDateFormatA(LOCALE_USER_DEFAULT, flags, date, picture, buffer, sizeof buffer);
    EXPECT_GT(length, 0) << (picture ? picture : "locale's format");
    return length > 0 ? std::string(buffer, static_cast<size_t>(length - 1)) : std::string();
}

// Works as Date does, but takes the moment by reference, so a test for the current time has to
// call GetTimeFormatA itself.
std::string Time(const SYSTEMTIME& time, const char* picture, DWORD flags = 0)
{
    char buffer[128];
    const int length = GetTimeFormatA(LOCALE_USER_DEFAULT, flags, &time, picture, buffer, sizeof buffer);
    EXPECT_GT(length, 0) << (picture ? picture : "locale's format");
    return length > 0 ? std::string(buffer, static_cast<size_t>(length - 1)) : std::string();
}

class WinLocale : public testing::Test {
protected:
    void SetUp() override { m_environment.Set("LC_ALL", "C.UTF-8"); }  // the one locale every machine has
    win::testing::ScopedEnvironment m_environment;
};

TEST_F(WinLocale, DatePicturesFollowWindows)
{
    const SYSTEMTIME tuesday = Moment(2024, 3, 5);
    // A year ending in 05 tells the pictures apart: "y" gives 5 and "yy" gives 05, while 2024
    // would give 24 for both.
    const SYSTEMTIME earlyYear = Moment(2005, 11, 20);
    struct Case {
        const SYSTEMTIME* date;
        const char* picture;
        std::string expected;
    };
    // A doubled quote stands for one apostrophe, both outside quoted text, as in ''yy, and inside
    // it, as in 'd''hiver'.
    const Case cases[] = {
        {&tuesday, "d/M/yy", "5/3/24"},
        {&tuesday, "dd.MM.yyyy", "05.03.2024"},
        {&tuesday, "dddd d MMMM yyyy", "Tuesday 5 March 2024"},
        {&tuesday, "ddd, MMM d ''yy", "Tue, Mar 5 '24"},
        {&tuesday, "'Le' d 'd''hiver'", "Le 5 d'hiver"},
        {&tuesday, "yyyy-MM-dd'T' g", "2024-03-05T A.D."},
        {&earlyYear, "y yy yyyy", "5 05 2005"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Date(c.date, c.picture), c.expected) << c.picture;
}

TEST_F(WinLocale, DefaultDatesAndTimesComeFromTheUsersLocale)
{
    const SYSTEMTIME moment = Moment(2024, 3, 5, 14, 7, 9);
    // The C locale writes "%m/%d/%y" and "%H:%M:%S", as strftime does.
    char expected[64];
    std::tm parts{};
    // std::tm counts years from 1900 and months from zero, so 2024 is 124 and March is 2.
    parts.tm_year = 124, parts.tm_mon = 2, parts.tm_mday = 5, parts.tm_hour = 14, parts.tm_min = 7, parts.tm_sec = 9;
    std::strftime(expected, sizeof expected, "%x", &parts);
    EXPECT_EQ(Date(&moment, nullptr, DATE_SHORTDATE), expected);
    EXPECT_EQ(Date(&moment, nullptr), expected) << "short date when no kind is asked";
    std::strftime(expected, sizeof expected, "%X", &parts);
    EXPECT_EQ(Time(moment, nullptr), expected);
    EXPECT_EQ(Date(&moment, nullptr, DATE_LONGDATE), "Tuesday, March 5, 2024");

    // Without a date: today, by the calendar clock that tests can fix.
    m_environment.Set("TZ", "UTC");
    // Makes the C library take up the TZ value just set; a zone read earlier could otherwise shift
    // the expected 14:07:09.
    tzset();
    // The override is in nanoseconds. The 64-bit operand comes first because the product would
    // overflow an int.
    win::SetCalendarTimeOverride(int64_t{1709647629} * 1000000000);  // 2024-03-05 14:07:09 UTC
    EXPECT_EQ(Date(nullptr, "yyyy-MM-dd"), "2024-03-05");
    char buffer[32];
    EXPECT_GT(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, "HH:mm:ss", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "14:07:09");
    // Failed EXPECT checks do not leave the test, so the fixed time is removed even after a
    // mismatch.
    win::SetCalendarTimeOverride(std::nullopt);
}

TEST_F(WinLocale, TimePicturesAndFlagsFollowWindows)
{
    const SYSTEMTIME afternoon = Moment(2024, 3, 5, 14, 7, 9);
    const SYSTEMTIME midnight = Moment(2024, 3, 5, 0, 0, 5);
    struct Case {
        const SYSTEMTIME* time;
        const char* picture;
        DWORD flags;
        std::string expected;
    };
    // Leaving out a part also drops the separator next to it: "HH:mm:ss" without seconds is
    // "14:07", and "tt h:mm" without the marker has no leading blank. Forcing 24 hours turns h
    // into 14 but keeps a marker that the picture asks for. Hour 0 shows as 12 AM.
    const Case cases[] = {
        {&afternoon, "HH:mm:ss", 0, "14:07:09"},
        {&afternoon, "h:m:s tt", 0, "2:7:9 PM"},
        {&afternoon, "hh 'h' mm t", 0, "02 h 07 P"},
        {&midnight, "h tt", 0, "12 AM"},
        {&afternoon, "HH:mm:ss", TIME_NOSECONDS, "14:07"},
        {&afternoon, "HH:mm:ss", TIME_NOMINUTESORSECONDS, "14"},
        {&afternoon, "h:mm tt", TIME_NOTIMEMARKER, "2:07"},
        {&afternoon, "tt h:mm", TIME_NOTIMEMARKER, "2:07"},
        {&afternoon, "h:mm tt", TIME_FORCE24HOURFORMAT, "14:07 PM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Time(*c.time, c.picture, c.flags), c.expected) << c.picture << " flags " << c.flags;
}

TEST_F(WinLocale, BuffersSizesAndBadInputGiveWindowsResults)
{
    const SYSTEMTIME moment = Moment(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &moment, "dd.MM.yyyy", nullptr, 0), 11) << "size asked";
    // "05.03.2024" needs 11 bytes with its zero, so 10 is one too few. The # fill shows that a
    // refused call leaves the buffer untouched.
    char small[10];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &moment, "dd.MM.yyyy", small, sizeof small), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small, sizeof small), std::string(10, '#'));

    // Large enough for these pictures, so the errors below come from the input and not from the
    // size.
    char buffer[64];
    struct Case {
        SYSTEMTIME moment;
        DWORD flags;
        const char* picture;
        LCID locale;
        DWORD error;
    };
    const Case dateCases[] = {
        {Moment(2023, 2, 29), 0, "d", LOCALE_USER_DEFAULT, ERROR_INVALID_PARAMETER},  // no 29 February in 2023
        {Moment(2024, 13, 1), 0, "d", LOCALE_USER_DEFAULT, ERROR_INVALID_PARAMETER},
        {moment, DATE_SHORTDATE, "d", LOCALE_USER_DEFAULT, ERROR_INVALID_FLAGS},  // a picture and a kind
        {moment, DATE_SHORTDATE | DATE_LONGDATE, nullptr, LOCALE_USER_DEFAULT, ERROR_INVALID_FLAGS},
        {moment, 0, "d", 0x040C, ERROR_INVALID_PARAMETER},  // a named locale
    };
    for (const Case& c : dateCases) {
        EXPECT_EQ(GetDateFormatA(c.locale, c.flags, &c.moment, c.picture, buffer, sizeof buffer), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // The counterpart of the refused 29 February 2023: the day exists in 2024, and "29" with its
    // zero makes 3.
    const SYSTEMTIME leapDay = Moment(2024, 2, 29);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &leapDay, "d", buffer, sizeof buffer), 3);
    const SYSTEMTIME hour24 = Moment(2024, 3, 5, 24);
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &hour24, "H", buffer, sizeof buffer), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// The two calls count differently. On success GetUserNameA includes the terminating zero in the
// size and GetComputerNameA leaves it out; when the buffer is too small, both report the size with
// the zero. Their error codes for that case differ as well.
TEST(WinIdentity, UserAndComputerNames)
{
    passwd* account = getpwuid(geteuid());
    ASSERT_NE(account, nullptr);
    char user[256];
    DWORD size = sizeof user;
    ASSERT_TRUE(GetUserNameA(user, &size));
    EXPECT_STREQ(user, account->pw_name);
    EXPECT_EQ(size, std::strlen(user) + 1);
    // One byte holds just the terminating zero, so the call must fail and put the needed size
    // here.
    size = 1;
    EXPECT_FALSE(GetUserNameA(user, &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, std::strlen(account->pw_name) + 1);

    char computer[MAX_COMPUTERNAME_LENGTH + 1];
    size = sizeof computer;
    ASSERT_TRUE(GetComputerNameA(computer, &size));
    EXPECT_EQ(size, std::strlen(computer));
    EXPECT_GT(size, 0u);
    for (const char* c = computer; *c; ++c)
        EXPECT_FALSE(std::islower(static_cast<unsigned char>(*c))) << computer;
    // The zero fill and the size reduced by one keep the name terminated even if gethostname cuts
    // it.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    // Compares just the length of the computer name, so a longer host name still matches, and
    // ignores case because the computer name has no lower-case letters.
    EXPECT_EQ(strncasecmp(host, computer, size), 0);
    DWORD tooSmall = 1;
    EXPECT_FALSE(GetComputerNameA(computer, &tooSmall));
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(tooSmall, size + 1);
}

}  // namespace
