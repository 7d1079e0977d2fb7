// Reads the part of rich text (RTF) that a read-only display shows: paragraphs, line breaks,
// tabs, bold, italic, underline, font sizes and the colour table. Other control words are
// skipped, destinations it does not know are dropped with their whole group, and damaged input
// (unbalanced groups, numbers too large, nesting too deep) ends the reading with what was read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win/WinTypes.h"

namespace win {

struct RtfCharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;  // the font size, in half points
    bool autoColour = true;  // the display's own text colour
    COLORREF colour = 0;

    bool operator==(const RtfCharFormat&) const = default;
};

// A piece of text in one format. "\n" ends a paragraph or a line, "\t" is a tab; the text is UTF-8.
struct RtfRun {
    std::string text;
    RtfCharFormat format;
};

struct RtfDocument {
    std::vector<RtfRun> runs;
    bool complete = true;  // false when damage ended the reading early
    std::string problem;  // what ended it

    // All the text of the runs.
    std::string Text() const;
};

// Input that does not begin with "{\rtf" is taken as plain text (Windows-1252, line ends kept).
RtfDocument ReadRtf(std::string_view bytes);
// Plain text: CR LF, CR and LF all end a line.
RtfDocument ReadPlainText(std::string_view bytes);
bool LooksLikeRtf(std::string_view bytes);

}  // namespace win
