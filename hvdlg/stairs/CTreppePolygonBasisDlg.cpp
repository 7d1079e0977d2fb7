/*
 * Keeps the working values (dialog unit), the stair object (cm) and the plan points inside it in
 * step while a stair on a plan polygon is edited. A field that is left goes through FeldVerlassen
 * to Berechne, whose apply step is Anwenden. A new going or the library's optimum is first tried
 * on a copy of the stair, which replaces the stair object once the user agrees or when the optimum
 * keeps the run length. Each question raised here counts m_holt up while it is open, so the focus
 * it takes starts no recalculation.
 */
#include "hvdlg/stairs/CTreppePolygonBasisDlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "HvCommon/HvCommon.h"
#include "HvLink/HvLink.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CTreppeCB.h"
#include "hvdlg/stairs/CGelaenderDlg.h"
#include "hvdlg/stairs/CLaengenAenderungDlg.h"
#include "hvdlg/stairs/PolygonTreppenResources.h"
#include "mfc/AfxModuleState.h"
#include "win/WinMessageBox.h"
#include "win/WinWindow.h"
#include "win/WinWindowTree.h"

namespace {

// Being in the dialog unit, the limit scales with it: 0.0001 is 0.1 mm in metres but 0.001 mm in
// centimetres.
constexpr float kGleicherAuftritt = 0.0001f;  // dialog unit; a smaller change of the going is none
// Floats near 400 cm lie about 0.00003 apart, so at such lengths only an identical run length
// passes.
constexpr float kGleicheLauflaenge = 0.000001f;  // cm; the optimum keeps the run length
constexpr int kGelaenderWertRundung = -6;  // values handed to the railing dialog, rounded to six decimals
// Without stringers the railing dialog shows (disabled) the doubles the railing block holds here.
constexpr size_t kBlockWangenBreite = 24, kBlockWangenDicke = 40, kBlockNasenAbstand = 32;

// The offset counts bytes from the start of the block, and eight bytes from there must still lie
// inside it. Copying them avoids reading a double through a pointer of another type.
double BlockDouble(const TREPPENGELAENDER& block, size_t offset)
{
    double wert = 0;
    std::memcpy(&wert, reinterpret_cast<const char*>(&block) + offset, sizeof wert);
    return wert;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTreppePolygonBasisDlg, CTreppeBasisDlg)
    ON_BN_CLICKED(IDC_TR_ERWEITERT, OnErweitertKlick)
END_MESSAGE_MAP()

CTreppePolygonBasisDlg::CTreppePolygonBasisDlg(const TreppenBeschreibung& beschreibung, CWnd* parent,
                                               int32_t einheit, TREPPENINFO* info, CTreppeCB* callback,
                                               TREPPE* treppe, int32_t sperre, int32_t verbindung,
                                               int32_t& geaendert, int32_t& schliesst, int32_t wangen, bool planTest)
    : CTreppeBasisDlg(beschreibung, parent, einheit, info, callback, treppe, sperre, verbindung, geaendert,
                      schliesst),
      m_wangen(wangen), m_planTest(planTest)
{
}

BOOL CTreppePolygonBasisDlg::OnInitDialog()
{
    const BOOL result = CTreppeBasisDlg::OnInitDialog();
    // The count comes with the host's stair: never more points than the polygon has places.
    const int32_t punkte = m_pTreppe ? std::clamp(m_pTreppe->poly.lPolyPunkte, 0, kTreppePolyPunkte) : 0;
    if (m_pTreppe) {
        // These are copies, so later changes to the plan do not reach them; without a stair both
        // vectors stay empty.
        m_ausgangX.assign(m_pTreppe->poly.fPolyX, m_pTreppe->poly.fPolyX + punkte);
        m_ausgangY.assign(m_pTreppe->poly.fPolyY, m_pTreppe->poly.fPolyY + punkte);
    }
    return result;
}

bool CTreppePolygonBasisDlg::PruefeTreppe()
{
    // A nonzero result from the library means the stair does not fit. Without a stair there is
    // nothing to refuse.
    if (!m_pTreppe || !Treppen32TestTreppeTypPolyOK(m_pTreppe))
        return true;
    ++m_holt;
    AfxMessageBox(LoadHvDlgString(IDS_TR_PASST_NICHT), MB_OK | MB_ICONWARNING);
    --m_holt;
    return false;
}

void CTreppePolygonBasisDlg::Anwenden(TREPPENINFO& lokal)
{
    if (!m_planTest) {
        CTreppeBasisDlg::Anwenden(lokal);
        return;
    }
    // A stair that does not fit its plan is put back as it was before the input; the read-back
    // that follows then shows its values.
    TREPPE* sicherung = nullptr;
    // The backup must come first, because the evaluation writes the input into m_pTreppe itself.
    // It still belongs to this method after being copied back, so it is freed on both outcomes.
    Treppen32CopyHandle(m_pTreppe, &sicherung);
    Treppen32EvalInfo(m_pTreppe, &lokal, 0);
    if (PruefeTreppe()) {
        // The host is given the stair only after it has passed the test.
        if (m_pCB)
            m_pCB->SetHandle(m_pTreppe);
    } else if (sicherung) {
        Treppen32CopyHandleDirect(sicherung, &m_pTreppe);
    }
    if (sicherung)
        Treppen32FreeHandle(sicherung);
}

void CTreppePolygonBasisDlg::FeldVerlassen(UINT id)
{
    // The going alone can lengthen or shorten the plan, so it recalculates only after the user has
    // agreed; other fields recalculate at once.
    if (id == IDC_TR_AUFTRITT) {
        if (PruefeGiron())
            Berechne();
        return;
    }
    Berechne();
}

// On OK the stair object takes over the copy as the question left it; on cancel m_pTreppe is
// untouched. The caller owns the copy and frees it either way.
bool CTreppePolygonBasisDlg::FrageLaenge(TREPPE* kopie, float aenderung)
{
    bool angenommen = false;
    {
        // The dialog needs this module's state to find its resources; the inner block restores the
        // previous state before the copy is taken over.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CLaengenAenderungDlg frage(nullptr, m_einheit, kopie, aenderung);
        angenommen = frage.DoModal() == IDOK;
    }
    if (angenommen)
        Treppen32CopyHandleDirect(kopie, &m_pTreppe);
    return angenommen;
}

bool CTreppePolygonBasisDlg::PruefeGiron()
{
    // Holen overwrites the working value, so the old going is kept here for the comparison and for
    // a refusal.
    const float alt = m_werte.fAuftritt;
    if (!Holen() || std::fabs(m_werte.fAuftritt - alt) <= kGleicherAuftritt)
        return false;
    TREPPE* kopie = nullptr;
    if (!m_pTreppe || !Treppen32CopyHandle(m_pTreppe, &kopie) || !kopie) {
        m_werte.fAuftritt = alt;
        Fuellen();
        return false;
    }
    // Example in metres: 15 steps with the going raised from 0.27 to 0.28 need 14 * 100 * 0.28 =
    // 392 cm. If the stair now runs 378 cm, the change is 14 cm; a negative change shortens the
    // run.
    float nachCm = 1;
    m_umrechner.GetFaktorNachCm(m_einheit, nachCm);
    // The run length n - 1 goings need, less the one the stair has now.
    const float aenderung =
        static_cast<float>(m_werte.lAnzahlStufen - 1) * nachCm * m_werte.fAuftritt - kopie->poly.fObjLauflaenge;
    // The question takes the focus: neither that nor giving it back to the going recalculates.
    ++m_holt;
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_TR_AUFTRITT));
    const bool angenommen = FrageLaenge(kopie, aenderung);
    --m_holt;
    if (!angenommen)
        m_werte.fAuftritt = alt;
    Fuellen();
    Treppen32FreeHandle(kopie);
    return angenommen;
}

