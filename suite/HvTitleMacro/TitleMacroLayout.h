// The layout of a title-block macro as its file describes it (see HvTitleMacro.h for the format).
// Private to the library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TitleMacroElement {
    enum class Kind { Line, Rectangle, Text, Picture };
    Kind kind = Kind::Line;
    // Lines: from (x1, y1) to (x2, y2). Rectangles and pictures: left, top, right, bottom, ordered.
    // Texts: (x1, y1) is the anchor.
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool filled = false;  // rectangles
    int32_t height = 0;  // texts: 0 for the default height
    int32_t alignment = 0;  // texts: 0 left, 1 centred, 2 right
    std::string face;  // texts
    std::string content;  // texts: with placeholders; pictures: the file's full Windows path
};

struct TitleMacroLayout {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<TitleMacroElement> elements;
};

// Reads a macro file named by a full path (Windows or POSIX syntax). On failure the layout is
// untouched and error says why.
bool ReadTitleMacroFile(const std::string& path, TitleMacroLayout& layout, std::string& error);

// The name the file gives itself: its "Name", else the file's name without its extension. False
// when the file is missing or has no [Makro] section.
bool ReadTitleMacroName(const std::string& path, std::string& name);
