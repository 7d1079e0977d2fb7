// Drawing a title-block macro into a device context and emitting the same elements to the host.
// Private to the library.
#pragma once

#include "win/WinTypes.h"

struct TitleMacro;
struct tSFExportCallBacks;

struct TitleMacroTextMetrics {
    double defaultHeight;  // logical units, for texts of height 0
    double lineSpacing;  // between the lines of a text of the default height
};

// Both return false, drawing or emitting nothing, when the context is not one.
bool DrawTitleMacro(HDC dc, const TitleMacro& macro, COLORREF color, const TitleMacroTextMetrics& metrics);

// Texts are measured in measuringDc.
bool ExportTitleMacro(HDC measuringDc, const TitleMacro& macro, void* hostContext, const tSFExportCallBacks& table,
                      const TitleMacroTextMetrics& metrics);
