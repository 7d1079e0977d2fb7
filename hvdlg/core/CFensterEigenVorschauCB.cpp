/*
 * Computes a window from the record given to SetHandle and shows its parts in the dialog's own
 * preview, while the remaining overrides forward to the host's table. InitDialogNew must come
 * first, since it supplies the preview; without one SetHandle only discards the old result. The
 * parts belong to this object, so the preview is closed before they are freed, in SetHandle as in
 * ExitDialog.
 */
#include "hvdlg/core/CFensterEigenVorschauCB.h"

#include "HvFitout/HvFitout.h"
#include "HvRender/HvRender.h"
#include "hvdlg/core/CPreView.h"
#include "hvdlg/core/TabellenAufruf.h"

using hvdlg::RufeTabelle;
using FensterTabelle = tFensterDialogCallBacks;

namespace {

// The wall and storey the window is computed for, in metres.
constexpr float kWandDicke = 0.365f;
constexpr float kGeschossHoehe = 2.8f;

}  // namespace

CFensterEigenVorschauCB::CFensterEigenVorschauCB(const tFensterDialogCallBacks* table) : CFensterCB(table)
{
    // The base has set 1 for a given table; the flag goes back to 0 while m_pTabelle stays in use
    // for forwarding.
    m_tabelleGegeben = 0;  // the dialogs make their own preview for this object
}

CFensterEigenVorschauCB::~CFensterEigenVorschauCB() { GibObjekteFrei(); }

void CFensterEigenVorschauCB::GibObjekteFrei()
{
    // Visits all the slots and passes each filled one by address. SetHandle, ExitDialog and the
    // destructor share this routine, so a freed slot has to read null at the next call.
    for (lmiobjtyp*& objekt : m_objekte)
        if (objekt)
            lmDelIObj(&objekt);
}

int32_t CFensterEigenVorschauCB::InitDialogNew(CPreView* preview, int32_t count, HWND* first, HWND* second)
{
    m_pVorschau = preview;
    if (preview)
        preview->DefineVFW(1);
    // The host gets its ordinary InitDialog, with no window and no rectangle to draw in.
    return RufeTabelle(m_pTabelle, &FensterTabelle::InitDialog, hvdlg::kKeinHost, static_cast<HWND>(nullptr),
                       static_cast<RECT*>(nullptr), count, first, second);
}

int32_t CFensterEigenVorschauCB::InitDialog(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second)
{
    return RufeTabelle(m_pTabelle, &FensterTabelle::InitDialog, hvdlg::kKeinHost, window, rect, count, first, second);
}

int32_t CFensterEigenVorschauCB::ExitDialog(int32_t result)
{
    // The preview shows the parts until here; it must not paint them once they are freed.
    if (m_pVorschau)
        m_pVorschau->CloseVisu();
    m_pVorschau = nullptr;
    GibObjekteFrei();
    return RufeTabelle(m_pTabelle, &FensterTabelle::ExitDialog, hvdlg::kKeinHost, result);
}

int32_t CFensterEigenVorschauCB::SetHandle(void* record)
{
    auto* fenster = static_cast<FENSTERALLG*>(record);
    if (!fenster)
        return 0;
    // The old parts go first: computing the window anew replaces the object they show.
    if (m_pVorschau)
        m_pVorschau->CloseVisu();
    GibObjekteFrei();
    if (FENSTERERGEBNIS* alt = fenster->pErgebnis) {
        // Contents first, then the block that holds them; the pointer is cleared so that the
        // record does not refer to freed memory.
        FensterLoescheFensterErgebnis(alt);
        Fenster32FreeRawData(alt);
        fenster->pErgebnis = nullptr;
    }
    if (!m_pVorschau)
        return 1;

    // A block of HvFitout's heap, so that the window frees it with itself when it goes first.
    auto* ergebnis = static_cast<FENSTERERGEBNIS*>(Fenster32AllocRawData(sizeof(FENSTERERGEBNIS)));
    if (!ergebnis)
        return 1;
    if (!FensterErzeugeV3(fenster->lArt, &fenster, kWandDicke, kGeschossHoehe, 0, 0, ergebnis)) {
        // The failed call can already have hung the block on the window, so it is freed here only
        // when the window does not hold it.
        if (fenster->pErgebnis != ergebnis)
            Fenster32FreeRawData(ergebnis);
        return 1;
    }
    // A catalogue window ends here with 0, and the preview stays closed.
    if (fenster->bKatalog)
        return 0;

    // With six parts, i runs from 0 to 3 and slot 4 stays null, which ends the list; without a
    // part array the count is 0.
    const uint32_t anzahl = ergebnis->pObjekte ? ergebnis->nAnzahl : 0;
    for (uint32_t i = 0; i < anzahl && i < kMeisteObjekte; ++i)
        lmMakeIObj(fenster->pRenderObjekt, 0, nullptr, 0, 0, 0, 0, ergebnis->pObjekte[i].fMatrix, &m_objekte[i]);
    m_pVorschau->ChangeVisuObj(m_objekte);
    return 1;
}

int32_t CFensterEigenVorschauCB::SelChange(int32_t first, int32_t second)
{
    return RufeTabelle(m_pTabelle, &FensterTabelle::SelChange, hvdlg::kKeinHost, first, second);
}

int32_t CFensterEigenVorschauCB::QueryTexture(int32_t part)
{
    return RufeTabelle(m_pTabelle, &FensterTabelle::QueryTexture, hvdlg::kKeinHost, part);
}

int32_t CFensterEigenVorschauCB::SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value)
{
    return RufeTabelle(m_pTabelle, &FensterTabelle::SetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CFensterEigenVorschauCB::GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value)
{
    return RufeTabelle(m_pTabelle, &FensterTabelle::GetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CFensterEigenVorschauCB::GetTextures(char*** names, int32_t* count)
{
    return RufeTabelle(m_pTabelle, &FensterTabelle::GetTextures, hvdlg::kKeinHost, names, count);
}

int32_t CFensterEigenVorschauCB::CanClose()
{
    // Without a table the dialog may close.
    return RufeTabelle(m_pTabelle, &FensterTabelle::CanClose, hvdlg::kDarfSchliessen);
}
