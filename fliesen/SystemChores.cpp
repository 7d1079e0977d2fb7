/*
 * Small helpers around Win32 calls for dialogs and files, sharing no state. NumberEdit joins a
 * window's text to a float: it formats the value on the way out and leaves the reading to
 * ParseNumberText. Failure is reported through the return value.
 */
#include "fliesen/SystemChores.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "win/WinCommonDialogs.h"
#include "win/WinFile.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace fliesen {

bool ParseNumberText(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    std::string number = text;
    // "12,5" becomes "12.5"; "1.234,5" becomes "1.234.5" and is refused below, because the
    // conversion stops at the second point.
    if (const size_t comma = number.find(','); comma != std::string::npos)
        number[comma] = '.';
    size_t start = number.find_first_not_of(" \t");
    // from_chars does not accept a leading plus sign, so it is stepped over.
    if (start != std::string::npos && number[start] == '+')
        ++start;
    float parsed = 0;
    // Text of blanks alone gives an empty range, which the test below refuses.
    const char* first = start == std::string::npos ? number.data() + number.size() : number.data() + start;
    const char* last = number.data() + number.size();
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (first == last || error != std::errc() || end != last || !std::isfinite(parsed)) {
        value = FLT_MAX;
        return false;
    }
    value = parsed;
    return true;
}

bool NumberEdit(HWND window, float& value, bool read)
{
    if (!read) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
        return SetWindowTextA(window, text) != FALSE;
    }
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return ParseNumberText(text, value);
}

bool PointInClient(HWND window, POINT point)
{
    RECT client;
    // The right and bottom edges lie outside: in a client area 100 wide, x = 99 is in and x = 100
    // is not.
    return GetClientRect(window, &client) && point.x >= client.left && point.x < client.right &&
           point.y >= client.top && point.y < client.bottom;
}

int DeleteFilesMatching(const std::string& directory, const std::string& pattern)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((directory + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int deleted = 0;
    do {
        // cFileName carries no folder, so the directory is put in front again.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && DeleteFileA((directory + found.cFileName).c_str()))
            ++deleted;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return deleted;
}

bool ChooseBitmapFile(char* buffer, HWND owner)
{
    if (!buffer)
        return false;
    // The dialog would take leftover text as its initial file name.
    buffer[0] = '\0';
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = "Bitmaps (*.bmp)\0*.bmp\0";
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = "Ouvrir fichier image";
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_SHOWHELP;
    return GetOpenFileNameA(&dialog) != FALSE;
}

}  // namespace fliesen
