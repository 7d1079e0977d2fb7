/*
 * Holds the two pages and the eaves values they share, and settles the result once the window is
 * gone. PostNcDestroy then asks how far a changed eaves height should reach and copies the second
 * page's plate into the selected face.
 */
#include "hvdlg/roof/CDrempelSheet.h"

#include <cmath>

#include "HvRoof/HvRoof.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/roof/CDachAssistentRechner.h"
#include "hvdlg/roof/CDrempelPage1.h"
#include "hvdlg/roof/CDrempelPage2.h"
#include "hvdlg/roof/CTraufhoeheDlg.h"
#include "hvdlg/roof/DachBegleitResources.h"
#include "mfc/AfxHelp.h"
#include "mfc/CPropertyPage.h"

namespace {

constexpr UINT kHilfeKommando = 9;  // the sheet's Help button
constexpr double kSheetSenkrecht = 0.000001;

}  // namespace

BEGIN_MESSAGE_MAP(CDrempelSheet, CPropertySheet)
    ON_COMMAND(kHilfeKommando, OnHilfe)
END_MESSAGE_MAP()

CDrempelSheet::CDrempelSheet(LPCSTR caption, CWnd* parent, UINT selectPage, int32_t unit, DACH_Struktur* roof)
    : CPropertySheet(caption, parent, selectPage), m_pDach(roof)
{
    // The sheet owns both pages and deletes them in its destructor. They are built before
    // m_einheit is set, so their constructors must not read the unit.
    m_pSeite1 = new CDrempelPage1(this);
    m_pSeite2 = new CDrempelPage2(this);
    AddPage(m_pSeite1);
    AddPage(m_pSeite2);
    m_einheit = unit;
}

CDrempelSheet::~CDrempelSheet()
{
    delete m_pSeite1;
    delete m_pSeite2;
}

void CDrempelSheet::OnHilfe()
{
    const CPropertyPage* page = GetActivePage();
    const UINT id = page == m_pSeite2 ? IDD_DREMPEL_SEITE2 : IDD_DREMPEL_SEITE1;
    GetHvDlgApp()->WinHelp(HID_BASE_RESOURCE + id, HELP_CONTEXT);
}

void CDrempelSheet::PostNcDestroy()
{
    CPropertySheet::PostNcDestroy();
    // Leaving here also skips the plate, so the face keeps its old values.
    if (m_abgebrochen || !m_frageBeimSchliessen) {
        m_nVerschiebung = kTraufeNurDiese;
        return;
    }
    if (std::fabs(m_dv) > 0.001f)
        m_nVerschiebung = CDachAssistentRechner::FrageVerschiebung(m_pDach, m_ht0);

    // The wall plate goes into the selected face, as the page holds it after OK (cm). A page that
    // was never shown loaded nothing: its zeros would wipe the face's values.
    const CDrempelPage2& page = *m_pSeite2;
    if (!page.m_geladen || !page.m_inCm || !m_pDach || !m_pDach->pTraufen || m_pDach->lAktKante < 0 ||
        m_pDach->lAktKante >= m_pDach->lAnzahlFlaechen)
        return;
    DACH_EBENE* face = m_pDach->pTraufen[m_pDach->lAktKante].pFlaeche;
    if (!face || std::fabs(std::cos(face->dNeigung * 0.017453292519943295)) < kSheetSenkrecht)
        return;
    // The four values are checked before the first is stored, so the face gets the full set or
    // none. A width of 0 stored here makes the second page load the roof's defaults next time.
    const double values[] = {page.m_b, page.m_d, page.m_r, page.m_a};
    for (double value : values)
        if (!std::isfinite(value))
            return;
    face->dFusspfetteBreite = page.m_b;
    face->dFusspfetteDicke = page.m_d;
    face->dFusspfetteDickeSenkrecht = page.m_r;
    face->dFusspfetteAbstand = page.m_a;
}
