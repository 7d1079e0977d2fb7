// HvTitleMacro: title-block layouts read from macro files, filled with a project's data, drawn into
// a device context and exported to the host as drawing elements.
//
// A macro file is an INI file (Windows-1252 on disk, read through the profile functions):
//
//   [Makro]
//   Name=Cartouche du bureau      ; shown in lists; the file's name without ".ini" when missing
//   Breite=200                    ; width and height in logical units
//   Hoehe=80
//   [Elemente]                    ; drawn and exported in file order
//   Linie1=x1,y1,x2,y2
//   Rechteck2=x1,y1,x2,y2,filled  ; filled 1: filled with the drawing colour, 0: outline only
//   Text3=x,y,height,align,content
//   Bild4=x1,y1,x2,y2,file        ; a BMP file, relative to the macro's folder or absolute
//
// Each element key is its kind followed by a number that keeps the keys apart. Numbers are whole
// logical units; coordinates beyond +-kTitleMacroCoordinateLimit are clamped to it. A text is
// placed with (x, y) as the top of its first line and x as its left end, centre or right end for
// align 0, 1 or 2; height 0 takes the drawing's default text height, and the height may be
// followed by a face name ("10 Times New Roman"; Arial without one). Its content may hold the
// placeholders $ProjDatum, $FreiText, $Datei, $Geschoss, $Massstab, $Bauherr1..$Bauherr9,
// $Planer1..$Planer9 and $Projekt0..$Projekt9, filled by SetInfos; line breaks in the filled text
// start new lines. A file without [Makro], a width or a height, with a number that is not one, an
// unknown element kind or a missing field is refused; an entry longer than
// kTitleMacroMaxLineLength characters is left out and the others are kept.
#pragma once

#include <cstdint>
#include <string>

#include "win/WinTypes.h"

#define HVTITLEMACRO_API __attribute__((visibility("default")))

// The person records the host fills: nine texts each (null: empty). The 32-bit layout the host
// shares is 36 bytes, entry i at byte 4 i.
struct RB_Personendaten_TYP {
    char* entries[9];  // $Bauherr1..9 and $Planer1..9 are entries 0..8
};

// The project record: ten texts, three 32-bit values and a block that nobody reads. 1784 bytes in
// the 32-bit layout.
struct RB_Projektdaten_TYP {
    char* entries[10];  // bytes 0..36, entry i at 4 i; entry 1 is the title block's date
    int32_t value40;  // byte 40
    int32_t value44;  // byte 44
    uint8_t reserved[1732];  // bytes 48..1779, kept zero
    int32_t value1780;  // byte 1780
};

// What the title block passes beside the records: seven 32-bit fields in the 32-bit layout.
struct SFM_ADDITIONAL_PARAMS {
    const char* fileName;  // byte 0, $Datei
    const char* storey;  // byte 4, $Geschoss
    const char* scale;  // byte 8, $Massstab
    const char* freeText;  // byte 12, $FreiText; lines end in CR LF
    int32_t zero[3];  // bytes 16, 20, 24: always 0
};

// The text record of the export's slot 7: nine 32-bit fields in the 32-bit layout.
struct tSFExportText {
    int32_t x;  // byte 0: left of the text
    int32_t y;  // byte 4: top of the text
    int32_t height;  // byte 8: font height in logical units
    int32_t width;  // byte 12: the text's width as measured
    int32_t zero;  // byte 16: always 0
    const char* face;  // byte 20: the font's face name
    int32_t alignment;  // byte 24: 0 left, 1 centred, 2 right within x..x + width
    const char* text;  // byte 28
    int32_t flags;  // byte 32: 8 for the labels of some built-in title blocks, else 0
};

// The host's table of export functions; the first argument of each is the host's context. Points
// are (x, y) pairs of 32-bit logical units; pointers are valid only during the call.
struct tSFExportCallBacks {
    void (*SetLineStyle)(void* context, int32_t style);  // slot 0: 0 solid, 3 dotted
    void (*Unused)(void* context);  // slot 1: never called
    void (*Slot2)(void* context, int32_t value);  // slot 2 and 3: meaning left to the host
    void (*Slot3)(void* context, int32_t value);
    void (*SetColor)(void* context, COLORREF color);  // slot 4: colour of what follows
    void (*Line)(void* context, POINT from, POINT to);  // slot 5
    void (*Rectangle)(void* context, POINT corner, POINT opposite, int32_t filled);  // slot 6
    void (*Text)(void* context, const tSFExportText* text);  // slot 7
    void (*Picture)(void* context, const char* path, int32_t zero, POINT corner, POINT opposite);  // slot 8
};

inline constexpr int32_t kTitleMacroCoordinateLimit = (1 << 27) - 1;  // the range of GDI coordinates
inline constexpr int kTitleMacroMaxLineLength = 1023;  // key, '=' and value of one entry
// What the title block passes to Draw, and what Export measures with: a text of height h spaces
// its lines lineSpacing * h / defaultTextHeight apart.
inline constexpr double kTitleMacroDefaultTextHeight = 10.0;
inline constexpr double kTitleMacroLineSpacing = 12.5;

// One title-block macro. The object is a single handle into the library's table of loaded macros,
// so that a member-wise copy is a second name for the same macro: the first copy destroyed releases
// it, and every call through a handle whose macro was released fails with 0. Results are 1 for
// success and 0 for failure.
class HVTITLEMACRO_API CHvSFMakro {
public:
    CHvSFMakro() = default;
    ~CHvSFMakro();
    CHvSFMakro(const CHvSFMakro&) = default;
    CHvSFMakro& operator=(const CHvSFMakro&) = default;

    // The name a macro file gives itself, without loading it; 0 when the file is no macro file.
    int32_t GetNameFromFile(const char* path, std::string& name) const;
    // Loads the macro file at the full path; a file that is refused leaves the macro loaded before.
    int32_t ReadFromFile(const char* path);
    // Whether an element of the loaded macro uses the placeholder ("$ProjDatum").
    int32_t IsParamDefined(const char* name) const;

    // Keeps copies of the texts the placeholders show; a null record or parameter block leaves its
    // placeholders empty.
    int32_t SetInfos(const RB_Personendaten_TYP* client, const RB_Personendaten_TYP* planner,
                     const RB_Projektdaten_TYP* project, const SFM_ADDITIONAL_PARAMS* additional);

    // Starts the editor program with the folder, the file name and the two sheet dimensions as its
    // arguments, without waiting for it; 1 when it was started.
    int32_t CallExternalEditor(const char* editorPath, const char* folder, const char* fileName, double firstDimension,
                               double secondDimension) const;

    // Width and height of the loaded macro in logical units (0 and 0, result 0, when none is loaded).
    int32_t GetSize(int32_t& width, int32_t& height) const;

    // Draws with the top-left corner at the context's logical origin, in red when highlighted, else
    // grey (187, 187, 187) when dimmed, else black. A preview (the title block's dialog) is drawn as
    // the sheet is: a placeholder without a value draws nothing.
    int32_t Draw(HDC dc, int32_t highlight, int32_t dimmed, int32_t preview, double defaultTextHeight,
                 double lineSpacing) const;

    // Emits the elements in file order through the host's table: the colour (slot 4) before the
    // first, then lines (5), rectangles (6), one text record per line of text (7), measured in
    // measuringDc (a memory context of the library's own when null), and the pictures that can be
    // read (8). 0 when nothing is loaded or the context or table is null.
    int32_t Export(HDC measuringDc, void* hostContext, const tSFExportCallBacks* table) const;

private:
    int32_t m_handle = 0;  // 0: no macro yet
};