bool CTreppePolygonBasisDlg::OptimiereSteigung()
{
    TREPPE* kopie = nullptr;
    if (!m_pTreppe || !Treppen32CopyHandle(m_pTreppe, &kopie) || !kopie)
        return false;
    // Set on the copy only, so a failed search or a refusal leaves the stair's own step count
    // alone.
    kopie->poly.lObjStufen = 0;  // the library chooses the number of steps
    bool ersetzt = false;
    if (Treppen32GetOptimaleSteigungsmasze(kopie)) {
        const float aenderung = kopie->poly.fObjLauflaenge - m_pTreppe->poly.fObjLauflaenge;
        if (std::fabs(aenderung) < kGleicheLauflaenge) {
            Treppen32CopyHandleDirect(kopie, &m_pTreppe);
            ersetzt = true;
        } else {
            ++m_holt;
            ersetzt = FrageLaenge(kopie, aenderung);
            --m_holt;
        }
    }
    Treppen32FreeHandle(kopie);
    return ersetzt;
}

void CTreppePolygonBasisDlg::OnOptimal()
{
    m_optimal = 1;
    if (OptimiereSteigung()) {
        // The library's lengths are in cm and the working values in the dialog unit, so the
        // lengths are scaled and the step count is not.
        const float f = FaktorVonCm();
        const TREPPE_POLYGON& poly = m_pTreppe->poly;
        m_werte.lAnzahlStufen = poly.lObjStufen;
        m_werte.fAuftritt = poly.fObjAuftritt * f;
        m_werte.fSteigung = poly.fObjSteigung * f;
        m_werte.fLauflaenge = poly.fObjLauflaenge * f;
        Fuellen();
        Berechne();
    }
    m_optimal = 0;
}

