// The stored form of a title block, as the host keeps it in its project file: a 54-byte header of
// a version tag and eleven 32-bit little-endian integers, then the date, text and macro blocks.
//
//   0  10  tag "SF-V01.02" (or "SF-V01.01", "SF-V01.00") and a zero byte
//  10   4  kind             14  shaded            18  labels          22  bitmaps
//  26   4  separator lines  30  outer border      34  flag word       38  invisible flag
//  42   4  date length D    46  text length T     50  macro length M
//  54   D  the fixed date, 54 + D: T bytes of text block, 54 + D + T: M bytes of macro file name
//
// Texts are Windows-1252 and zero-terminated in the buffer, UTF-8 here; lengths count the zero.
// A length of 0 or less stands for a block that is absent. The text block of kind 5 holds three
// texts one after the other (order number, plan number, project text), that of every other kind
// the free text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hvdlg {

constexpr size_t kSchriftfeldKopfGroesse = 54;
constexpr int32_t kSchriftfeldVaverArt = 5;

// Bits of the flag word at byte 34.
enum : uint32_t {
    kSFInnenrahmen = 1u << 0,
    kSFBauherrBezeichnung = 1u << 1,
    kSFPunkteLinks = 1u << 2,
    kSFPlanerBezeichnung = 1u << 3,
    kSFPunkteRechts = 1u << 4,
    kSFKlausel = 1u << 5,
    kSFNummerIntern = 1u << 6,  // "N° int." rather than "N° Cde."
    kSFMassstab = 1u << 7,
};

struct SchriftfeldSpeicherform {
    int32_t version = 2;  // the last digit of the tag: 0, 1 or 2
    int32_t art = 0;
    int32_t schattiert = 1;
    int32_t bezeichnungen = 1;
    int32_t bitmaps = 1;
    int32_t trennlinien = 1;
    int32_t rahmen = 1;
    uint32_t flags = 0;
    int32_t unsichtbar = 0;
    bool mitDatum = false;
    std::string datum;
    bool mitText = false;
    std::string freiText;  // every kind but 5
    std::string vaverTexte[3];  // kind 5: order number, plan number, project text
    bool mitMakro = false;
    std::string makroDatei;
};

// The number of bytes the form takes when written; -1 when it would not fit 32 bits.
int64_t SchriftfeldPufferGroesse(const SchriftfeldSpeicherform& form);

// Writes the form, always tagged "SF-V01.02", into `buffer` of exactly that size; false (nothing
// written) for any other size.
bool SchreibeSchriftfeldPuffer(const SchriftfeldSpeicherform& form, uint8_t* buffer, size_t size);

// Reads a stored form. Refused, with the reason in `error` and `form` untouched: an unknown tag, a
// size other than 54 plus the lengths of the blocks present, a block whose texts do not end with
// their zero inside it, and a macro file name that names a folder. Flag bits 1-7 are read whatever
// the tag; the caller decides which versions take them.
bool LiesSchriftfeldPuffer(const uint8_t* buffer, size_t size, SchriftfeldSpeicherform& form, std::string& error);

}  // namespace hvdlg
