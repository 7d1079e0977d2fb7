// The drawing window of the material polygon: the user clicks or drags the outline on a dotted
// grid, with snapping to the grid and to the first point; a XOR line follows the pointer from the
// last point. Points are kept in metres; the view maps them to pixels by the zoom level.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "hvdlg/core/SlapPolygon.h"
#include "mfc/CWnd.h"

class CDC;

class HVDLG_API CPolygonZeichner : public CWnd {
public:
    static constexpr int32_t kWachstum = 128;  // points the array grows by
    static constexpr int32_t kMaxZoom = 100;

    CPolygonZeichner() = default;
    ~CPolygonZeichner() override;

    void SetzeAnsicht();
    void Leere();
    void FuegePunktHinzu(int32_t px, int32_t py);
    void FangePunkt(int32_t x, int32_t y, int32_t& fx, int32_t& fy) const;
    void SchliesseUndOrientiere();
    void Einpassen();
    void AktualisiereLetztenPunkt();

    // Metres per pixel at the current zoom level.
    double Massstab() const;
    // The pixel of a world point at the current scale; false when it lies beyond what a pixel
    // position can hold.
    bool ZuPixel(double x, double y, int32_t& px, int32_t& py) const;
    // Grid spacing in pixels at the current zoom level, at least 1.
    int32_t RasterAbstand() const;

    int32_t Anzahl() const { return m_anzahl; }
    const SlapPunkt* Punkte() const { return m_punkte; }

    int32_t m_allesZeichnen = 1;
    int32_t m_kapazitaet = 0;
    int32_t m_anzahl = 0;
    int32_t m_gummibandSichtbar = 0;
    int32_t m_zeichneAnfrage = 0;
    int32_t m_loeschAnfrage = 0;
    int32_t m_zoomStufe = 1;
    int32_t m_raster = 10;  // cm at zoom level 1
    double m_dicke = 0.25;  // metres, kept for the dialog
    double m_neigung = 0;  // degrees, kept for the dialog
    double m_basisMassstab = 0.01;  // metres per pixel at zoom level 1
    int32_t m_ursprungX = 0, m_ursprungY = 0;  // pixel of the world origin
    int32_t m_fangen = 1;
    double m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0, m_breite = 0, m_hoehe = 0;
    SlapPunkt* m_punkte = nullptr;
    int32_t m_letzterX = 0, m_letzterY = 0;
    struct Linie {
        int32_t x1, y1, x2, y2;
    };
    Linie m_vorigeLinie{}, m_aktuelleLinie{};

protected:
    void ZeichneRaster(CDC& dc);
    void WirdGezogen(int32_t x, int32_t y);

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnMove(int x, int y);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnKillFocus(CWnd* newWindow);
    DECLARE_MESSAGE_MAP()
};