void CTreppePolygonBasisDlg::OnAusgangswerte()
{
    if (m_pTreppe) {
        // At most kTreppePolyPunkte coordinates were saved, so the copy stays within the polygon's
        // arrays.
        std::copy(m_ausgangX.begin(), m_ausgangX.end(), m_pTreppe->poly.fPolyX);
        std::copy(m_ausgangY.begin(), m_ausgangY.end(), m_pTreppe->poly.fPolyY);
    }
    CTreppeBasisDlg::OnAusgangswerte();
}

void CTreppePolygonBasisDlg::OnAlsStandard()
{
    // The library stores the stair as the last recalculation left it, with the host's textures.
    char** namen = nullptr;
    int32_t anzahl = 0;
    // Without a callback the library gets a null name list and a count of 0.
    if (m_pCB)
        m_pCB->GetTextures(&namen, &anzahl);
    TreppenSchreibeStandard(m_pInfo->lTreppenTyp, m_pTreppe, namen, anzahl);
    lmConDlgAsStandard(this);
}

void CTreppePolygonBasisDlg::OnErweitertKlick() { OnErweitert(); }

void CTreppePolygonBasisDlg::OnErweitert()
{
    if (!m_pTreppe)
        return;
    // The railing dialog edits this local block, so a cancel leaves the stair's railing as it was.
    TREPPENGELAENDER block = m_pTreppe->Gelaender1;
    bool angenommen = false;
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CGelaenderDlg gelaender(nullptr, &block, m_einheit);
        gelaender.m_wangen = m_wangen;
        if (m_wangen) {
            // A float such as 4.1 widens to about 4.0999999 as a double; rounding to six decimals
            // brings back 4.1.
            gelaender.m_wangenBreite = HvCommon_PRound(m_pTreppe->fWangenBreite, kGelaenderWertRundung);
            gelaender.m_wangenDicke = HvCommon_PRound(m_pTreppe->fWangenDicke, kGelaenderWertRundung);
            gelaender.m_nasenAbstand = HvCommon_PRound(m_pTreppe->fNasenAbstand, kGelaenderWertRundung);
        } else {
            gelaender.m_wangenBreite = BlockDouble(block, kBlockWangenBreite);
            gelaender.m_wangenDicke = BlockDouble(block, kBlockWangenDicke);
            gelaender.m_nasenAbstand = BlockDouble(block, kBlockNasenAbstand);
        }
        // Only the value 1 counts as panels; another nonzero value is shown as off.
        gelaender.m_paneele = m_pTreppe->bPaneele == 1 ? 1 : 0;
        gelaender.m_paneelLinks = HvCommon_PRound(m_pTreppe->fPaneelAbstandLinks, kGelaenderWertRundung);
        gelaender.m_paneelRechts = HvCommon_PRound(m_pTreppe->fPaneelAbstandRechts, kGelaenderWertRundung);
        // No stylised posts here: the railing dialog keeps the block's own.
        gelaender.m_pfostenAnzahl = 0;
        gelaender.m_pPfosten = nullptr;
        ++m_holt;
        angenommen = gelaender.DoModal() == IDOK;
        --m_holt;
        if (angenommen) {
            // Both railings receive the same block, so a Gelaender2 that differed before takes the
            // edited values too.
            m_pTreppe->Gelaender1 = block;
            m_pTreppe->Gelaender2 = block;
            // Without stringers these fields were only filled from the block for display, so they
            // must not overwrite the stair's own values.
            if (m_wangen) {
                m_pTreppe->fWangenBreite = static_cast<float>(gelaender.m_wangenBreite);
                m_pTreppe->fWangenDicke = static_cast<float>(gelaender.m_wangenDicke);
                m_pTreppe->fNasenAbstand = static_cast<float>(gelaender.m_nasenAbstand);
            }
            m_pTreppe->bPaneele = gelaender.m_paneele ? 1 : 0;
            m_pTreppe->fPaneelAbstandLinks = static_cast<float>(gelaender.m_paneelLinks);
            m_pTreppe->fPaneelAbstandRechts = static_cast<float>(gelaender.m_paneelRechts);
        }
    }
    if (angenommen) {
        Berechne();
        // The recalculation above already covers the accepted input, so no edit is left pending.
        m_geaendert = 0;
    }
}

// A wooden texture control yields 1 only on a stair with stringers; other ids yield 0. GetData
// shares this answer and leaves its caller's value unwritten.
int32_t CTreppePolygonBasisDlg::SetData(uint32_t, uint32_t controlId, const DlgTransferVariant*)
{
    // The wooden textures are answered, and nothing is exchanged.
    for (const TreppenTexturTeil& teil : Beschreibung().texturen)
        if (teil.combo == static_cast<int>(controlId) && m_wangen)
            return 1;
    return 0;
}

int32_t CTreppePolygonBasisDlg::GetData(uint32_t object, uint32_t controlId, DlgTransferVariant*)
{
    return SetData(object, controlId, nullptr);
}
