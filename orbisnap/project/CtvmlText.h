// Texts of the program in the documents of the project file format, which hold Windows text: the
// bytes of element names, descriptions and file names are Windows-1252.
#pragma once

#include <string>

#include "core/CtvString.h"

// A character that Windows-1252 lacks is written as "?".
std::string ToTvmlText(const CtvString& text);
CtvString FromTvmlText(const std::string& bytes);
