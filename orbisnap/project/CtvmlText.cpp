/*
 * Converts between the program's UTF-8 text and the documents' Windows-1252 bytes.
 */
#include "CtvmlText.h"

#include "win/WinText.h"

std::string ToTvmlText(const CtvString& text)
{
    return win::Utf8ToWindows1252(text.ToStdString());
}

CtvString FromTvmlText(const std::string& bytes)
{
    return CtvString(win::Windows1252ToUtf8(bytes));
}
