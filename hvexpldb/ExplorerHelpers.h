// Small helpers the explorer window's classes share.
#pragma once

#include <string>
#include <vector>

#include "win/WinTypes.h"

// The bytes of a file (Windows or POSIX path); false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// A string of the current resource module's table; empty when it has none.
std::string ResourceText(UINT id);
// The roots ("C:\") of the drives that exist and can be entered (a drive without a medium cannot).
std::vector<std::string> EnterableDrives();
// Tells the explorer's list that its folder changed on disk, so that it is listed again.
void MarkListForRefresh();
