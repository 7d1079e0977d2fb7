/*
 * Draws a bitmap with dimension letters over a placeholder control and maps mouse points back to
 * the nearest letter. The constructor loads the bitmap into a memory DC; the owner then sets the
 * number of entries, the controls of each entry, the grid and finally the value pointers, which
 * are matched through the edit controls already entered. Painting copies the bitmap first and
 * writes the letters over it. Clicks run through FindeMass, which uses the same MarkenPunkt
 * calculation as the drawing, so hits and letters agree. Controls and values stay the owner's and
 * must outlive their use here.
 */
#include "hvdlg/core/CMassSkizze.h"

#include <cmath>

#include "hvdlg/core/CMassWertDlg.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CClientDC.h"
#include "mfc/CWnd.h"
#include "win/WinMessage.h"
#include "win/WinText.h"

namespace {

constexpr COLORREF kFarbeAktiv = RGB(0, 0, 255);
constexpr COLORREF kFarbeInaktiv = RGB(180, 180, 180);
constexpr COLORREF kFarbeFokus = RGB(255, 0, 0);
// Larger than any distance on a screen, so the first entry with an edit control is always taken as
// the initial best.
constexpr double kKeinAbstand = 1e30;

bool Bedienbar(const CWnd* window) { return window && window->IsWindowEnabled() && window->IsWindowVisible(); }

}  // namespace

CMassSkizze::CMassSkizze(UINT ownerTemplateId, CWnd* owner, CWnd* placeholder, UINT bitmapId)
    : CHvDialog(ownerTemplateId, owner), m_pOwner(owner), m_pPlatzhalter(placeholder)
{
    {
        // The pictures are the library's, whichever module called.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        m_bitmap.LoadBitmap(bitmapId);
    }
    if (m_pPlatzhalter) {
        m_pClientDC = new CClientDC(m_pPlatzhalter);
        m_pClientDC->SetTextAlign(TA_BOTTOM | TA_CENTER);
        m_pPlatzhalter->GetClientRect(&m_platzhalterRect);
    }
    // Without a placeholder the pointer is null and the memory DC is made compatible with the
    // screen.
    m_speicherDC.CreateCompatibleDC(m_pClientDC);
    if (m_bitmap.GetSafeHandle()) {
        // The bitmap stays selected for the object's lifetime; the previous one is kept because
        // the destructor has to select it back.
        m_pAlteBitmap = m_speicherDC.SelectObject(static_cast<CGdiObject*>(&m_bitmap));
        BITMAP info{};
        m_bitmap.GetBitmap(&info);
        m_bitmapRect.SetRect(0, 0, info.bmWidth, info.bmHeight);
    }
}

CMassSkizze::~CMassSkizze()
{
    // GDI does not delete a bitmap that is still selected into a DC, so it is taken out before the
    // DC goes and before the member m_bitmap is destroyed.
    if (m_pAlteBitmap)
        m_speicherDC.SelectObject(m_pAlteBitmap);
    m_speicherDC.DeleteDC();
    delete m_pClientDC;
}

void CMassSkizze::SetzeAnzahlMasse(int n)
{
    if (n <= 0)
        return;
    // Replaces all entries, so controls and value pointers set earlier are lost and must be set
    // again.
    m_eintraege.assign(static_cast<size_t>(n), Eintrag{});
}

void CMassSkizze::SetzeMass(int i, int x, int y, CWnd* edit, CWnd* label, CWnd* marker, CWnd* unit, CWnd* caption)
{
    if (i < 1 || i > Anzahl())
        return;
    Eintrag& entry = m_eintraege[static_cast<size_t>(i - 1)];
    entry.x = x;
    entry.y = y;
    entry.eingabe = edit;
    entry.beschriftung = label;
    entry.marke = marker;
    entry.einheit = unit;
    entry.zusatz = caption;
}

void CMassSkizze::SetzeRaster(int nx, int ny)
{
    if (nx == 0 || ny == 0)
        return;  // no grid of no cells
    // Cell sizes stay fractional so that rounding does not add up across the grid: 200 pixels over
    // 30 cells give 6.67 each, and cell 3 lies at 20, not at 18.
    m_zellenBreite = static_cast<float>(std::abs(m_platzhalterRect.Width())) / static_cast<float>(nx);
    m_zellenHoehe = static_cast<float>(std::abs(m_platzhalterRect.Height())) / static_cast<float>(ny);
}

