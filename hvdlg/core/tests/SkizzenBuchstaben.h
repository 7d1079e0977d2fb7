// The letters a dimension sketch writes, recorded through a drawing-recording DC in place of its
// own, and checked against the grid cells they should stand on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hvdlg/core/CMassSkizze.h"
#include "win/RecordingDC.h"
#include "win/WinGdi.h"
#include "win/WinWindow.h"

namespace sketch_letters {

// Larger than any dialog's sketch placeholder, in pixels.
constexpr int kRecordingSize = 800;

// The letters a sketch writes on its placeholder, through a recording DC in place of its own.
inline std::vector<std::pair<std::string, POINT>> RecordLetters(CMassSkizze& sketch)
{
    const HDC own = sketch.m_pClientDC->Detach();
    const HDC recording = win::CreateRecordingDC(kRecordingSize, kRecordingSize);
    ::SetTextAlign(recording, TA_BOTTOM | TA_CENTER);
    sketch.m_pClientDC->Attach(recording);
    sketch.MarkiereAlle();
    std::vector<std::pair<std::string, POINT>> letters;
    for (const win::DrawingRecord& r : win::GetDrawingRecords(recording)) {
        if (r.call != "ExtTextOut")
            continue;
        SIZE size{};
        ::GetTextExtentPoint32A(recording, r.text.c_str(), static_cast<int>(r.text.size()), &size);
        // The record holds the top left; the letter stands on its cell at the bottom centre.
        letters.push_back({r.text, POINT{static_cast<LONG>(r.arguments[0] + size.cx / 2),
                                         static_cast<LONG>(r.arguments[1] + size.cy)}});
    }
    sketch.m_pClientDC->Detach();
    sketch.m_pClientDC->Attach(own);
    ::DeleteDC(recording);
    return letters;
}

struct Letter {
    const char* text;
    int x, y;  // cell, counted from the bottom left
};

inline void ExpectLetters(HWND placeholder, CMassSkizze& sketch, int cellsX, int cellsY, const std::vector<Letter>& expected)
{
    RECT area{};
    ::GetClientRect(placeholder, &area);
    const auto letters = RecordLetters(sketch);
    ASSERT_EQ(letters.size(), expected.size());
    const float cw = float(area.right) / float(cellsX), ch = float(area.bottom) / float(cellsY);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(letters[i].first, expected[i].text);
        EXPECT_NEAR(letters[i].second.x, static_cast<int>(float(expected[i].x) * cw), 1);
        EXPECT_EQ(letters[i].second.y, area.bottom - static_cast<int>(float(expected[i].y) * ch));
    }
}

}  // namespace sketch_letters
