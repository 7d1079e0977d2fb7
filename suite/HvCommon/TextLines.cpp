// HvCommon_GetString and HvCommon_PutString: text files line by line, CR LF or LF.
#include <cstdio>
#include <cstring>

#include "HvCommon/HvCommon.h"

int32_t HvCommon_GetString(FILE* file, int32_t maxLength, char* buffer)
{
    if (!file || !buffer || maxLength <= 0)
        return -1;
    const size_t room = static_cast<size_t>(maxLength) - 1;
    size_t length = 0;
    bool cut = false;
    int c = std::getc(file);
    if (c == EOF)
        return -1;
    for (; c != EOF && c != '\n'; c = std::getc(file)) {
        if (length < room)
            buffer[length++] = static_cast<char>(c);
        else
            cut = true;  // the rest of the line is skipped
    }
    if (!cut && length > 0 && buffer[length - 1] == '\r')
        --length;
    buffer[length] = 0;
    return std::ferror(file) ? -1 : 0;
}

int32_t HvCommon_PutString(FILE* file, const char* text, int32_t /*flags*/)
{
    if (!file || !text)
        return -1;
    const size_t length = std::strlen(text);
    if (std::fwrite(text, 1, length, file) != length || std::fwrite("\r\n", 1, 2, file) != 2)
        return -1;
    return 0;
}