void CMassSkizze::SetzeWertFloat(int controlId, float* value)
{
    // Finds entries by their edit control, so SetzeMass has to come first. Several entries may
    // share one control, and each of them gets the pointer.
    for (Eintrag& entry : m_eintraege)
        if (entry.eingabe && entry.eingabe->GetDlgCtrlID() == controlId) {
            entry.wertArt = WERT_FLOAT;
            entry.wert = value;
        }
}

void CMassSkizze::SetzeWertDouble(int controlId, double* value)
{
    for (Eintrag& entry : m_eintraege)
        if (entry.eingabe && entry.eingabe->GetDlgCtrlID() == controlId) {
            entry.wertArt = WERT_DOUBLE;
            entry.wert = value;
        }
}

void CMassSkizze::Zeichne()
{
    if (!m_pClientDC || !m_bitmap.GetSafeHandle())
        return;
    // The copy covers the whole placeholder and wipes out letters drawn before, so they have to be
    // drawn again afterwards.
    m_pClientDC->StretchBlt(m_platzhalterRect.left, m_platzhalterRect.top, m_platzhalterRect.Width(),
                            m_platzhalterRect.Height(), &m_speicherDC, 0, 0, m_bitmapRect.Width(),
                            m_bitmapRect.Height(), SRCCOPY);
}

void CMassSkizze::MarkiereAlle()
{
    for (const Eintrag& entry : m_eintraege) {
        if (!entry.eingabe)
            continue;
        // A field without a value pointer is shown as inactive even when its control is enabled,
        // matching FindeMass, which refuses such an entry.
        ZeichneMarke(entry.eingabe, Bedienbar(entry.eingabe) && entry.wert ? kFarbeAktiv : kFarbeInaktiv);
    }
}

void CMassSkizze::MarkiereFokus(CWnd* window)
{
    if (!window)
        return;
    for (const Eintrag& entry : m_eintraege)
        if (entry.eingabe && entry.eingabe->m_hWnd == window->m_hWnd && Bedienbar(entry.eingabe)) {
            ZeichneMarke(entry.eingabe, kFarbeFokus);
            return;  // one letter per field: ZeichneMarke draws every entry of that field
        }
}

CPoint CMassSkizze::MarkenPunkt(const Eintrag& entry, const CRect& r) const
{
    // y counts upwards from the bottom edge while pixels count downwards, hence the subtraction.
    // With cells of 10 by 10 pixels in a rectangle 100 high at (0, 0), entry (3, 2) lies at (30,
    // 80).
    return CPoint(r.left + static_cast<int>(static_cast<float>(entry.x) * m_zellenBreite),
                  r.bottom - static_cast<int>(static_cast<float>(entry.y) * m_zellenHoehe));
}

void CMassSkizze::ZeichneMarke(CWnd* edit, COLORREF colour)
{
    if (!edit || !m_pClientDC)
        return;
    for (const Eintrag& entry : m_eintraege) {
        // Compares window handles rather than CWnd pointers, since two CWnd objects can stand for
        // the same control.
        if (!entry.eingabe || entry.eingabe->m_hWnd != edit->m_hWnd)
            continue;
        if (!entry.marke)
            return;
        CString text;
        entry.marke->GetWindowText(text);
        // The marker reads "(t)": the letter is what the parentheses hold.
        const CString letter = text.GetLength() >= 2 ? text.Mid(1, text.GetLength() - 2) : CString();
        m_pClientDC->SetTextColor(colour);
        const CPoint point = MarkenPunkt(entry, m_platzhalterRect);
        m_pClientDC->TextOut(point.x, point.y, letter);
    }
}

int CMassSkizze::IstInSkizze(int x, int y) const
{
    if (!m_pPlatzhalter)
        return 0;
    CRect r;
    m_pPlatzhalter->GetWindowRect(&r);
    // All four edges count as inside, unlike PtInRect, which leaves out the right and bottom ones.
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom ? 1 : 0;
}

int CMassSkizze::LiefereMarkenPosition(int i, CPoint& point) const
{
    const Eintrag* entry = EintragNr(i);
    if (!entry || !m_pPlatzhalter)
        return 0;
    CRect r;
    m_pPlatzhalter->GetWindowRect(&r);
    point = MarkenPunkt(*entry, r);
    return 1;
}

