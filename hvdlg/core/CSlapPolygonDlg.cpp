/*
 * Runs the dialog that edits a polygon, keeping its settings both in members tied to the fields
 * and in the drawing window. The field handlers call UpdateData first and pass a value on only
 * when the exchange succeeds. The points live in the drawing window alone: a record or a DXF file
 * feeds them in through ZuPixel and FuegePunktHinzu, and OnOK copies them out into the record.
 * SlapShowDialog is the exported entry, which attaches the record and runs the dialog modally.
 */
#include "hvdlg/core/CSlapPolygonDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "hvdlg/core/ExportGuard.h"
#include "hvdlg/core/SlapPolygonResources.h"
#include "mfc/CDataExchange.h"
#include "mfc/CFileDialog.h"
#include "win/WinControlStyles.h"
#include "win/WinWindowClass.h"

namespace {

constexpr const char* kFilter = "AutoCAD DXF-Datei                 (*.dxf)|*.dxf|";
constexpr const char* kTitelLaden = "SLAP-Polygon laden";
constexpr const char* kTitelSpeichern = "SLAP-Polygon speichern";
// The thickness field is in centimetres, while the drawing window, the record and the DXF file
// hold metres: 25 in the field becomes 0.25.
constexpr double kMeterJeZentimeter = 0.01;

}  // namespace

BEGIN_MESSAGE_MAP(CSlapPolygonDlg, CHvDialog)
    ON_EN_KILLFOCUS(IDC_SLAP_DICKE, OnDicke)
    ON_EN_KILLFOCUS(IDC_SLAP_NEIGUNG, OnNeigung)
    ON_EN_KILLFOCUS(IDC_SLAP_RASTER, OnRaster)
    ON_EN_KILLFOCUS(IDC_SLAP_ZOOM, OnZoom)
    ON_BN_CLICKED(IDC_SLAP_FANGEN, OnFangen)
    ON_BN_CLICKED(IDC_SLAP_LEEREN, OnLeeren)
    ON_BN_CLICKED(IDC_SLAP_LADEN, OnLaden)
    ON_BN_CLICKED(IDC_SLAP_SPEICHERN, OnSpeichern)
    ON_MESSAGE(WM_VSCROLL, OnZoomStufen)
END_MESSAGE_MAP()

CSlapPolygonDlg::CSlapPolygonDlg(CWnd* owner) : CHvDialog(IDD_SLAP_POLYGON, owner) {}

// Each range check directly follows the exchange of its own field, because a failing check puts
// the focus back on the control exchanged last.
void CSlapPolygonDlg::DoDataExchange(CDataExchange* exchange)
{
    CHvDialog::DoDataExchange(exchange);
    DDX_Double(exchange, IDC_SLAP_DICKE, m_dicke, 1);
    DDV_MinMaxDouble(exchange, m_dicke, 0, 10000, 1);
    DDX_Double(exchange, IDC_SLAP_NEIGUNG, m_neigung, 0);
    DDV_MinMaxDouble(exchange, m_neigung, -360, 360, 0);
    DDX_Int(exchange, IDC_SLAP_RASTER, m_raster, 1);
    DDV_MinMaxDouble(exchange, m_raster, 0, 500, 1);
    DDX_Int(exchange, IDC_SLAP_ZOOM, m_zoom, 0);
    DDV_MinMaxDouble(exchange, m_zoom, -CPolygonZeichner::kMaxZoom, CPolygonZeichner::kMaxZoom, 0);
    DDX_Check(exchange, IDC_SLAP_FANGEN, m_fangen);
}

BOOL CSlapPolygonDlg::OnInitDialog()
{
    CHvDialog::OnInitDialog();
    CRect rahmen;
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_SLAP_RAHMEN), &rahmen);
    // A child window is placed in client coordinates, so the frame control's screen rectangle has
    // to be converted before Create.
    ScreenToClient(&rahmen);
    m_zeichner.Create(AfxRegisterWndClass(CS_DBLCLKS), "", WS_CHILD | WS_VISIBLE | WS_BORDER, rahmen, this,
                      IDC_SLAP_ZEICHNER);
    ::SetWindowPos(m_zeichner.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Comes before any points are taken over, as in OnLaden, because ZuPixel converts them at the
    // scale in force at that moment.
    m_zeichner.SetzeAnsicht();
    UpdateData(FALSE);
    // Without a record the fields keep the defaults of the members; with one they are filled a
    // second time from its values.
    if (m_polygon) {
        UebernimmPolygon();
        UpdateData(FALSE);
    }
    return TRUE;
}

