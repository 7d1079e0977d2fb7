// The geometry of the built-in title blocks (kinds 0-5), shared by the drawing and the element
// export so that both place every frame, line, logo and text at the same coordinates. Texts are
// measured in a context given by the caller, with a font of the drawing's height.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/WinTypes.h"

class CSchriftfeldDlg;

namespace hvdlg {

struct SchriftfeldSchrift {
    int height = 14;
    int weight = 500;
    bool underline = false;
};

// Every font of the title block: the face of the library's string 62003, the rest fixed.
HFONT ErzeugeSchriftfeldSchrift(const SchriftfeldSchrift& font);

struct SchriftfeldElement {
    enum class Art {
        Rahmen,  // the outer border: white inside, framed; exported filled white, then outlined
        Innenrahmen,  // drawn as the border, exported as an outline
        Nachrahmen,  // kind 0 frames its border once more with the drawing colour (drawing only)
        Linie,
        Logo,
        Text,
        Punkte,  // a dotted row: dots drawn as text, exported as a dotted line
    };
    Art art = Art::Linie;
    RECT rect{};  // frames, logos, text cells
    POINT von{}, bis{}, exportBis{};  // lines; the export may end a line elsewhere
    int logo = 0;  // index into the title block's logos
    // Texts: what is drawn and how.
    std::string text;  // UTF-8
    SchriftfeldSchrift schrift;
    UINT format = 0;  // DrawTextA's
    // The text record of the export.
    int32_t exportX = 0, exportY = 0, exportHoehe = 0, exportBreite = 0, exportAusrichtung = 0, exportFlags = 0;
};

struct SchriftfeldLayout {
    std::vector<SchriftfeldElement> elemente;  // in drawing order
    size_t schattenExport = 0;  // the export's shadow comes before this element
    RECT schatten[2]{};  // the two strips, filled with the drawing colour when shaded
};

// The layout of the block's kind; an empty one for kind 6 and unknown kinds. `measuring` receives
// fonts while the texts are measured and has its first font selected again afterwards.
SchriftfeldLayout BaueSchriftfeldLayout(const CSchriftfeldDlg& block, HDC measuring);

// The logo files in the logo folder, by index ("\Logo.bmp" ... "\Vaver.bmp").
const char* SchriftfeldLogoDatei(int index);

}  // namespace hvdlg
