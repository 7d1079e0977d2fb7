/*
 * Carries out the steps the roof editors have in common, between the editor's window, the host's
 * callback object and the registered dialogs. Secondary dialogs are fetched by id from the
 * registered factories, run modally and read out before they are destroyed; an id without a
 * factory is reported with the caller's source position. The texture functions translate control
 * ids into part numbers 0 to 3, for which the tables of lists and buttons must keep the same
 * order.
 */
#include "hvdlg/roof/DachEditorDienste.h"

#include <memory>

#include "HvCommon/HvCommon.h"
#include "hvdlg/core/CDachCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/roof/DachFelder.h"
#include "hvdlg/roof/DachResources.h"
#include "mfc/CDialog.h"
#include "mfc/CPropertySheet.h"
#include "mfc/CWnd.h"
#include "win/WinControlStyles.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"

namespace hvdlg {
namespace {

// These have to equal the ids used at registration, otherwise the lookup finds no factory.
constexpr int32_t kDachEigenschaftenId = 184;
constexpr int32_t kDachAssistentId = 198;  // the roof wizard
constexpr int32_t kDrempelSheetId = 280;  // the knee-wall sheet, known by its first page

// A result pointer that the factory left null reads as zero.
template <class T>
T Lies(const T* wert)
{
    return wert ? *wert : T{};
}

// Copies the values out, since the pointers lead into the dialog's own members. Call it while the
// dialog object still lives.
AssistentAntwort Antwort(const DachAssistentErgebnis& ergebnis)
{
    AssistentAntwort antwort;
    antwort.drempelAbstand = Lies(ergebnis.drempelAbstand);
    antwort.verschiebung = Lies(ergebnis.verschiebung);
    antwort.auswahl = Lies(ergebnis.auswahl);
    antwort.arase = Lies(ergebnis.arase);
    antwort.traufhoehe = Lies(ergebnis.traufhoehe);
    return antwort;
}

}  // namespace

const int kEditorSuchKnoepfe[4] = {IDC_DACH_SUCHE_DECKUNG_EDITOR, IDC_DACH_SUCHE_UNTERSICHT_EDITOR,
                                   IDC_DACH_SUCHE_GESIMS_EDITOR, IDC_DACH_SUCHE_HOLZ_EDITOR};

void VorschauVerbinden(CDachCB& callback, CPreView* preview, CWnd& dialog)
{
    HWND combos[dach::kTexturTeile], buttons[dach::kTexturTeile];
    for (int i = 0; i < dach::kTexturTeile; ++i) {
        combos[i] = ::GetDlgItem(dialog.m_hWnd, dach::kTexturCombos[i]);
        buttons[i] = ::GetDlgItem(dialog.m_hWnd, kEditorSuchKnoepfe[i]);
    }
    if (callback.IsOldVersion()) {
        // The host draws into the placeholder itself.
        HWND frame = ::GetDlgItem(dialog.m_hWnd, IDC_DACH_VORSCHAU);
        RECT area{};
        ::GetClientRect(frame, &area);
        ::ShowWindow(frame, SW_SHOW);
        callback.InitDialog(frame, &area, dach::kTexturTeile, combos, buttons);
    } else if (preview && preview->SubclassDlgItem(IDC_DACH_VORSCHAU, &dialog)) {
        // Runs after the subclassing, because only then does the preview have a window, taken over
        // from the placeholder.
        preview->Initialize();
        callback.InitDialogNew(preview, dach::kTexturTeile, combos, buttons);
    }
}

std::optional<AssistentAntwort> AssistentOeffnen(Assistent art, CWnd* parent, int32_t einheit, DACH_Struktur* dach,
                                                 int32_t frage, bool ohneUebernehmen, const char* quelle, int zeile)
{
    // Both conditions must hold for the sheet; otherwise control goes on to the wizard below. In
    // this branch frage has no effect, in the wizard's ohneUebernehmen has none.
    if (art == Assistent::nachProduktvariante && GetHvDlgApp()->m_halvoTyp == 1) {
        const DrempelSheetFabrik* fabrik = FindeDrempelSheet(kDrempelSheetId);
        DrempelSheetDialog sheet;
        if (fabrik)
            sheet = (*fabrik)(LoadHvDlgString(IDS_DACH_ASSISTENT), parent, 0, einheit, dach);
        if (!sheet.sheet) {
            HvCommon_Message("no knee-wall sheet is registered under id 280", 0, 0, quelle, zeile);
            return std::nullopt;
        }
        // Must be set before DoModal, which creates the sheet from this structure.
        if (ohneUebernehmen)
            sheet.sheet->m_psh.dwFlags |= PSH_NOAPPLYNOW;
        if (sheet.sheet->DoModal() != IDOK)
            return std::nullopt;
        AssistentAntwort antwort = Antwort(sheet.ergebnis);
        antwort.pfetteAbstand = Lies(sheet.pfetteAbstand);
        antwort.pfetteSenkrecht = Lies(sheet.pfetteSenkrecht);
        antwort.pfetteBreite = Lies(sheet.pfetteBreite);
        antwort.pfetteDicke = Lies(sheet.pfetteDicke);
        return antwort;
    }
    const DachAssistentDialogFabrik* fabrik = FindeDachAssistentDialog(kDachAssistentId);
    DachAssistentDialog assistent;
    if (fabrik)
        assistent = (*fabrik)(nullptr, einheit, dach, frage);
    if (!assistent.dialog) {
        HvCommon_Message("no roof wizard is registered under id 198", 0, 0, quelle, zeile);
        return std::nullopt;
    }
    if (assistent.dialog->DoModal() != IDOK)
        return std::nullopt;
    return Antwort(assistent.ergebnis);
}

void EigenschaftenZeigen(CDachCB* callback, DACH_Struktur* dach, int32_t einheit, const char* quelle, int zeile)
{
    if (!dach)
        return;
    // Set first, so that the record SetHandle passes to the host is already marked as changed.
    // This happens even if no dialog is found afterwards.
    dach->bGeaendert = 1;
    if (callback)
        callback->SetHandle(dach);
    const DachInfoDialogFabrik* fabrik = FindeDachInfoDialog(kDachEigenschaftenId);
    if (!fabrik) {
        HvCommon_Message("no roof properties dialog is registered under id 184", 0, 0, quelle, zeile);
        return;
    }
    if (std::unique_ptr<CDialog> eigenschaften = (*fabrik)(nullptr, einheit, dach))
        eigenschaften->DoModal();
}

void TexturGewaehlt(CDachCB* callback, HWND dialog, UINT id)
{
    if (!callback)
        return;
    for (int32_t part = 0; part < dach::kTexturTeile; ++part)
        if (dach::kTexturCombos[part] == static_cast<int>(id)) {
            // With nothing selected this is CB_ERR, -1, and it is passed on as it is.
            const auto selection = ::SendMessageA(::GetDlgItem(dialog, static_cast<int>(id)), CB_GETCURSEL, 0, 0);
            callback->SelChange(part, static_cast<int32_t>(selection));
        }
}

// The button's place in the table is the part number: the third one, for the cornice boxes, asks
// for part 2.
void TexturSuchen(CDachCB* callback, UINT id)
{
    if (!callback)
        return;
    for (int32_t part = 0; part < dach::kTexturTeile; ++part)
        if (kEditorSuchKnoepfe[part] == static_cast<int>(id))
            callback->QueryTexture(part);
}

}  // namespace hvdlg
