// What the host's command line gives the wizard: the host's window number after the flag "hwnd"
// and the file parameters, of which the wizard takes exactly one, the image it produces.
#pragma once

#include <vector>

#include "core/CtvString.h"
#include "mfc/CCommandLineInfo.h"

class CstimCommandLineInfo : public CCommandLineInfo {
public:
    // The flag "hwnd" (any case) takes the next parameter, whatever it is, as the window number.
    // Every other parameter is a file, a flag too (without its "-" or "/"); a leading "file="
    // (exactly so) is dropped.
    void ParseParam(LPCSTR param, BOOL isFlag, BOOL isLast) override;

    std::vector<CtvString> m_files;
    int m_fileCount = 0;
    int m_hostWindow = 0;
    bool m_expectHostWindow = false;
};
