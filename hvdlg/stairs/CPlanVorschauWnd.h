// The plan drawing of a catalogue model: polylines in drawing units, fitted into the window once
// when they are set, drawn in grey on white.
#pragma once

#include <cstdint>
#include <vector>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CWnd.h"

struct HvLayersImportInfo;

class HVDLG_API CPlanVorschauWnd : public CWnd {
public:
    CPlanVorschauWnd() = default;

    // Creates the window as a visible bordered child of its own class over `rect`.
    BOOL Erzeuge(const RECT& rect, CWnd* parent, UINT id);

    void Leeren();
    // `punktWerte` values x, y, x, y... and `indexWerte` values (s, e) per polyline: the positions of
    // its first and last x in the points. The drawing is fitted into the client size the window has
    // now: its larger extent fills its axis, centred on the other. A pair outside the points or
    // with s > e is left out when drawing; without an extent (null or of zero size) nothing is
    // drawn. Returns 1.
    int32_t SetzeLinien(int32_t punktWerte, const float* punkte, int32_t indexWerte, const int32_t* indizes,
                        const HvLayersImportInfo* ausdehnung);
    // Draws the client area into a device context as WM_PAINT does.
    void Zeichne(HDC dc) const;

    // The screen points (x, y alternating) and index pairs as they stand.
    const std::vector<int32_t>& Punkte() const { return m_punkte; }
    const std::vector<int32_t>& Indizes() const { return m_indizes; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    int32_t m_breite = 0;  // client size from WM_SIZE
    int32_t m_hoehe = 0;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    float m_skalaX = 1.0f;
    float m_skalaY = 1.0f;
    int32_t m_x0 = 0;
    int32_t m_y0 = 0;
    std::vector<int32_t> m_punkte;
    std::vector<int32_t> m_indizes;
};
