/*
 * Builds display texts from the module's string table and from plain numbers. Day and month names
 * turn a range-checked number into a string id and load it through HvShlExtLoadString, and the
 * date text joins those names with the numeric fields. The size text needs no resources and goes
 * into the caller's buffer.
 */
#include "hvshlext/HvShlExtText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "hvshlext/HvShlExtServer.h"
#include "win/WinResource.h"

std::string HvShlExtLoadString(UINT id, size_t maxCharacters)
{
    // UTF-8 takes up to four bytes a character; LoadStringA cuts between characters.
    std::string text(maxCharacters * 4 + 1, '\0');
    const int length = LoadStringA(hvshlext::ResourceModule(), id, text.data(), static_cast<int>(text.size()));
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    // Count characters, not bytes: keep the first maxCharacters of them.
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only the others are counted. With
        // maxCharacters 2, "Déc" is cut at the c, its third character, which leaves the three
        // bytes of "Dé".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == maxCharacters) {
            text.resize(i);
            break;
        }
    }
    return text;
}

// Day and month names are loaded with at most 127 characters.
constexpr size_t kNameCharacters = 127;

std::string HvShlExtDayName(int dayOfWeek)
{
    if (dayOfWeek < 0 || dayOfWeek > 6)
        return {};
    return HvShlExtLoadString(kHvStringFirstDay + static_cast<UINT>(dayOfWeek), kNameCharacters);
}

std::string HvShlExtMonthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    // Months count from 1, hence the - 1: March, month 3, loads id 124 - 1 + 3 = 126.
    return HvShlExtLoadString(kHvStringFirstMonth - 1 + static_cast<UINT>(month), kNameCharacters);
}

std::string HvShlExtFormatDate(const SYSTEMTIME& time)
{
    char numbers[64];
    const std::string day = HvShlExtDayName(time.wDayOfWeek);
    const std::string month = HvShlExtMonthName(time.wMonth);
    std::snprintf(numbers, sizeof numbers, "%d. ", time.wDay);
    std::string text = day + ", " + numbers + month;
    std::snprintf(numbers, sizeof numbers, " %d, %.2d:%.2d:%.2d", time.wYear, time.wHour, time.wMinute, time.wSecond);
    return text + numbers;
}

void HvShlExtFormatSize(uint64_t bytes, char* buffer, size_t bufferSize)
{
    if (!buffer || bufferSize == 0)
        return;
    static const char* const kUnits[] = {"Byte", "KB", "MB", "GB"};
    constexpr size_t kLargestUnit = std::size(kUnits) - 1;
    double value = static_cast<double>(bytes);
    size_t unit = 0;
    // Exactly 1024 is not scaled and reads "1024.0 Byte", while 1536 becomes "1.5 KB".
    while (value > 1024 && unit < kLargestUnit) {
        value *= 1.0 / 1024;
        ++unit;
    }
    // to_chars keeps the point whatever LC_NUMERIC says, and rounds as printf's "%.1f" does.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text - 8, value, std::chars_format::fixed, 1);
    std::string result(text, written.ptr);
    result += ' ';
    result += kUnits[unit];
    // One byte is held back for the NUL, so a buffer of one byte receives an empty text.
    const size_t length = std::min(result.size(), bufferSize - 1);
    std::memcpy(buffer, result.data(), length);
    buffer[length] = '\0';
}
