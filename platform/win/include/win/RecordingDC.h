// A device context that records what is drawn instead of drawing it, for tests that check the
// calls a painter made rather than pixels.
//
// It keeps the whole state of a context (objects, colours, modes, origins, clipping, fonts and
// their metrics), and each drawing call appends one record with its coordinates converted to
// device coordinates. Reading pixels from it fails, as does using it as a blit source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/WinTypes.h"

namespace win {

struct DrawingRecord {
    std::string call;  // the function's name without its A suffix: "Rectangle", "ExtTextOut"...
    std::vector<int64_t> arguments;  // device coordinates first, then the call's own values
    std::string text;  // for text output
    // The state the call drew with.
    COLORREF penColor = 0;
    int penStyle = 0;
    int penWidth = 0;
    COLORREF brushColor = 0;
    UINT brushStyle = 0;
    COLORREF textColor = 0;
    COLORREF backgroundColor = 0;
    int backgroundMode = 0;
    int rop2 = 0;
    // The selected font as it was asked for.
    int fontHeight = 0;
    int fontWeight = 0;
    bool fontItalic = false;
    bool fontUnderline = false;

    // "Rectangle(2,2,6,6)", "ExtTextOut(10,20,0,\"abc\")": the call and its arguments.
    std::string Describe() const;
};

// A recording context whose drawable area is width x height device pixels.
HDC CreateRecordingDC(int width, int height);
// The records so far; empty for any other kind of context.
std::vector<DrawingRecord> GetDrawingRecords(HDC dc);
void ClearDrawingRecords(HDC dc);

}  // namespace win
