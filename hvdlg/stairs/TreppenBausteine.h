// The pieces the stair descriptors are built from: field constructors, the texture parts and the
// right column of the concrete and the wooden stairs, and the limits they share. Used inside
// this folder only.
#pragma once

#include <cstddef>
#include <vector>

#include "HvFitout/HvFitout.h"
#include "hvdlg/stairs/StairResources.h"
#include "hvdlg/stairs/TreppenBeschreibung.h"
#include "win/WinMessage.h"

#define FELD(name) offsetof(TREPPENINFO, name)

namespace hvdlg::bausteine {

// Limits in cm (lengths) or as stored.
constexpr float kAuftrittMin = 5, kAuftrittMax = 200, kAuftrittGewendeltMax = 1000;
constexpr float kBreiteMin = 30, kBreiteMax = 1000;
constexpr float kLaengeMin = 15, kLaengeMax = 1000;
constexpr float kRadiusMin = 50, kRadiusMax = 1000;
constexpr float kBogenMin = 10, kBogenMax = 360;
constexpr float kWinkelBeton = 60;

inline TreppenFeld Laenge(int control, size_t feld) { return {TreppenFeldArt::Laenge, control, feld}; }
inline TreppenFeld Laenge(int control, size_t feld, float minimum, float maximum)
{
    return {TreppenFeldArt::Laenge, control, feld, true, minimum, maximum};
}
inline TreppenFeld Anzahl(int control, size_t feld) { return {TreppenFeldArt::Anzahl, control, feld, true, 2, 100}; }
inline TreppenFeld Winkel(int control, size_t feld) { return {TreppenFeldArt::Winkel, control, feld}; }
inline TreppenFeld Winkel(int control, size_t feld, float minimum, float maximum)
{
    return {TreppenFeldArt::Winkel, control, feld, true, minimum, maximum};
}
inline const TreppenFeld kLinks{TreppenFeldArt::Links, IDC_TR_LINKS};
inline const TreppenFeld kRechts{TreppenFeldArt::Rechts, IDC_TR_RECHTS};
inline const TreppenFeld kRund{TreppenFeldArt::Rundstaebe, IDC_TR_RUNDSTAEBE};

inline const std::vector<TreppenTexturTeil> kBetonTexturen = {
    {IDC_TR_TEXTUR_HANDLAUF, IDC_TR_SUCHE_HANDLAUF, "Main courante escalier béton"},
    {IDC_TR_TEXTUR_STUFE, IDC_TR_SUCHE_STUFE, "Marches escalier béton"},
    {IDC_TR_TEXTUR_STAEBE, IDC_TR_SUCHE_STAEBE, "Balustres escalier béton"},
    {IDC_TR_TEXTUR_BELAG, IDC_TR_SUCHE_BELAG, "Revêt. de marche, escalier béton"},
};
inline const std::vector<TreppenTexturTeil> kHolzTexturen = {
    {IDC_TR_TEXTUR_WANGE, IDC_TR_SUCHE_WANGE, "Limons, escalier bois"},
    {IDC_TR_TEXTUR_STUFE, IDC_TR_SUCHE_STUFE, "Marches, escalier bois"},
    {IDC_TR_TEXTUR_STAEBE, IDC_TR_SUCHE_STAEBE, "Balustres, escalier bois"},
};

inline const std::vector<int> kRechtsBeton = {
    IDC_TR_GRUPPE_TEXTUREN, IDC_TR_HANDLAUF_TEXT, IDC_TR_TEXTUR_HANDLAUF, IDC_TR_SUCHE_HANDLAUF, IDC_TR_STUFE_TEXT,
    IDC_TR_TEXTUR_STUFE, IDC_TR_SUCHE_STUFE, IDC_TR_STAEBE_TEXT, IDC_TR_TEXTUR_STAEBE, IDC_TR_SUCHE_STAEBE,
    IDC_TR_BELAG_TEXT, IDC_TR_TEXTUR_BELAG, IDC_TR_SUCHE_BELAG, IDC_TR_GRUPPE_2D, IDC_TR_2D, IDC_TR_PREVIEW,
    IDOK, IDCANCEL, IDC_TR_APERCU, IDC_TR_PAR_DEFAUT, IDC_TR_AIDE};
inline const std::vector<int> kRechtsHolz = {
    IDC_TR_GRUPPE_TEXTUREN, IDC_TR_WANGE_TEXT, IDC_TR_TEXTUR_WANGE, IDC_TR_SUCHE_WANGE, IDC_TR_STUFE_TEXT,
    IDC_TR_TEXTUR_STUFE, IDC_TR_SUCHE_STUFE, IDC_TR_STAEBE_TEXT, IDC_TR_TEXTUR_STAEBE, IDC_TR_SUCHE_STAEBE,
    IDC_TR_GRUPPE_2D, IDC_TR_2D, IDC_TR_PREVIEW, IDOK, IDCANCEL, IDC_TR_APERCU, IDC_TR_PAR_DEFAUT, IDC_TR_AIDE};

}  // namespace hvdlg::bausteine

// The foot of every page: the two commands and the railing boxes.
#define SEITE_ENDE \
    IDC_TR_AUSGANGSWERTE, IDC_TR_OPTIMAL, IDC_TR_GRUPPE_GELAENDER, IDC_TR_LINKS, IDC_TR_RECHTS, IDC_TR_RUNDSTAEBE
// The heights, riser and step measure with their labels and units.
#define SEITE_HOEHEN                                                                                             \
    IDC_TR_START_NIVEAU_TEXT, IDC_TR_START_NIVEAU, IDC_TR_START_NIVEAU_EINHEIT, IDC_TR_HOEHE_TEXT, IDC_TR_HOEHE, \
        IDC_TR_HOEHE_EINHEIT, IDC_TR_STEIGUNG_TEXT, IDC_TR_STEIGUNG, IDC_TR_STEIGUNG_EINHEIT,                   \
        IDC_TR_SCHRITTMASS_TEXT, IDC_TR_SCHRITTMASS, IDC_TR_SCHRITTMASS_EINHEIT
