// What tells the stair dialogs apart, kept as data: the frame (CTreppeBasisDlg) runs every stair
// dialog from one of these. Record fields are named by their byte offset in TREPPENINFO; every
// field the dialogs edit is four bytes wide (float or int32), so a working value moves between
// records as its four bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hvdlg/core/HvDlgApi.h"

// One texture part: its combo box, its "Parcourir..." button and its key in the suite's INI.
struct TreppenTexturTeil {
    int combo;
    int knopf;
    const char* iniSchluessel;
};

enum class TreppenFeldArt {
    Laenge,  // in the dialog unit; range given in cm and scaled by the unit's factor
    Anzahl,  // whole number, range checked by the class library (2 to 100)
    Winkel,  // degrees, never converted
    Links,  // "Gauche": bit value 2 of lGelaenderSeiten
    Rechts,  // "Droite": bit value 1
    Rundstaebe,  // bRundstaebe
    Schalter,  // a check box kept in its own int32 record field (0/1)
};

// One step of the field exchange, in exchange order.
struct TreppenFeld {
    TreppenFeldArt art;
    int control;
    size_t feld = 0;  // offset in TREPPENINFO (not used by the check boxes)
    bool bereich = false;
    float minimum = 0, maximum = 0;  // cm for lengths, as stored otherwise
};

// A rule that enables its controls while a condition on the working values holds, else disables
// them: a side box ticked, or a length above a threshold (in the dialog unit).
enum class TreppenBedingung { Links, Rechts, GroesserAls };
struct TreppenFreigabe {
    TreppenBedingung wenn;
    std::vector<int> controls;
    size_t feld = 0;  // GroesserAls: the float field compared
    float schwelle = 0;
};

// An entry the template puts into a combo box before the host fills it.
struct TreppenVorlagenEintrag {
    int combo;
    const char* text;
};

struct TreppenBeschreibung {
    int32_t dialogId;  // template, and the number given to lmConLoadDialog
    const char* titel;
    int32_t treppenTyp;
    std::vector<TreppenTexturTeil> texturen;  // in part order
    const char* standardAbschnitt;  // the INI section of "Par défaut"
    std::vector<TreppenFeld> austausch;
    // Fields written by SchreibeInfo besides bOptimal, bRundstaebe and lGelaenderSeiten.
    std::vector<size_t> schreibeInfo;
    std::vector<size_t> zuruecknehmen;  // taken back after a recalculation
    std::vector<size_t> ausgangswerte;  // saved at opening, restored by "Valeurs d´origine"
    std::vector<int> einheitLabels;
    std::vector<int> bearbeitet;  // edits whose change recalculates when they are left
    std::vector<int> gesperrt;  // disabled by the lock flag
    std::vector<int> seite;  // controls of the page "Généralités"
    std::vector<int> rechts;  // the controls right of the tab control
    // Host data by control id: only the straight wooden stair serves it.
    bool hostDaten = false;
    std::vector<int> hostDatenOhneWirkung;  // ids answered 1 without an effect

    int32_t ladeNummer = 0;  // given to lmConLoadDialog instead of dialogId when nonzero
    int32_t gelaenderBits = 3;  // the bits of lGelaenderSeiten the dialog shows and writes
    bool optimal = true;  // SchreibeInfo writes bOptimal
    bool rundstaebe = true;  // SchreibeInfo writes bRundstaebe, "Par défaut" stores it
    bool seitenAusgangswerte = false;  // "Valeurs d´origine" restores the side boxes too
    std::vector<TreppenVorlagenEintrag> vorlagenEintraege;
    // Enable rules, run at opening and after every recalculation and restore.
    std::vector<TreppenFreigabe> freigaben;
};

namespace hvdlg {

// The eight descriptors, in dialog-id order, and the one of a dialog id (null for another id).
HVDLG_API const std::vector<const TreppenBeschreibung*>& TreppenBeschreibungen();
HVDLG_API const TreppenBeschreibung* TreppenBeschreibungVon(int32_t dialogId);

}  // namespace hvdlg
