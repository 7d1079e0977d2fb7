// The 3D preview of the element dialogs: shows HvRender instance objects in the window that
// replaces the dialog's placeholder control, and lets the user turn (left drag, keypad), zoom
// (right drag, "+"/"-"/"a" buttons, keypad) and pan (the two scroll bars) them and switch the
// four lights (keys 1-4) and the wire frame (D). HvRender renders into its z-buffer image; the
// preview keeps the view and copies the image into the window, rendering only when it is stale.
//
// Matrices are 4 x 4 floats, row-major, applied to row vectors (a translation sits in elements
// 12, 13 and 14); a matrix whose element [3][3] is 0 stands for no matrix.
#pragma once

#include <cstdint>

#include "HvRender/HvRender.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CButton.h"
#include "mfc/CScrollBar.h"
#include "mfc/CString.h"
#include "mfc/CWnd.h"
#include "win/WinTypes.h"

class CDC;
class CPreView;

using Mat44 = float[4][4];

enum EZoomType { kZoomIn = 1, kZoomOut = 2, kZoomAll = 3 };

// A scroll bar of the preview: its scrolling pans the view.
class HVDLG_API CPvScrollBar : public CScrollBar {
public:
    void HScroll(UINT code, UINT position);
    void VScroll(UINT code, UINT position);

protected:
    DECLARE_MESSAGE_MAP()
};

// A zoom button of the preview: zooms at the press and every 20 ms while it is held.
class HVDLG_API CPvZoomButton : public CButton {
public:
    CPvZoomButton(int32_t command, CPreView* preview) : m_befehl(command), m_pVorschau(preview) {}

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);

    int32_t m_befehl;  // an EZoomType
    CPreView* m_pVorschau;
    int32_t m_timerLaeuft = 0;

protected:
    DECLARE_MESSAGE_MAP()
};

class HVDLG_API CPreView : public CWnd {
public:
    CPreView();
    ~CPreView() override;

    int32_t Initialize();
    void SetTexturePath(const char* folder);
    const char* GetTexturePath() const;
    int32_t DefineVFW(int32_t on);

    int32_t LoadObject(const char* fileName);
    int32_t OpenVisu(lmobjtyp* object, int32_t textures, int32_t vfw);
    int32_t OpenVisu(lmiobjtyp** list, int32_t vfw);
    int32_t ChangeVisuObj(lmobjtyp* object, int32_t textures);
    int32_t ChangeVisuObj(lmiobjtyp** list);
    void CloseVisu();

    void SetBoundingBox();
    void SetWorld();
    void SetLights();
    void MakeC1C2(lstyp* light, float range);
    void DrawIt(CDC* dc, recttyp* rect);
    int32_t ConvertRect(int32_t height, RECT r, recttyp* out);

    void EinheitsMat44(Mat44 m);
    void TransMat44(Mat44 m, float x, float y, float z);
    void GetRotMat(int32_t axis, float angle, Mat44 m);
    void MulMat44(Mat44 dst, Mat44 a, Mat44 b);

    void Zoom(float factor);
    void ZoomAll();
    void OnZoom(EZoomType type);
    void Rotiere(float dpsi, float dphi);  // degrees
    void SetzePhiPsi(float phi, float psi);  // radians
    void Pan();
    void OnPan(int32_t bar, UINT code, UINT position);
    void ScrollbarToWorld(CPvScrollBar* bar, UINT code, UINT position, float windowExtent, float fullExtent,
                          float* out);
    void SetzeScrollbarInfo();
    int32_t SetWireMode(int32_t wire);
    void SetMaxPolygons(int32_t n);
    void SwitchLightOnOff(int32_t i);
    void ReDraw(int32_t render);

    // The view as it stands, for the host and for tests.
    double Psi() const { return m_psi; }
    double Phi() const { return m_phi; }
    float HalbeBreite() const { return m_halbeBreite; }
    float HalbeHoehe() const { return m_halbeHoehe; }
    const lmrendercontext& RenderKontext() const { return m_kontext; }
    const lmworldtyp& Welt() const { return m_welt; }
    const float* Quader() const { return m_quader; }  // min x, y, z, max x, y, z
    lmiobjtyp** ObjektListe() const { return m_pObjektListe; }
    lstyp* Licht(int32_t i) const { return i >= 0 && i < 4 ? m_lichter[i] : nullptr; }
    int32_t BildGueltig() const { return m_bildGueltig; }
    float PanX() const { return m_panX; }
    float PanZ() const { return m_panZ; }
    CPvScrollBar* VertikalerBalken() const { return m_pVertikal; }
    CPvScrollBar* HorizontalerBalken() const { return m_pHorizontal; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnChar(UINT character, UINT repeat, UINT flags);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void NeuZeichnen();  // the image is stale: render and show it now
    void StoppeWiederholung();
    bool KannZeichnen() const;
    void OeffneWelt(int32_t vfw);

    int32_t m_linksX = 0, m_linksY = 0;
    int32_t m_rechtsX = 0, m_rechtsY = 0;
    int32_t m_linksZiehen = 0, m_rechtsZiehen = 0;
    CPvScrollBar* m_pVertikal = nullptr;
    CPvScrollBar* m_pHorizontal = nullptr;
    CPvZoomButton* m_pZoomIn = nullptr;
    CPvZoomButton* m_pZoomOut = nullptr;
    CPvZoomButton* m_pZoomAlles = nullptr;
    int32_t m_blitVersatz = 0;
    int32_t m_bildGueltig = 1;
    lmrendercontext m_kontext{};
    lmiobjtyp** m_pObjektListe = nullptr;
    lmworldtyp m_welt{};
    lmworldtyp m_anfangsWelt{};
    lstyp* m_lichter[4] = {};
    lmshapetyp* m_form = nullptr;
    lmtextyp** m_texturen = nullptr;
    uint32_t m_anzahlTexturen = 0;
    int32_t m_drawDibAn = 0;
    lmaltblittyp m_drawDibBlit{};
    float m_panX = 0, m_panY = 0, m_panZ = 0;
    Mat44 m_zentrierung = {};
    float* m_instanzMatrizen = nullptr;  // 16 floats per instance of a shown list
    float m_quader[6] = {};
    float m_halbeBreite = 0, m_halbeHoehe = 0;
    int32_t m_wiederholTimer = 0;
    double m_psi;
    double m_phi;
    double m_phiBeimDruck = 0, m_psiBeimDruck = 0;
    int32_t m_cursorInnen = 0;
    RECT m_zeichenRechteck{};
    int32_t m_drahtModell = 0;
    int32_t m_besitztInstanzen = 0;  // the object form made the instance and its list
    CString m_texturOrdner;
    lmobjtyp* m_pGeladenesObjekt = nullptr;  // loaded by LoadObject, freed by the close
    HCURSOR m_cursor = nullptr;
};
