// A macro folder with a macro file that uses every element kind and placeholder, a picture, and
// the project data the placeholders show, with accented texts.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "HvTitleMacro/HvTitleMacro.h"
#include "win/TemporaryFolder.h"
#include "win/WinFont.h"

namespace title_macro_test {

// Texts with a face of exact metrics: each character advances by half the height.
inline const std::string kFixed = win::kFixedMetricTestFace;

// Windows-1252 on disk, as the profile functions read it: "\xE9" is 'é'.
inline std::string FullMacroText()
{
    return "[Makro]\r\n"
           "Name=Cartouche d'\xE9t\xE9\r\n"
           "Breite=200\r\n"
           "Hoehe=80\r\n"
           "[Elemente]\r\n"
           "Linie1=0,20,200,20\r\n"
           "Rechteck2=0,0,200,80,0\r\n"
           "Rechteck3=190,75,150,60,1\r\n"  // corners in any order
           "Text4=5,2,10 " + kFixed + ",0,$Bauherr1 $Planer1\r\n"
           "Text5=100,25,10 " + kFixed + ",1,$Projekt0\r\n"
           "Text6=195,40,8 " + kFixed + ",2,$Geschoss $Massstab\r\n"
           "Text7=5,45,0 " + kFixed + ",0,$FreiText\r\n"
           "Text8=5,70,10,0,Datum: $ProjDatum, Datei $Datei\r\n"
           "Bild9=160,2,196,18,logo.bmp\r\n"
           "Bild10=0,0,10,10,fehlt.bmp\r\n"
           "Text11=120,45,10 " + kFixed + ",0,$Bauherr9$Planer9$Projekt9\r\n";
}

// A 4 x 2 picture, red on the left half and blue on the right, as a 24-bit BMP file.
inline std::string PictureBmp()
{
    std::string bytes;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&](uint16_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    };
    const uint32_t pixelBytes = 4 * 3 * 2;  // rows of 12 bytes need no padding
    bytes += "BM";
    put32(54 + pixelBytes);
    put32(0);
    put32(54);
    put32(40);
    put32(4);
    put32(2);
    put16(1);
    put16(24);
    put32(0);
    put32(pixelBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 4; ++x)
            bytes += x < 2 ? std::string("\x00\x00\xFF", 3) : std::string("\xFF\x00\x00", 3);  // blue, green, red
    return bytes;
}

class MacroFolder {
public:
    // Writes a file of the folder; its Windows path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder.Posix(name), std::ios::binary) << bytes;
        return folder.Windows(name);
    }
    std::string WriteFullMacro() const
    {
        Write("logo.bmp", PictureBmp());
        return Write("Buero.ini", FullMacroText());
    }

    win::TemporaryFolder folder;
};

// The data a title block hands over, with the texts the full macro shows.
struct ProjectData {
    ProjectData()
    {
        client.entries[0] = const_cast<char*>("Müller");
        client.entries[8] = const_cast<char*>("B9");
        planner.entries[0] = const_cast<char*>("Émile");
        planner.entries[8] = const_cast<char*>("P9");
        project.entries[0] = const_cast<char*>("Genève");
        project.entries[1] = const_cast<char*>("12.03.2026");
        project.entries[9] = const_cast<char*>("J9");
        additional.fileName = "Haus.hvp";
        additional.storey = "EG";
        additional.scale = "1:50";
        additional.freeText = "Zeile eins\r\nzweite Zeile";
    }

    RB_Personendaten_TYP client{};
    RB_Personendaten_TYP planner{};
    RB_Projektdaten_TYP project{};
    SFM_ADDITIONAL_PARAMS additional{};
};

}  // namespace title_macro_test
