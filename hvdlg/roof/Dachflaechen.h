// The roof-face types of the roof editor: what type a face of a type-8 roof is, and the
// conversion between the five face values (overhang ü, height h1, slope n1, height h2, slope n2)
// and the face's level records (a slope and a reference height per level). Plain functions on the
// record, all lengths in cm and angles in degrees; the editor converts to its unit around them.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"

struct DACH_Struktur;

namespace hvdlg {

// The types by the id of their picture radio.
enum Flaechentyp : int32_t {
    kVersantSimple = 1735,
    kPignon = 1736,
    kCroupe = 1737,
    kCroupeAjouree = 1738,
    kMansart = 1739,
    kVersantUnique = 1740,
    kCoyautes = 1743,
    kTerrasse = 1744,
};

// The number of slope levels a face of that type has (1 or 2).
HVDLG_API int32_t EbenenDesTyps(int32_t typ);

struct Flaechenwerte {
    double ueberstand = 0, h1 = 0, n1 = 0, h2 = 0, n2 = 0;
};

// The record values the height formulas use: construction and covering thickness and knee-wall
// distance, cm.
struct Dickenwerte {
    double tCon = 0, tCov = 0, a = 0;
};
HVDLG_API Dickenwerte DickenAus(const DACH_Struktur& dach);

// The type of the record's current face (its index at byte 1192); `ebenen` becomes the number of
// levels of that type (a face without levels keeps its count). The hip test asks the roof library
// for the eaves of the neighbouring faces, moving the current index for that and back.
HVDLG_API int32_t FlaechentypErmitteln(DACH_Struktur& dach, int32_t& ebenen);

// At least two faces whose lower level is not a gable (slope 90).
HVDLG_API bool HatGeneigteFlaechen(const DACH_Struktur& dach);

// The eaves reference height E(h1) of a face of that type; 0 where a slope makes it undefined.
HVDLG_API double Traufbezug(int32_t typ, const Dickenwerte& d, const Flaechenwerte& w);
// The height of the break between the two levels of the types 1738 and 1739.
HVDLG_API double KnickhoeheBerechnen(const Dickenwerte& d, const Flaechenwerte& w);
// h1 of a face from its level heights H0 and H1.
HVDLG_API double Hoehe1Ermitteln(int32_t typ, const Dickenwerte& d, const Flaechenwerte& w, double h0, double h1Ebene);
// h2 of a two-level face of the types 1738 and 1739 from its level heights; 0 with fewer levels.
HVDLG_API double Hoehe2Ermitteln(const Dickenwerte& d, const Flaechenwerte& w, int32_t ebenen, double h0, double h1Ebene);

// A reference height snapped to the first face whose level `ebene` lies within 0.006 cm of it
// (less the covering thickness). Faces with fewer levels than that are passed over.
HVDLG_API double EbenenHoeheEinrasten(const DACH_Struktur& dach, int32_t ebene, double x);

// Writes the values into the face `index` as a face of that type: grows its level array when the
// type needs more levels, corrects slopes too close together and a too small h2 (in `w`), and
// answers whether it corrected. False without writing anything for an index outside the faces.
HVDLG_API bool FlaecheSchreiben(DACH_Struktur& dach, int32_t index, int32_t typ, Flaechenwerte& w, bool& korrigiert);

// Reads the face `index` of that type into the values: ü, n1 and h1, and for a face of exactly
// two levels n2 and h2 (otherwise they keep their values).
HVDLG_API bool FlaecheLesen(const DACH_Struktur& dach, int32_t index, int32_t typ, Flaechenwerte& w);

// Every face but `index` becomes a one-level gable.
HVDLG_API void AndereFlaechenAlsGiebel(DACH_Struktur& dach, int32_t index);

}  // namespace hvdlg
