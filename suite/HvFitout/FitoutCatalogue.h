// The fixed-element catalogue beside the program: "<program folder>\Katalog\Katalog.ini" lists
// windows, roof windows and doors, each with its model file, its picture and its defaults file
// (names relative to the catalogue folder):
//   [Fenster]      Anzahl=<n>          [F001] .. [F<n>]  Modell=, Bild=, Standard=, Extra=0|1
//   [Dachfenster]  Anzahl=<n>          [D001] .. [D<n>]  Modell=, Bild=, Standard=
//   [Tueren]       Anzahl=<n>          [T001] .. [T<n>]  Modell=, BildOffset=<byte of a BMP in the model>, Standard=
//   [Texturen<k>]  Anzahl=<n>, Textur1= .. Textur<n>=   texture names of constructible window kind k
// Catalogue indexes count from 0. A missing catalogue or entry gives empty answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hvfitout {

enum class CatalogueGroup { Windows, RoofWindows, Doors };

struct CatalogueEntry {
    std::string model;     // Windows path
    std::string picture;   // Windows path; empty for doors
    std::string defaults;  // Windows path; empty when the entry names none
    bool extra = false;
    int64_t pictureOffset = 0;
};

// The folder of the program (GetModuleFileNameA(NULL)); empty when it cannot be had.
std::string ProgramFolder();
// "<program folder>\Katalog"; empty when the program's path cannot be had.
std::string CatalogueFolder();
std::string CatalogueIndexPath();

int32_t CatalogueCount(CatalogueGroup group);
bool ReadCatalogueEntry(CatalogueGroup group, int32_t index, CatalogueEntry& entry);
std::vector<std::string> CatalogueTextures(int32_t kind);

// A whole BMP file image, checked: "BM", a size field that matches the file, room for the headers
// and the pixel offset inside it. Empty when the file is missing or is no such image.
std::vector<uint8_t> ReadBitmapFile(const std::string& windowsPath);
// True when a BMP file image starts at that offset of the file and fits inside it.
bool BitmapEmbeddedAt(const std::string& windowsPath, int64_t offset);
// The same checks on bytes in memory: the size of the image they start with, or 0.
uint32_t CheckedBitmapSize(const uint8_t* bytes, size_t available);

}  // namespace hvfitout
