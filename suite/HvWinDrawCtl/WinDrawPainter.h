// Draws a laid-out macro: frame, sashes with their opening marks and panels, glazing bars and the
// extra dimensions as labelled dimension lines. Private to HvWinDrawCtl.
#pragma once

#include <string>

#include "WinDrawLayout.h"

struct WinDrawStyle {
    int unit = 1;  // MassEinheit of the labels
    int activeSash = -1;
    int activeDimension = -1;
};

void PaintWindowDrawing(HDC dc, const RECT& client, const WinDrawLayout& layout, const WinDrawStyle& style);

// "120 cm", "1200 mm", "1.2 m", "47.24 in": a length in cm shown in a unit (cm for an unknown one).
std::string FormatLength(double centimetres, int unit);