// Needs m_polygon set and the drawing window created. The points go through pixels, and one that
// ZuPixel refuses is left out, so the drawing can hold fewer points than `anzahl`. A thickness of
// 0.25 in the record shows as 25.
void CSlapPolygonDlg::UebernimmPolygon()
{
    m_zeichner.m_dicke = m_polygon->dicke;
    m_zeichner.m_neigung = m_polygon->neigung;
    if (m_polygon->punkte)
        for (int32_t i = 0; i < m_polygon->anzahl; ++i) {
            int32_t px = 0, py = 0;
            if (m_zeichner.ZuPixel(m_polygon->punkte[i].x, m_polygon->punkte[i].y, px, py))
                m_zeichner.FuegePunktHinzu(px, py);
        }
    m_dicke = 100 * m_polygon->dicke;
    m_neigung = m_polygon->neigung;
}

void CSlapPolygonDlg::DxfZiel::Dicke(double metres)
{
    m_dialog.m_zeichner.m_dicke = metres;
    m_dialog.m_dicke = 100 * metres;
    // Writes all exchanged fields from their members, not just the thickness.
    m_dialog.UpdateData(FALSE);
}

void CSlapPolygonDlg::DxfZiel::Punkt(double x, double y)
{
    int32_t px = 0, py = 0;
    // Coordinates no pixel can hold are left out.
    if (m_dialog.m_zeichner.ZuPixel(x, y, px, py))
        m_dialog.m_zeichner.FuegePunktHinzu(px, py);
}

void CSlapPolygonDlg::DxfZiel::Schliesse()
{
    CPolygonZeichner& zeichner = m_dialog.m_zeichner;
    int32_t px = 0, py = 0;
    // The stored first point is turned back into a pixel, because FuegePunktHinzu takes pixels.
    // With no points yet there is nothing to repeat.
    if (zeichner.Anzahl() > 0 && zeichner.ZuPixel(zeichner.Punkte()[0].x, zeichner.Punkte()[0].y, px, py))
        zeichner.FuegePunktHinzu(px, py);
}

int32_t CSlapPolygonDlg::LiesDxf(const char* windowsPath)
{
    DxfZiel ziel(*this);
    CSlapDxf leser(ziel);
    return leser.LiesDxf(windowsPath);
}

int32_t CSlapPolygonDlg::SchreibeDxf(const char* windowsPath)
{
    return CSlapDxf::SchreibeDxf(windowsPath, m_zeichner.m_dicke, m_zeichner.Punkte(), m_zeichner.Anzahl());
}

// Sets this one field without UpdateData, so text still being typed in the others survives. The
// last argument makes the number signed, so -2 shows as -2 in spite of the cast.
void CSlapPolygonDlg::ZeigeZoom() { SetDlgItemInt(IDC_SLAP_ZOOM, static_cast<UINT>(m_zoom), TRUE); }

void CSlapPolygonDlg::OnDicke()
{
    // The exchange covers all fields, so a bad value in another one also stops this change.
    if (!UpdateData(TRUE))
        return;
    m_zeichner.m_dicke = m_dicke * kMeterJeZentimeter;
    Invalidate(TRUE);
    UpdateWindow();
}

void CSlapPolygonDlg::OnNeigung()
{
    if (UpdateData(TRUE))
        m_zeichner.m_neigung = m_neigung;
}

void CSlapPolygonDlg::OnRaster()
{
    if (!UpdateData(TRUE))
        return;
    m_zeichner.m_raster = m_raster;
    Invalidate(TRUE);
    UpdateWindow();
}

void CSlapPolygonDlg::OnZoom()
{
    if (!UpdateData(TRUE))
        return;
    m_zeichner.m_zoomStufe = m_zoom;
    // Levels 0 and -1 draw as level 1; the field says so the next time it is shown.
    if (m_zoom == 0 || m_zoom == -1)
        m_zoom = 1;
    m_zeichner.Invalidate(TRUE);
    m_zeichner.UpdateWindow();
    m_zeichner.AktualisiereLetztenPunkt();
}

void CSlapPolygonDlg::OnFangen()
{
    if (UpdateData(TRUE))
        m_zeichner.m_fangen = m_fangen;
}

void CSlapPolygonDlg::OnLeeren() { m_zeichner.Leere(); }

