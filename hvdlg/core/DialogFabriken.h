// The element dialogs by dialog id: each folder of dialogs registers a factory per dialog, and the
// dispatchers of CHvDlgApp build the dialog of an element's kind through it. A factory builds its
// class with the constructor arguments that dialog family takes; the dispatcher runs the dialog
// modally and owns it.
//
// Registration is explicit: each dialog folder offers a function that registers its dialogs, and
// the library calls those functions when it starts (CHvDlgApp's registration hook). Objects whose
// constructors register would sit in static libraries that the linker drops.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "hvdlg/core/HvDlgApi.h"
#include "win/WinTypes.h"

class CDialog;
class CDachCB;
class CFensterCB;
class CGaubeCB;
class CPfostenObjekt;
class CTreppeCB;
class CWnd;
struct DACH_GENERELLES;
struct DACH_Struktur;
struct FENSTERALLG;
struct GAUBE;
struct TREPPE;
struct TREPPENINFO;
struct TUER;
struct tDachGenerellCallBacks;

namespace hvdlg {

// A roof editor copies the host's record itself and edits that working copy, which stays its own
// until the dispatcher takes it: on OK the dispatcher moves *arbeitskopie into the host's variable
// and sets the member to null; whatever the member still holds when the dialog is destroyed is the
// dialog's to free.
struct DachDialog {
    std::unique_ptr<CDialog> dialog;
    DACH_Struktur** arbeitskopie = nullptr;  // the dialog's member holding its working copy
};
// (parent, dialog unit, the host's record, callback object, texture lock (0; only the editor of the
// other roof types takes it), connection context)
using DachDialogFabrik =
    std::function<DachDialog(CWnd* parent, int32_t einheit, DACH_Struktur* dach, CDachCB* callback,
                             int32_t texturSperre, int32_t verbindung)>;

// The general roof settings: the dialog edits its own copy of the 720-byte block and keeps the
// classic-dialog check box in a member; both are read after OK.
struct GenerellDialog {
    std::unique_ptr<CDialog> dialog;
    const DACH_GENERELLES* block = nullptr;  // the dialog's copy of the block
    const int32_t* klassischerDialog = nullptr;  // the member of check box 1816
};
// (parent, dialog unit, the host's texture table or null, callback object (always null), the block
// filled from the library's settings, connection context)
using GenerellDialogFabrik =
    std::function<GenerellDialog(CWnd* parent, int32_t einheit, const tDachGenerellCallBacks* texturen,
                                 CDachCB* callback, DACH_GENERELLES* block, int32_t verbindung)>;

// (parent, dialog unit, the dispatcher's copy, callback object, connection context, door mode (only
// the window-macro editor takes it)); the dialog edits the copy in place.
using FensterDialogFabrik =
    std::function<std::unique_ptr<CDialog>(CWnd* parent, int32_t einheit, FENSTERALLG* kopie,
                                           CFensterCB* callback, int32_t verbindung, int32_t tuerModus)>;

// (parent, dialog unit, the dispatcher's copy, callback object): the door dialog takes no part in
// the host connection.
using TuerDialogFabrik = std::function<std::unique_ptr<CDialog>(CWnd* parent, int32_t einheit, TUER* kopie,
                                                                CFensterCB* callback)>;

// (parent, dialog unit, the dispatcher's copy, callback object, the export's a and b, connection
// context)
using GaubenDialogFabrik =
    std::function<std::unique_ptr<CDialog>(CWnd* parent, int32_t einheit, GAUBE* kopie, CGaubeCB* callback,
                                           int32_t a, int32_t b, int32_t verbindung)>;

// The stair dialogs that offer newel posts point at their two members; the dispatcher fills them
// with the library's post objects before the run.
struct TreppenDialog {
    std::unique_ptr<CDialog> dialog;
    int32_t* pfostenAnzahl = nullptr;
    CPfostenObjekt** pfosten = nullptr;
};
// (parent, dialog unit, the info block of the copy, callback object, the dispatcher's copy, the
// export's value, connection context); the dialog edits the block and the copy in place.
using TreppenDialogFabrik =
    std::function<TreppenDialog(CWnd* parent, int32_t einheit, TREPPENINFO* info, CTreppeCB* callback,
                                TREPPE* kopie, int32_t wert, int32_t verbindung)>;

// The new-eaves-height question: the dialog keeps the chosen code in a member, read after IDOK.
struct TraufhoeheDialog {
    std::unique_ptr<CDialog> dialog;
    const int32_t* auswahl = nullptr;
};
// (parent, whether each answer is allowed, top to bottom: this eaves only, the eaves of this face,
// the eaves of the same height, the whole roof)
using TraufhoeheDialogFabrik = std::function<TraufhoeheDialog(CWnd* parent, int32_t nurDiese, int32_t dieseFlaeche,
                                                              int32_t gleicheHoehe, int32_t ganzesDach)>;

// The knee-wall sheet (two pages, the first is dialog 280): runs modally on the roof it is given
// and, after IDOK, hands its results over in this record.
struct DrempelSheetWerte {
    float drempelAbstand = 0;  // the knee-wall distance, cm
    float betrag = 0;  // the amount of the chosen shift, cm
    int32_t aktion = 0;  // the shift chosen, 1-4 as the roof wizard numbers them; 0 none
    // The first page's knee-wall distance (a), wall-top height (ha) and eaves-line height (ht), cm.
    float seite1Abstand = 0, seite1Wandhoehe = 0, seite1Traufhoehe = 0;
    // The second page's wall-plate distance (a), thickness at the perpendicular (r), width (b) and
    // thickness (d), cm; all 0 when that page was never shown.
    double seite2Abstand = 0, seite2DickeSenkrecht = 0, seite2Breite = 0, seite2Dicke = 0;
};
// (caption, parent, start page, dialog unit, the roof it works on, whether the Apply button is
// hidden, the record that takes the results) -> the sheet's end code.
using DrempelSheetAufruf = std::function<INT_PTR(const char* titel, CWnd* parent, int32_t startSeite, int32_t einheit,
                                                 DACH_Struktur* dach, bool ohneUebernehmen, DrempelSheetWerte& werte)>;

// The roof wizard of the first roof editor (dialog 198): after IDOK the caller reads the
// knee-wall distance (cm), the shift chosen (1-4, 0 none) and its amount (cm).
struct DachAssistentDialog {
    std::unique_ptr<CDialog> dialog;
    const float* drempelAbstand = nullptr;
    const int32_t* aktion = nullptr;
    const float* betrag = nullptr;
};
// (parent, dialog unit, the roof being edited, mode (1 from the roof editor))
using DachAssistentFabrik =
    std::function<DachAssistentDialog(CWnd* parent, int32_t einheit, DACH_Struktur* dach, int32_t modus)>;

// The roof properties (dialog 184): shows the roof's measurements and leaves the record alone.
using DachEigenschaftenFabrik =
    std::function<std::unique_ptr<CDialog>(CWnd* parent, int32_t einheit, DACH_Struktur* dach)>;

// Registering an id again replaces its factory (of whatever family). An empty factory removes it.
HVDLG_API void RegistriereDachDialog(int32_t dialogId, DachDialogFabrik fabrik);
HVDLG_API void RegistriereGenerellDialog(int32_t dialogId, GenerellDialogFabrik fabrik);
HVDLG_API void RegistriereFensterDialog(int32_t dialogId, FensterDialogFabrik fabrik);
HVDLG_API void RegistriereTuerDialog(int32_t dialogId, TuerDialogFabrik fabrik);
HVDLG_API void RegistriereGaubenDialog(int32_t dialogId, GaubenDialogFabrik fabrik);
HVDLG_API void RegistriereTreppenDialog(int32_t dialogId, TreppenDialogFabrik fabrik);
HVDLG_API void RegistriereTraufhoeheDialog(int32_t dialogId, TraufhoeheDialogFabrik fabrik);
HVDLG_API void RegistriereDrempelSheet(int32_t dialogId, DrempelSheetAufruf aufruf);
HVDLG_API void RegistriereDachAssistent(int32_t dialogId, DachAssistentFabrik fabrik);
HVDLG_API void RegistriereDachEigenschaften(int32_t dialogId, DachEigenschaftenFabrik fabrik);
HVDLG_API void VergissDialog(int32_t dialogId);

// The factory of that id in that family, or null when none is registered (or the id belongs to
// another family). Valid until the id is registered again or forgotten.
HVDLG_API const DachDialogFabrik* FindeDachDialog(int32_t dialogId);
HVDLG_API const GenerellDialogFabrik* FindeGenerellDialog(int32_t dialogId);
HVDLG_API const FensterDialogFabrik* FindeFensterDialog(int32_t dialogId);
HVDLG_API const TuerDialogFabrik* FindeTuerDialog(int32_t dialogId);
HVDLG_API const GaubenDialogFabrik* FindeGaubenDialog(int32_t dialogId);
HVDLG_API const TreppenDialogFabrik* FindeTreppenDialog(int32_t dialogId);
HVDLG_API const TraufhoeheDialogFabrik* FindeTraufhoeheDialog(int32_t dialogId);
HVDLG_API const DrempelSheetAufruf* FindeDrempelSheet(int32_t dialogId);
HVDLG_API const DachAssistentFabrik* FindeDachAssistent(int32_t dialogId);
HVDLG_API const DachEigenschaftenFabrik* FindeDachEigenschaften(int32_t dialogId);

}  // namespace hvdlg
