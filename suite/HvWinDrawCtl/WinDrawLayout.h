// Where the control draws each part of a macro in its window, and what a point of the window hits.
// Private to HvWinDrawCtl.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "HvWinMacro/CFeApi.h"
#include "win/WinTypes.h"

struct WinDrawLayout {
    struct Sash {
        RECT outer, glass;
        eFeApiAnschlag hinge;
        eFeApiFuellArten panel;
    };
    struct Bar {
        RECT area;
        int sash;
    };
    struct Dimension {
        std::string name;
        double length;  // cm
        bool vertical;
        POINT start, end;  // the dimension line; the end carries the handle
    };
    enum class HitKind { None, Sash, Bar, Dimension, Handle };
    struct Hit {
        HitKind kind = HitKind::None;
        int index = -1;
    };

    bool shown = false;  // false: nothing to draw (no macro, or no room)
    double scale = 0;  // pixels per cm
    RECT opening{}, inner{};
    std::vector<Sash> sashes;
    std::vector<Bar> bars;
    std::vector<Dimension> dimensions;

    POINT ToPixel(double x, double y) const;  // cm from the opening's bottom left
    // The point of the dimension line at `length` cm from its start, and the length at a point.
    POINT DimensionPoint(int dimension, double length) const;
    double LengthAt(int dimension, POINT point) const;
    // Handles (when asked for) before dimension lines, bars and sashes.
    Hit HitTest(POINT point, bool handles) const;
};

// Sizes in pixels that the painter shares.
constexpr int kMargin = 12;
constexpr int kHorizontalBand = 24;  // one row below the window per horizontal dimension
constexpr int kVerticalBand = 72;  // at least, one column right of the window per vertical dimension
constexpr int kVerticalLineOffset = kVerticalBand / 4;  // from the column's left to its line
constexpr int kVerticalLabelOffset = 6;  // from the line to the labels beside it
constexpr int kHandleHalf = 4;  // the end handle is a square of 2 kHandleHalf + 1 pixels
constexpr double kBarWidth = 2;  // cm

// The width in pixels of a label as the painter draws it.
using TextWidth = std::function<int(const std::string&)>;

// `labelWidth` measures the labels of the vertical dimensions (their names and their lengths in
// `unit`), so that each column holds them; without it a column is kVerticalBand wide.
WinDrawLayout LayOutWindow(const CFeApi& model, bool loaded, int width, int height, const TextWidth& labelWidth = {},
                           int unit = 1);
