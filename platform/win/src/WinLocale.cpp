/*
 * Formats dates and times by Windows picture strings and reports the user and computer names,
 * using POSIX services. For the two format calls the C library's locale supplies names, AM/PM
 * marks and strftime formats. A strftime format is first turned into a picture, so the locale's
 * default and a caller's own picture then take the same path: split into pieces, filled in from
 * the SYSTEMTIME and copied out. The locale is read again on each format call, and this code keeps
 * no state of its own between calls. Failures set the last error and return zero.
 */
#include "win/WinLocale.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "UserFolders.h"
#include "win/WinError.h"
#include "win/WinTime.h"

namespace {

// What a locale says about dates and times, in UTF-8.
struct LocaleTexts {
    std::string days[7];  // Sunday first, as SYSTEMTIME counts
    std::string shortDays[7];
    std::string months[12];
    std::string shortMonths[12];
    std::string am;
    std::string pm;
    std::string dateFormat;  // strftime form
    std::string timeFormat;
    std::string timeFormatAmPm;
};

// Converts on a best-effort basis: a null text becomes an empty string, and when no converter
// exists or the conversion fails, the input comes back unchanged. UTF-8 and ANSI_X3.4-1968, the C
// library's name for plain ASCII, need no conversion, as ASCII bytes are the same in UTF-8.
std::string ToUtf8(const char* text, const char* codeset)
{
    std::string input = text ? text : "";
    if (!codeset || std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0)
        return input;
    iconv_t converter = iconv_open("UTF-8", codeset);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return input;
    // Four bytes is the longest UTF-8 sequence, so four per input byte leaves ample room; the
    // unused end is cut off after the conversion.
    std::string output(input.size() * 4 + 4, '\0');
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    const size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    // Only -1 means failure. A positive result counts characters that iconv replaced with
    // approximations, and that output is kept.
    if (converted == static_cast<size_t>(-1))
        return input;
    output.resize(output.size() - outLeft);
    return output;
}

LocaleTexts ReadLocale(bool invariant)
{
    // The invariant case leaves the locale null on purpose, so that it falls into the "C" branch
    // below. An environment naming a locale that is not installed ends up there too.
    locale_t locale = invariant ? static_cast<locale_t>(nullptr)
                                : newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    const char* codeset = nl_langinfo_l(CODESET, locale);
    // Copies each text into a std::string at once, because nl_langinfo_l returns storage that
    // belongs to the locale and is gone after freelocale.
    const auto item = [&](nl_item which) { return ToUtf8(nl_langinfo_l(which, locale), codeset); };
    LocaleTexts texts;
    for (int i = 0; i < 7; ++i) {
        texts.days[i] = item(DAY_1 + i);
        texts.shortDays[i] = item(ABDAY_1 + i);
    }
    for (int i = 0; i < 12; ++i) {
        texts.months[i] = item(MON_1 + i);
        texts.shortMonths[i] = item(ABMON_1 + i);
    }
    texts.am = item(AM_STR);
    texts.pm = item(PM_STR);
    texts.dateFormat = item(D_FMT);
    texts.timeFormat = item(T_FMT);
    texts.timeFormatAmPm = item(T_FMT_AMPM);
    freelocale(locale);
    return texts;
}

// Literal text for a picture: in quotes when it holds letters or quotes, which a picture would
// otherwise read as fields.
void AppendLiteral(std::string& picture, std::string_view text)
{
    bool needsQuotes = false;
    for (char c : text)
        needsQuotes = needsQuotes || std::isalpha(static_cast<unsigned char>(c)) || c == '\'';
    if (!needsQuotes) {
        picture += text;
        return;
    }
    // Inside quotes a quote is doubled, which Pieces undoes: o'clock is written as 'o''clock'.
    picture += '\'';
    for (char c : text) {
        picture += c;
        if (c == '\'')
            picture += '\'';
    }
    picture += '\'';
}

// A strftime format of the locale as a picture of these calls.
std::string PictureOf(std::string_view format, const LocaleTexts& texts, int depth = 0)
{
    // Literal text is collected until a field arrives and is then written ahead of it, so
    // neighbouring characters share one pair of quotes. For example "%d. %B %Y" becomes "dd. MMMM
    // yyyy".
    std::string picture;
    std::string literal;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            literal += format[i];
            continue;
        }
        ++i;
        bool unpadded = false;
        // Skips strftime flags and the E and O modifiers. Only "-" changes the result, by choosing
        // the unpadded field: "%-d" gives "d" where "%d" gives "dd".
        while (i + 1 < format.size() && std::strchr("-_0^#EO", format[i])) {
            unpadded = unpadded || format[i] == '-';
            ++i;
        }
        const char conversion = format[i];
        const char* field = nullptr;
        switch (conversion) {
        case 'd': field = unpadded ? "d" : "dd"; break;
        case 'e': field = "d"; break;
        case 'm': field = unpadded ? "M" : "MM"; break;
        case 'y': field = "yy"; break;
        case 'Y': field = "yyyy"; break;
        case 'b':
        case 'h': field = "MMM"; break;
        case 'B': field = "MMMM"; break;
        case 'a': field = "ddd"; break;
        case 'A': field = "dddd"; break;
        case 'H': field = unpadded ? "H" : "HH"; break;
        case 'k': field = "H"; break;
        case 'I': field = unpadded ? "h" : "hh"; break;
        case 'l': field = "h"; break;
        case 'M': field = "mm"; break;
        case 'S': field = "ss"; break;
        case 'p':
        case 'P': field = "tt"; break;
        case 'D': field = "MM/dd/yy"; break;
        case 'F': field = "yyyy-MM-dd"; break;
        case 'T': field = "HH:mm:ss"; break;
        case 'R': field = "HH:mm"; break;
        case '%': literal += '%'; continue;
        case 'n':
        case 't': literal += ' '; continue;
        case 'r':
            // The locale's 12-hour format is expanded one level deep. Should that format itself
            // contain %r, it is dropped there, which keeps the recursion finite.
            if (depth == 0) {
                AppendLiteral(picture, literal);
                literal.clear();
                picture += PictureOf(texts.timeFormatAmPm, texts, 1);
            }
            continue;
        default: continue;  // what a date or time picture cannot say is left out
        }
        AppendLiteral(picture, literal);
        literal.clear();
        picture += field;
    }
    // Text after the last field is still waiting in literal and would be lost without this call.
    AppendLiteral(picture, literal);
    return picture;
}