// Taken as the raw message: only the zoom bar's arrows are of interest here.
LRESULT CSlapPolygonDlg::OnZoomStufen(WPARAM wParam, LPARAM)
{
    const UINT code = LOWORD(wParam);
    if (code != SB_LINEUP && code != SB_LINEDOWN)
        return Default();
    // Levels 0 and -1 are stepped over in both directions: up from -2 gives -1, which becomes 1,
    // and down from 1 gives 0, which becomes -2. At either end the level stays at the limit.
    if (code == SB_LINEUP) {
        m_zoom = std::min(m_zoom + 1, CPolygonZeichner::kMaxZoom);
        if (m_zoom == 0 || m_zoom == -1)
            m_zoom = 1;
    } else {
        m_zoom = std::max(m_zoom - 1, -CPolygonZeichner::kMaxZoom);
        if (m_zoom == 0 || m_zoom == -1)
            m_zoom = -2;
    }
    ZeigeZoom();
    m_zeichner.m_zoomStufe = m_zoom;
    m_zeichner.Invalidate(TRUE);
    m_zeichner.UpdateWindow();
    m_zeichner.AktualisiereLetztenPunkt();
    return 0;
}

// The host's working folder stays where it was: the file dialogs do not move it.
void CSlapPolygonDlg::OnLaden()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, kFilter, this);
    dialog.m_ofn.lpstrTitle = kTitelLaden;
    if (dialog.DoModal() != IDOK)
        return;
    // View and old points are reset before the reading, so the file's points do not join the old
    // outline. Einpassen has to wait until all points are in, and the zoom level is fetched again
    // afterwards so that the field and the next arrow step start from the fitted one.
    m_zeichner.SetzeAnsicht();
    m_zeichner.Leere();
    m_zoom = m_zeichner.m_zoomStufe;
    ZeigeZoom();
    LiesDxf(dialog.GetPathName());
    m_zeichner.Einpassen();
    m_zoom = m_zeichner.m_zoomStufe;
    ZeigeZoom();
    m_zeichner.AktualisiereLetztenPunkt();
    m_zeichner.Invalidate(TRUE);
}

void CSlapPolygonDlg::OnSpeichern()
{
    if (m_zeichner.Anzahl() < 3)
        return;
    CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR, kFilter, this);
    dialog.m_ofn.lpstrTitle = kTitelSpeichern;
    if (dialog.DoModal() != IDOK)
        return;
    // Done only after the file dialog was confirmed, so cancelling leaves the outline as drawn.
    m_zeichner.SchliesseUndOrientiere();
    SchreibeDxf(dialog.GetPathName());
    m_zeichner.Invalidate(TRUE);
}

void CSlapPolygonDlg::OnOK()
{
    // With fewer than three points OK acts as Cancel, and the record is not touched.
    if (m_zeichner.Anzahl() < 3) {
        OnCancel();
        return;
    }
    // The fields first: a value that does not pass keeps the dialog open and the record as it was.
    if (!UpdateData(TRUE))
        return;
    // Copied once more because Enter can trigger OK while a field still has the focus, before
    // OnDicke or OnNeigung has run.
    m_zeichner.m_dicke = m_dicke * kMeterJeZentimeter;
    m_zeichner.m_neigung = m_neigung;
    m_zeichner.SchliesseUndOrientiere();
    if (m_polygon) {
        // Counted after SchliesseUndOrientiere, so the copy matches the outline in its final
        // state.
        const int32_t anzahl = m_zeichner.Anzahl();
        // The record's array is released with free, so it must come from malloc or be null, both
        // here and when the host supplies it. The copy is complete before the record changes; if
        // memory runs out, the old polygon remains whole.
        auto* punkte = static_cast<SlapPunkt*>(std::malloc(sizeof(SlapPunkt) * static_cast<size_t>(anzahl)));
        if (!punkte)
            throw std::bad_alloc();
        std::memcpy(punkte, m_zeichner.Punkte(), sizeof(SlapPunkt) * static_cast<size_t>(anzahl));
        m_polygon->dicke = m_zeichner.m_dicke;
        m_polygon->neigung = m_zeichner.m_neigung;
        m_polygon->anzahl = anzahl;
        std::free(m_polygon->punkte);
        m_polygon->punkte = punkte;
    }
    EndDialog(IDOK);
}

void CSlapPolygonDlg::OnCancel() { EndDialog(IDCANCEL); }

// The record travels in the export's second argument, an integer as wide as a pointer.
HVDLG_EXPORT int32_t SlapShowDialog(HWND parent, intptr_t record)
{
    return hvdlg::Guarded("SlapShowDialog", parent, 0, [&](CWnd* owner) {
        CSlapPolygonDlg dialog(owner);
        // Must be set before DoModal, since OnInitDialog reads it. With 0 the dialog still runs,
        // but OK hands no polygon back.
        dialog.m_polygon = reinterpret_cast<SlapPolygon*>(record);
        return dialog.DoModal() == IDOK ? 1 : 0;
    });
}
