// The glazing bars of one section of a window: how many bars run in each of the two directions,
// and their width and thickness. Two pictures explain the directions, which depend on the shape
// of the section's top (horizontal and vertical, parallel, concentric or radiating bars).
#pragma once

#include <cstdint>

#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CRect.h"
#include "mfc/CString.h"

class CClientDC;

// The shapes of a window's top light.
constexpr int32_t kOberlichtRechteckig = 7;
constexpr int32_t kOberlichtDreieckig = 8;
constexpr int32_t kOberlichtGebogen = 12;

// What the caller hands over and takes back; lengths in the caller's dialog unit.
struct SprossenParameter {
    CString titel;  // the section's label
    int32_t anzahl1 = 0;  // first direction: horizontal, parallel or concentric bars
    int32_t anzahl2 = 0;  // second direction: vertical or radiating bars
    float breite = 0;
    float dicke = 0;
    int32_t form = 0;  // the top's shape: 8 triangular, 12 arched, anything else plain
};

class HVDLG_API CSprossenDlg : public CHvDialog {
public:
    CSprossenDlg(CWnd* parent, const SprossenParameter& parameter, int32_t unit);
    ~CSprossenDlg() override;

    BOOL OnInitDialog() override;
    // Stretches each picture over the whole of its control.
    void Zeichne();

    // The pictures of the first and second direction for a top shape.
    static UINT BildErste(int32_t form);
    static UINT BildZweite(int32_t form);

    CEinheitUmrechner m_umrechner;
    int32_t m_einheit;
    CClientDC* m_pClientDC[2] = {};
    CDC m_speicherDC[2];
    CRect m_bildRect[2];
    CRect m_quellRect[2];
    CBitmap m_bitmap[2];
    CString m_titel;
    int32_t m_form;
    float m_breite;
    float m_dicke;
    LONG m_anzahl1;
    LONG m_anzahl2;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CGdiObject* m_pAlteBitmap[2] = {};
};
