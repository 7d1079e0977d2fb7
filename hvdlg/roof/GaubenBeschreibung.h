// What tells the dormer dialogs apart, kept as data: the frame (CGaubeBasisDlg) runs every dormer
// dialog from one of these. Record fields are named by member pointers into GAUBE.
#pragma once

#include <cstdint>
#include <vector>

#include "HvRoof/HvRoof.h"
#include "hvdlg/core/HvDlgApi.h"

enum class GaubenWertArt {
    Laenge,  // in the dialog unit, formulas accepted
    Zahl,  // a plain number (a slope in degrees), never converted
    Anzahl,  // a whole plain number
};

// One edit field. A field with two record fields writes both and reads the first; a field with
// none (the triangular dormer's ridge height) is worked out by its dialog.
struct GaubenFeld {
    int control;
    GaubenWertArt art;
    double GAUBE::*feld = nullptr;
    double GAUBE::*zweitesFeld = nullptr;
    int32_t GAUBE::*anzahl = nullptr;  // the record field of an Anzahl
    bool bodenbezogen = false;  // stored without the storey's floor build-up
    bool dicke = false;  // 0 to 50 cm
    int einheit = 0;  // the label that shows the unit's name (0: none)
};

// What a check box does when it is clicked.
enum class GaubenKlickArt {
    Anwenden,  // applied at once without the library's check
    Pruefen,  // applied and then checked by the roof library at once
    Vormerken,  // applied; the check follows when the next field is left
};

struct GaubenKontrollkaestchen {
    int control;
    int32_t GAUBE::*feld;
    GaubenKlickArt art;
};

// One dimension letter on a sketch: at grid cell (x, y), x from the left and y from the bottom.
// Unbound letters are drawn grey and open no editor.
struct GaubenMarke {
    int edit;
    int x, y;
    int beschriftung, marke, einheit, gruppe;
    bool gebunden = true;
};

struct GaubenSkizze {
    int platzhalter;
    int bitmap;
    std::vector<GaubenMarke> marken{};  // in their order in the sketch
};

struct GaubenTexturTeil {
    int combo;
    int knopf;
};

struct GaubenBeschreibung {
    int32_t dialogId;  // template, and the number given to lmConLoadDialog
    int32_t gaubenArt;  // lGaubenArt
    int32_t nameId;  // the kind's name, for the roof library's warning
    int allgemeinId;  // the check box "general values as the main roof" (1266 or 1262)
    const char* abstandText;  // the label of the distance
    std::vector<GaubenFeld> felder{};  // in exchange order
    std::vector<GaubenKontrollkaestchen> kaestchen{};
    GaubenSkizze schnitt{};
    GaubenSkizze front{};  // the loggia's plan
    std::vector<GaubenTexturTeil> texturen{};  // in part order
    bool texturenAktiv = true;  // the loggia's texture controls stay hidden and do nothing
    std::vector<int> fensterGruppe{};  // hidden when the host asks for a dormer without windows
    std::vector<int> fensterFelder{};  // enabled only when the record allows windows
    bool aufgesetztGesperrt = true;  // reads bAufgesetztGesperrt
    std::vector<int> rechts{};  // the controls of the right column; all others form the page
};

namespace hvdlg {

// The eight descriptors, in dialog-id order, and the one of a dialog id (null for another id).
HVDLG_API const std::vector<const GaubenBeschreibung*>& GaubenBeschreibungen();
HVDLG_API const GaubenBeschreibung* GaubenBeschreibungVon(int32_t dialogId);

}  // namespace hvdlg
