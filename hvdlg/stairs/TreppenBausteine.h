// The pieces the stair descriptors are built from: field constructors, the texture parts and the
// right column of the concrete and the wooden stairs, and the limits they share. Used inside
// this folder only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

constexpr TreppenFeld Laenge(int control, size_t feld) { return {TreppenFeldArt::Laenge, control, feld}; }
constexpr TreppenFeld Laenge(int control, size_t feld, float minimum, float maximum)
{
    return {TreppenFeldArt::Laenge, control, feld, true, minimum, maximum};
}
constexpr TreppenFeld Anzahl(int control, size_t feld)
{
    return {TreppenFeldArt::Anzahl, control, feld, true, 2, 100};
}
constexpr TreppenFeld Winkel(int control, size_t feld) { return {TreppenFeldArt::Winkel, control, feld}; }
constexpr TreppenFeld Winkel(int control, size_t feld, float minimum, float maximum)
{
    return {TreppenFeldArt::Winkel, control, feld, true, minimum, maximum};
}
inline const TreppenFeld kLinks{TreppenFeldArt::Links, IDC_TR_LINKS};
inline const TreppenFeld kRechts{TreppenFeldArt::Rechts, IDC_TR_RECHTS};
inline const TreppenFeld kRund{TreppenFeldArt::Rundstaebe, IDC_TR_RUNDSTAEBE};

// The fields every stair with steps edits the same way, whichever its form.
constexpr TreppenFeld Auftritt(float maximum)
{
    return Laenge(IDC_TR_AUFTRITT, FELD(fAuftritt), kAuftrittMin, maximum);
}
inline constexpr TreppenFeld kSchrittmass = Laenge(IDC_TR_SCHRITTMASS, FELD(fSchrittmass));
inline constexpr TreppenFeld kSteigung = Laenge(IDC_TR_STEIGUNG, FELD(fSteigung));
inline constexpr TreppenFeld kHoehe = Laenge(IDC_TR_HOEHE, FELD(fGesamthoehe));
inline constexpr TreppenFeld kBreite = Laenge(IDC_TR_BREITE, FELD(fLaufbreite), kBreiteMin, kBreiteMax);
inline constexpr TreppenFeld kStufen = Anzahl(IDC_TR_STUFEN, FELD(lAnzahlStufen));
inline constexpr TreppenFeld kStufen2 = Anzahl(IDC_TR_STUFEN2, FELD(lAnzahlStufen2));
inline constexpr TreppenFeld kStartNiveau = Laenge(IDC_TR_START_NIVEAU, FELD(fStartNiveau));
inline constexpr TreppenFeld kAussenradius =
    Laenge(IDC_TR_AUSSENRADIUS, FELD(fAussenradius), kRadiusMin, kRadiusMax);
// The run and exit lengths of the stairs turned through winders.
inline constexpr TreppenFeld kLauflaenge = Laenge(IDC_TR_LAUFLAENGE, FELD(fLauflaenge), kLaengeMin, kLaengeMax);
inline constexpr TreppenFeld kAustrittslaenge =
    Laenge(IDC_TR_AUSTRITTSLAENGE, FELD(fAustrittslaenge), kLaengeMin, kLaengeMax);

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

// A table's descriptors as pointers into it (the table lives as long as the program), and the one
// of a dialog id in such a list (null for another id).
template <size_t N>
std::vector<const TreppenBeschreibung*> Zeiger(const TreppenBeschreibung (&tabelle)[N])
{
    std::vector<const TreppenBeschreibung*> liste;
    for (const TreppenBeschreibung& d : tabelle)
        liste.push_back(&d);
    return liste;
}
inline const TreppenBeschreibung* BeschreibungVon(const std::vector<const TreppenBeschreibung*>& liste,
                                                  int32_t dialogId)
{
    const auto at = std::find_if(liste.begin(), liste.end(),
                                 [dialogId](const TreppenBeschreibung* d) { return d->dialogId == dialogId; });
    return at == liste.end() ? nullptr : *at;
}

}  // namespace hvdlg::bausteine

// The foot of every page: the two commands and the railing boxes.
#define SEITE_ENDE \
    IDC_TR_AUSGANGSWERTE, IDC_TR_OPTIMAL, IDC_TR_GRUPPE_GELAENDER, IDC_TR_LINKS, IDC_TR_RECHTS, IDC_TR_RUNDSTAEBE
// Every page opens with the geometry group and the width.
#define SEITE_KOPF IDC_TR_GRUPPE_GEOMETRIE, IDC_TR_BREITE_TEXT, IDC_TR_BREITE, IDC_TR_BREITE_EINHEIT
#define SEITE_STUFEN IDC_TR_STUFEN_TEXT, IDC_TR_STUFEN
#define SEITE_STUFEN2 IDC_TR_STUFEN2_TEXT, IDC_TR_STUFEN2
#define SEITE_AUFTRITT IDC_TR_AUFTRITT_TEXT, IDC_TR_AUFTRITT, IDC_TR_AUFTRITT_EINHEIT
#define SEITE_LAUFLAENGE IDC_TR_LAUFLAENGE_TEXT, IDC_TR_LAUFLAENGE, IDC_TR_LAUFLAENGE_EINHEIT
#define SEITE_AUSTRITTSLAENGE IDC_TR_AUSTRITTSLAENGE_TEXT, IDC_TR_AUSTRITTSLAENGE, IDC_TR_AUSTRITTSLAENGE_EINHEIT
#define SEITE_AUSSENRADIUS IDC_TR_AUSSENRADIUS_TEXT, IDC_TR_AUSSENRADIUS, IDC_TR_AUSSENRADIUS_EINHEIT
// The heights, riser and step measure with their labels and units.
#define SEITE_HOEHEN                                                                                             \
    IDC_TR_START_NIVEAU_TEXT, IDC_TR_START_NIVEAU, IDC_TR_START_NIVEAU_EINHEIT, IDC_TR_HOEHE_TEXT, IDC_TR_HOEHE, \
        IDC_TR_HOEHE_EINHEIT, IDC_TR_STEIGUNG_TEXT, IDC_TR_STEIGUNG, IDC_TR_STEIGUNG_EINHEIT,                   \
        IDC_TR_SCHRITTMASS_TEXT, IDC_TR_SCHRITTMASS, IDC_TR_SCHRITTMASS_EINHEIT
