#include "CstimCommandLineInfo.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "win/WinPath.h"

void CstimCommandLineInfo::ParseParam(LPCSTR param, BOOL isFlag, BOOL /*isLast*/)
{
    if (!param)
        return;
    if (isFlag && ::strcasecmp(param, "hwnd") == 0) {
        m_expectHostWindow = true;
        return;
    }
    if (m_expectHostWindow) {
        m_hostWindow = std::atoi(param);
        m_expectHostWindow = false;
        return;
    }
    constexpr char kFilePrefix[] = "file=";
    const size_t prefixLength = sizeof(kFilePrefix) - 1;
    const char* file = std::strncmp(param, kFilePrefix, prefixLength) == 0 ? param + prefixLength : param;
    // The parser has turned a bare POSIX path into the program's form already; one behind the
    // prefix is turned here.
    m_files.emplace_back(file != param && file[0] == '/' ? win::ToWindowsPath(file) : std::string(file));
    ++m_fileCount;
}