// The long date in the order of the locale's short date, with names spelled out.
std::string LongDatePicture(const std::string& shortPicture)
{
    // The first position of each letter gives the order: "dd.MM.yyyy" has day 0 and month 3, so
    // the day leads, while "MM/dd/yyyy" has month 0 and day 3 and takes the last form. A missing
    // letter yields npos, which sorts after all real positions.
    const size_t day = shortPicture.find('d');
    const size_t month = shortPicture.find('M');
    const size_t year = shortPicture.find('y');
    if (year < day && year < month)
        return "yyyy MMMM d, dddd";
    if (day < month)
        return "dddd d MMMM yyyy";
    return "dddd, MMMM d, yyyy";
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table directly.
int DaysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(const SYSTEMTIME& date)
{
    // The month is tested before DaysInMonth is called, and && stops at the first failure, so the
    // table is not read out of range. 1601 to 30827 is the year range of SYSTEMTIME.
    return date.wYear >= 1601 && date.wYear <= 30827 && date.wMonth >= 1 && date.wMonth <= 12 && date.wDay >= 1 &&
           date.wDay <= DaysInMonth(date.wYear, date.wMonth);
}

bool IsValidTime(const SYSTEMTIME& time)
{
    return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

// 0 = Sunday; the caller's wDayOfWeek is not trusted, as on Windows.
int DayOfWeek(int year, int month, int day)
{
    static const int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as part of the previous year, so that a leap day falls at the end
    // of the counted year. For 1 January 2024: 2023 + 505 - 20 + 5 + 0 + 1 = 2514, and 2514 % 7 =
    // 1, a Monday.
    if (month < 3)
        --year;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

// The width is a minimum filled with zeros, never a limit: 7 gives "07" at width 2 and "7" at
// width 1, and 2024 at width 1 stays "2024".
std::string Number(int value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// A picture split into fields and the literal text between them.
struct Piece {
    bool literal;
    char letter;  // fields
    size_t count;
    std::string text;  // literals
};

// Letters in fieldLetters form fields, and a run of the same letter is one field whose count
// selects its form. The match is case-sensitive, so a date picture treats "m" as text. Other
// characters are literals.
std::vector<Piece> Pieces(std::string_view picture, std::string_view fieldLetters)
{
    std::vector<Piece> pieces;
    // Joins neighbouring literals into one piece, so two literals never stand side by side.
    // FormatTime relies on this when it removes a separator as a single piece.
    const auto addLiteral = [&](std::string text) {
        if (!pieces.empty() && pieces.back().literal)
            pieces.back().text += text;
        else
            pieces.push_back({true, 0, 0, std::move(text)});
    };
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            std::string text;
            size_t k = i + 1;
            // Reads up to the closing quote, taking a doubled quote as one character: 'o''clock'
            // gives o'clock. Without a closing quote the rest of the picture is literal; k then
            // equals the size and the outer loop ends.
            for (; k < picture.size(); ++k) {
                if (picture[k] != '\'') {
                    text += picture[k];
                } else if (k + 1 < picture.size() && picture[k + 1] == '\'') {
                    text += '\'';
                    ++k;
                } else {
                    break;
                }
            }
            if (k == i + 1 && k < picture.size())
                text.assign(1, '\'');  // '' outside quoted text is a quote too
            addLiteral(std::move(text));
            i = k + 1;
        } else if (fieldLetters.find(c) != std::string_view::npos) {
            size_t count = 1;
            while (i + count < picture.size() && picture[i + count] == c)
                ++count;
            pieces.push_back({false, c, count, {}});
            i += count;
        } else {
            addLiteral(std::string(1, c));
            ++i;
        }
    }
    return pieces;
}

std::string FormatDate(std::string_view picture, const SYSTEMTIME& date, const LocaleTexts& texts)
{
    // Computed from the date itself. The date must already have passed IsValidDate, because the
    // month also indexes the name tables below.
    const int weekday = DayOfWeek(date.wYear, date.wMonth, date.wDay);
    std::string out;
    for (const Piece& piece : Pieces(picture, "dMyg")) {
        if (piece.literal) {
            out += piece.text;
            continue;
        }
        switch (piece.letter) {
        case 'd':
            out += piece.count == 1   ? Number(date.wDay, 1)
                   : piece.count == 2 ? Number(date.wDay, 2)
                   : piece.count == 3 ? texts.shortDays[weekday]
                                      : texts.days[weekday];
            break;
        case 'M':
            out += piece.count == 1   ? Number(date.wMonth, 1)
                   : piece.count == 2 ? Number(date.wMonth, 2)
                   : piece.count == 3 ? texts.shortMonths[date.wMonth - 1]
                                      : texts.months[date.wMonth - 1];
            break;
        // For 2005, "y" gives "5", "yy" gives "05" and three or more letters give "2005".
        case 'y': out += piece.count <= 2 ? Number(date.wYear % 100, static_cast<int>(piece.count)) : Number(date.wYear, 1); break;
        case 'g': out += "A.D."; break;  // the Gregorian calendar's only era
        }
    }
    return out;
}

std::string FormatTime(std::string_view picture, DWORD flags, const SYSTEMTIME& time, const LocaleTexts& texts)
{
    std::vector<Piece> pieces = Pieces(picture, "hHmst");
    // Leave out what the flags exclude, with the separator that comes before it (or after it, for
    // a part at the start).
    const auto excluded = [&](char letter) {
        return ((flags & (TIME_NOMINUTESORSECONDS)) && (letter == 'm' || letter == 's')) ||
               ((flags & TIME_NOSECONDS) && letter == 's') || ((flags & TIME_NOTIMEMARKER) && letter == 't');
    };
    // With TIME_NOSECONDS, "hh:mm:ss tt" loses "ss" and the colon before it, leaving "hh:mm tt".
    // With TIME_NOTIMEMARKER, "tt hh:mm" has nothing before the marker, so the blank after it goes
    // instead. The index does not advance after an erase, since the next piece has moved into its
    // place.
    for (size_t i = 0; i < pieces.size();) {
        if (pieces[i].literal || !excluded(pieces[i].letter)) {
            ++i;
            continue;
        }
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
        if (i > 0 && pieces[i - 1].literal) {
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i - 1));
            --i;
        } else if (i < pieces.size() && pieces[i].literal) {
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    const bool force24 = flags & TIME_FORCE24HOURFORMAT;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = time.wHour % 12 == 0 ? 12 : time.wHour % 12;
    const std::string& marker = time.wHour < 12 ? texts.am : texts.pm;
    std::string out;
    for (const Piece& piece : pieces) {
        const int width = piece.count >= 2 ? 2 : 1;
        switch (piece.literal ? 0 : piece.letter) {
        case 0: out += piece.text; break;
        // Only "h" is affected by TIME_FORCE24HOURFORMAT; "H" is on the 24-hour clock anyway. The
        // AM/PM marker stays unless TIME_NOTIMEMARKER removes it.
        case 'h': out += Number(force24 ? time.wHour : hour12, width); break;
        case 'H': out += Number(time.wHour, width); break;
        case 'm': out += Number(time.wMinute, width); break;
        case 's': out += Number(time.wSecond, width); break;
        case 't': out += piece.count == 1 ? marker.substr(0, 1) : marker; break;
        }
    }
    return out;
}

// Copies a result with the convention of the two calls: size 0 asks for the length.
int CopyResult(const std::string& text, LPSTR buffer, int size)
{
    // The count includes the terminating null, both when only the length is asked for and when the
    // text is copied. A buffer that is too small is left untouched, and a return of 0 is
    // unambiguous because even an empty text needs 1.
    const int needed = static_cast<int>(text.size()) + 1;
    if (size == 0)
        return needed;
    if (needed > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return needed;
}

// Checks what both calls share; fills *texts and *when (the given or the current time).
bool Prepare(LCID locale, LPSTR buffer, int size, const SYSTEMTIME* given, LocaleTexts& texts, SYSTEMTIME& when)
{
    // A null buffer is accepted only together with size 0, the request for the length. The date
    // and time fields are not checked here, because each caller needs only its own half to be
    // valid.
    if (size < 0 || (size > 0 && !buffer) ||
        (locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT && locale != LOCALE_INVARIANT && locale != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (given)
        when = *given;
    else
        GetLocalTime(&when);
    texts = ReadLocale(locale == LOCALE_INVARIANT);
    return true;
}

}  // namespace

int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR buffer, int size)
{
    // The short and long forms exclude each other, and neither goes with a caller's picture, which
    // already settles the form. With no flag and no picture the short date is used.
    const DWORD kinds = flags & (DATE_SHORTDATE | DATE_LONGDATE);
    if (kinds == (DATE_SHORTDATE | DATE_LONGDATE) || (format && kinds)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    LocaleTexts texts;
    SYSTEMTIME when;
    if (!Prepare(locale, buffer, size, date, texts, when))
        return 0;
    if (!IsValidDate(when)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string picture = format ? std::string(format) : PictureOf(texts.dateFormat, texts);
    // The C library offers no long date format, so its order is taken from the short picture just
    // built.
    if (!format && (flags & DATE_LONGDATE))
        picture = LongDatePicture(picture);
    return CopyResult(FormatDate(picture, when, texts), buffer, size);
}

int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR buffer, int size)
{
    LocaleTexts texts;
    SYSTEMTIME when;
    if (!Prepare(locale, buffer, size, time, texts, when))
        return 0;
    // Only the time fields are checked, so a SYSTEMTIME with an unset date is accepted.
    if (!IsValidTime(when)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string picture = format ? std::string(format) : PictureOf(texts.timeFormat, texts);
    return CopyResult(FormatTime(picture, flags, when, texts), buffer, size);
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string name = win::AccountName();
    const DWORD needed = static_cast<DWORD>(name.size() + 1);
    // *size holds the buffer's capacity on entry and the needed length on return, including the
    // terminating null in success and failure alike. A call with a null buffer thus reports the
    // size to allocate.
    if (!buffer || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), needed);
    *size = needed;
    return TRUE;
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char host[256] = {};
    // The buffer starts zeroed and its last byte is withheld from gethostname, so the name is
    // terminated even if it was cut short.
    if (gethostname(host, sizeof host - 1) != 0)
        std::strcpy(host, "localhost");
    // Keeps only the part before the first dot, then limits its length and puts it in capitals, in
    // the style of a NetBIOS name: "desk.lan" becomes "DESK".
    std::string name(host, std::strcspn(host, "."));
    name.resize(std::min<size_t>(name.size(), MAX_COMPUTERNAME_LENGTH));
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Here the two outcomes count differently: a short buffer reports the length with the
    // terminating null, while success reports it without. For "DESK" that is 5 and 4.
    if (!buffer || *size < name.size() + 1) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}
