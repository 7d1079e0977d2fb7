// What both roof editors do the same way around their work: start the preview (their own or the
// host's), show the roof's quantities, and pass the texture lists' choices and browse buttons to the
// host.
#pragma once

#include <cstdint>
#include <optional>

#include "win/WinTypes.h"

class CDachCB;
class CPreView;
class CWnd;
struct DACH_Struktur;

namespace hvdlg {

// The four texture lists' browse buttons of the editors: covering, underside, cornice boxes, timber.
extern const int kEditorSuchKnoepfe[4];

// Hands the preview placeholder (the host draws into it) or the editor's own preview, with the
// texture lists and their buttons, to the callback object.
void VorschauVerbinden(CDachCB& callback, CPreView* preview, CWnd& dialog);

// "Infos...": the host sees the record as it is, then the roof's quantities show.
void EigenschaftenZeigen(CDachCB* callback, DACH_Struktur* dach, int32_t einheit, const char* quelle, int zeile);

// What "Assistant..." gave back once it was confirmed, lengths in cm.
struct AssistentAntwort {
    float drempelAbstand = 0;  // (a)
    float verschiebung = 0;    // how far the eaves line moved
    int32_t auswahl = 0;       // which eaves follow: 0 none, 1 this one, 2 same height, 3 the roof, 4 this face
    float arase = 0;           // (ha)
    float traufhoehe = 0;      // (ht)
    // The knee-wall sheet's wall plate: distance, thickness at the perpendicular, width and
    // thickness (0 when its page was never shown, and from the roof wizard, which has none).
    double pfetteAbstand = 0, pfetteSenkrecht = 0, pfetteBreite = 0, pfetteDicke = 0;
};

// Which assistant "Assistant..." opens.
enum class Assistent {
    nachProduktvariante,  // the knee-wall sheet in the fuller variant (GetHalvoTyp 1), else the wizard
    dialog,               // always the roof wizard
};

// Runs the assistant on the caller's roof: the knee-wall sheet (captioned "Assistant de toiture",
// without its Apply button when `ohneUebernehmen`) or the roof wizard, which asks on closing which
// eaves follow when `frage` is 1. Empty when it was not confirmed, or when it is not registered
// (reported through HvCommon with `quelle` and `zeile`).
std::optional<AssistentAntwort> AssistentOeffnen(Assistent art, CWnd* parent, int32_t einheit, DACH_Struktur* dach,
                                                 int32_t frage, bool ohneUebernehmen, const char* quelle, int zeile);

// A texture list's new choice, or a browse button, told to the host by texture part.
void TexturGewaehlt(CDachCB* callback, HWND dialog, UINT id);
void TexturSuchen(CDachCB* callback, UINT id);

}  // namespace hvdlg