int CMassSkizze::FindeMass(CPoint point) const
{
    if (!Bedienbar(m_pPlatzhalter) || !m_pOwner)
        return 0;
    // From here on everything is in screen coordinates: the point, the placeholder's window
    // rectangle and the markers calculated from it.
    m_pOwner->ClientToScreen(&point);
    if (!IstInSkizze(point.x, point.y))
        return 0;
    CRect r;
    m_pPlatzhalter->GetWindowRect(&r);
    double best = kKeinAbstand;
    int hit = 0;
    for (int i = 1; i <= Anzahl(); ++i) {
        const Eintrag& entry = m_eintraege[static_cast<size_t>(i - 1)];
        if (!entry.eingabe)
            continue;
        const CPoint marker = MarkenPunkt(entry, r);
        const double dx = marker.x - point.x, dy = marker.y - point.y;
        const double distance = std::sqrt(dx * dx + dy * dy);
        // The strict comparison lets the lower number win when two markers are equally far away.
        // There is no maximum distance, so any point in the sketch finds the nearest entry.
        if (distance < best) {
            best = distance;
            hit = i;
        }
    }
    if (hit) {
        const Eintrag& entry = m_eintraege[static_cast<size_t>(hit - 1)];
        // Tested only after the search: if the nearest entry is disabled or has no value, the
        // click hits nothing instead of passing to the next nearest.
        if (!Bedienbar(entry.eingabe) || !entry.wert)
            return 0;
    }
    return hit;
}

int CMassSkizze::OnKlick(int x, int y)
{
    const int hit = FindeMass(CPoint(x, y));
    if (!hit)
        return 0;
    CWnd* edit = m_eintraege[static_cast<size_t>(hit - 1)].eingabe;
    edit->SetFocus();
    const int id = edit->GetDlgCtrlID();
    if (!id)
        return 0;
    CWnd* control = m_pOwner->GetDlgItem(id);
    if (!control)
        return 0;
    // Selects the whole text, so that typing replaces the old value.
    control->SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
    control->SendMessage(EM_SCROLLCARET);
    return 1;
}

int CMassSkizze::OnDoppelklick(int x, int y)
{
    const int hit = FindeMass(CPoint(x, y));
    if (!hit)
        return 0;
    const Eintrag& entry = m_eintraege[static_cast<size_t>(hit - 1)];
    if (entry.marke && entry.wertArt != WERT_KEINER) {
        if (!Bedienbar(entry.eingabe))
            return 0;
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CMassWertDlg dialog(m_pOwner, hit, this);
        // Copies the owner's members to its controls, so a value changed through the entry's
        // pointer becomes visible; after a cancel the controls are left alone.
        if (dialog.DoModal() == IDOK)
            m_pOwner->UpdateData(FALSE);
    }
    // Also reached when the entry has no marker or value type, or the dialog was cancelled: 1
    // means that an entry was hit, not that a value changed.
    return 1;
}

const CMassSkizze::Eintrag* CMassSkizze::EintragNr(int i) const
{
    // The one range check behind the getters: numbers outside 1 to Anzahl() give null, which they
    // pass on as null or 0. The pointer is valid until SetzeAnzahlMasse replaces the entries.
    return i >= 1 && i <= Anzahl() ? &m_eintraege[static_cast<size_t>(i - 1)] : nullptr;
}

CWnd* CMassSkizze::LiefereEingabe(int i) const { return EintragNr(i) ? EintragNr(i)->eingabe : nullptr; }

CWnd* CMassSkizze::LiefereMarke(int i) const { return EintragNr(i) ? EintragNr(i)->marke : nullptr; }

CWnd* CMassSkizze::LiefereBeschriftung(int i) const { return EintragNr(i) ? EintragNr(i)->beschriftung : nullptr; }

CWnd* CMassSkizze::LiefereEinheit(int i) const { return EintragNr(i) ? EintragNr(i)->einheit : nullptr; }

CWnd* CMassSkizze::LiefereZusatz(int i) const { return EintragNr(i) ? EintragNr(i)->zusatz : nullptr; }

void* CMassSkizze::LiefereWert(int i) const { return EintragNr(i) ? EintragNr(i)->wert : nullptr; }

int CMassSkizze::LiefereWertArt(int i) const
{
    const Eintrag* entry = EintragNr(i);
    // A type set together with a null pointer still reads as 0, so a nonzero result guarantees
    // that LiefereWert returns a pointer.
    return entry && entry->wert ? entry->wertArt : 0;
}

int CMassSkizze::SetzeTitel(const CString& title)
{
    m_titel = title;
    return 1;
}

int CMassSkizze::LiefereTitel(CString& title) const
{
    title = m_titel;
    return 1;
}
