/*
 * Shows a rendered scene in a window with two scroll bars and three zoom buttons. Initialize lays
 * out the controls and the drawing area; it has to run before OpenVisu, which takes the image
 * buffer's size from that area. OeffneWelt then derives bounding box, camera, lights and buffer
 * from the instance list. Keys, mouse, bars and buttons change the angles or the view window and
 * end in NeuZeichnen, which marks the image stale. OnPaint leads to DrawIt, which renders a stale
 * image and otherwise copies the finished buffer. CloseVisu releases what an opening made and
 * leaves a caller's list alone.
 */
#include "hvdlg/core/CPreView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "hvdlg/core/CoreResources.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDC.h"
#include "mfc/CRect.h"
#include "mfc/CWinApp.h"
#include "vfw/DrawDib.h"
#include "win/WinControlStyles.h"
#include "win/WinResource.h"
#include "win/WinDC.h"
#include "win/WinInput.h"
#include "win/WinMetrics.h"
#include "win/WinWindow.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kPsiStandard = kPi / 4;
constexpr double kPhiStandard = kPi / 6;
constexpr float kLeererQuader = 99999.9f;  // the box of an empty list: min above max
constexpr float kLichtReichweite = 100;
constexpr int32_t kModusSchattiert = 3;
constexpr int32_t kModusDraht = 0;
constexpr int32_t kZBufferArt = 2;
constexpr UINT kWiederholung = 20;  // ms between zoom repeats of a held key or button
constexpr UINT_PTR kTimerZoomIn = 2, kTimerZoomOut = 3, kTimerKnopf = 1;
constexpr int kLichtRecordGroesse = 84;
// Texture paths HvRender takes: at most 255 characters.
constexpr size_t kLaengsterTexturPfad = 255;
constexpr size_t kTexturNamenPuffer = 1024;
constexpr size_t kObjektTextPuffer = 512;

enum Kennung : UINT {
    kHorizontalerBalken = 1247,
    kVertikalerBalken = 1248,
    kKnopfZoomIn = 1249,
    kKnopfZoomOut = 1250,
    kKnopfAlles = 1251,
};

double Begrenze(double angle) { return std::clamp(angle, -kPi, kPi); }

}  // namespace

// ---- scroll bars and zoom buttons ----

BEGIN_MESSAGE_MAP(CPvScrollBar, CScrollBar)
    ON_WM_HSCROLL_REFLECT()
    ON_WM_VSCROLL_REFLECT()
END_MESSAGE_MAP()

void CPvScrollBar::VScroll(UINT code, UINT position)
{
    // The reflected message arrives at the bar itself and is handed on with the axis, 0 for
    // vertical. Under another kind of parent the cast gives null and nothing happens.
    if (auto* preview = dynamic_cast<CPreView*>(GetParent()))
        preview->OnPan(0, code, position);
}

void CPvScrollBar::HScroll(UINT code, UINT position)
{
    if (auto* preview = dynamic_cast<CPreView*>(GetParent()))
        preview->OnPan(1, code, position);
}

BEGIN_MESSAGE_MAP(CPvZoomButton, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
END_MESSAGE_MAP()

void CPvZoomButton::OnLButtonDown(UINT, CPoint)
{
    // Zooms at once, so that a short click works too; the timer repeats it while the button is
    // held. Default lets the standard button show itself pressed.
    m_pVorschau->OnZoom(static_cast<EZoomType>(m_befehl));
    SetTimer(kTimerKnopf, kWiederholung);
    m_timerLaeuft = 1;
    Default();
}

void CPvZoomButton::OnTimer(UINT_PTR id)
{
    if (id != kTimerKnopf) {
        Default();
        return;
    }
    m_pVorschau->OnZoom(static_cast<EZoomType>(m_befehl));
    m_pVorschau->SetFocus();
}

void CPvZoomButton::OnLButtonUp(UINT, CPoint)
{
    KillTimer(kTimerKnopf);
    m_timerLaeuft = 0;
    Default();
}

// ---- the preview ----

BEGIN_MESSAGE_MAP(CPreView, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CPreView::CPreView() : m_psi(kPsiStandard), m_phi(kPhiStandard)
{
    // Just the C++ objects; their windows come with Initialize. The buttons keep a plain pointer
    // to this preview, which outlives them because its destructor deletes them.
    m_pVertikal = new CPvScrollBar;
    m_pHorizontal = new CPvScrollBar;
    m_pZoomIn = new CPvZoomButton(kZoomIn, this);
    m_pZoomOut = new CPvZoomButton(kZoomOut, this);
    m_pZoomAlles = new CPvZoomButton(kZoomAll, this);
}

CPreView::~CPreView()
{
    CloseVisu();
    for (CWnd* child : {static_cast<CWnd*>(m_pVertikal), static_cast<CWnd*>(m_pHorizontal),
                        static_cast<CWnd*>(m_pZoomIn), static_cast<CWnd*>(m_pZoomOut),
                        static_cast<CWnd*>(m_pZoomAlles)}) {
        if (child->m_hWnd)
            child->DestroyWindow();
        delete child;
    }
    if (m_drawDibAn) {
        // The engine has to let go of the drawing record before the handle inside it is closed.
        lmDelAltBitBlt();
        DrawDibClose(m_drawDibBlit.drawDib);
    }
}

int32_t CPreView::Initialize()
{
    CRect client;
    GetClientRect(&client);
    const int cw = client.Width(), ch = client.Height();
    const int cxh = GetSystemMetrics(SM_CXHSCROLL), cyh = GetSystemMetrics(SM_CYHSCROLL);
    const int cxv = GetSystemMetrics(SM_CXVSCROLL), cyv = GetSystemMetrics(SM_CYVSCROLL);
    // Allows a second call, for instance after a size change: the old controls are destroyed
    // first, as Create needs an object without a window.
    for (CWnd* child : {static_cast<CWnd*>(m_pVertikal), static_cast<CWnd*>(m_pHorizontal),
                        static_cast<CWnd*>(m_pZoomIn), static_cast<CWnd*>(m_pZoomOut),
                        static_cast<CWnd*>(m_pZoomAlles)})
        if (child->m_hWnd)
            child->DestroyWindow();
    constexpr DWORD kKind = WS_CHILD | WS_VISIBLE;
    // With a client area of 400 by 300 and bars 17 thick, the horizontal bar ends at 366 and the
    // vertical one at 266; the three buttons fill the corner, and 383 by 283 remain for drawing.
    m_pHorizontal->Create(kKind | SBS_HORZ, CRect(0, ch - cyh, cw - 2 * cxh, ch), this, kHorizontalerBalken);
    m_pVertikal->Create(kKind | SBS_VERT, CRect(cw - cxv, 0, cw, ch - 2 * cyv), this, kVertikalerBalken);
    m_pZoomIn->Create("+", kKind | BS_PUSHBUTTON, CRect(cw - cxv, ch - 2 * cyv, cw, ch - cyv), this, kKnopfZoomIn);
    m_pZoomAlles->Create("a", kKind | BS_PUSHBUTTON, CRect(cw - cxv, ch - cxh, cw, ch), this, kKnopfAlles);
    m_pZoomOut->Create("-", kKind | BS_PUSHBUTTON, CRect(cw - 2 * cxv, ch - cxh, cw - cxv, ch), this, kKnopfZoomOut);

    // A window smaller than its bars has no drawing area: nothing is rendered into it.
    const int breite = std::max(0, cw - cxv), hoehe = std::max(0, ch - cyh);
    m_welt.viewportX = m_welt.viewportY = 0;
    m_welt.viewportWidth = breite;
    m_welt.viewportHeight = hoehe;
    m_zeichenRechteck = {0, 0, breite, hoehe};
    return 1;
}

void CPreView::SetTexturePath(const char* folder) { m_texturOrdner = folder ? folder : ""; }

const char* CPreView::GetTexturePath() const { return m_texturOrdner; }

// Switches DrawDib output on and does nothing for 0 or a second call; the destructor switches it
// off. The record is a member because the engine is given its address.
int32_t CPreView::DefineVFW(int32_t on)
{
    if (on && !m_drawDibAn) {
        m_drawDibAn = 1;
        m_drawDibBlit = {};
        m_drawDibBlit.drawDib = DrawDibOpen();
        m_drawDibBlit.draw = &DrawDibDraw;
        lmDefineAltBitBlt(&m_drawDibBlit);
    }
    return 1;
}

int32_t CPreView::LoadObject(const char* fileName)
{
    CloseVisu();
    char text[kObjektTextPuffer] = "";
    lmobjinfotyp info{};
    lmobjtyp* object = nullptr;
    int32_t extra = 0;
    if (!fileName || !lmLoadObj(fileName, text, 1, &info, &object, &extra) || !object)
        return 0;
    // The object goes into m_pGeladenesObjekt after success and not before: a failing OpenVisu
    // runs CloseVisu, which would free it there, and the lmDelObj below would free it again.
    if (!OpenVisu(object, (info.flags & kLmObjTextured) ? 1 : 0, 1)) {
        lmDelObj(&object);
        return 0;
    }
    m_pGeladenesObjekt = object;  // the preview loaded it, so the preview frees it
    return 1;
}

int32_t CPreView::OpenVisu(lmobjtyp* object, int32_t textures, int32_t vfw)
{
    if (!object)
        return 0;
    if (m_pObjektListe || m_kontext.world || m_kontext.zbuffer || m_form)
        CloseVisu();  // what an earlier open made would otherwise be lost

    if (textures) {
        char namen[kTexturNamenPuffer] = "";
        int32_t anzahl = 0;
        lmGetObjTexNames(object, &anzahl, namen);
        if (anzahl > 0) {
            m_texturen = static_cast<lmtextyp**>(std::calloc(static_cast<size_t>(anzahl), sizeof(lmtextyp*)));
            m_anzahlTexturen = m_texturen ? static_cast<uint32_t>(anzahl) : 0;
        }
        // The names lie one after the other in the buffer; a count beyond it finds no more names.
        size_t stelle = 0;
        // The names end with a zero byte: after "a.bmp" at 0 the next one begins at 6.
        for (uint32_t i = 0; i < m_anzahlTexturen && stelle < sizeof namen; ++i) {
            const char* name = namen + stelle;
            const size_t laenge = strnlen(name, sizeof namen - stelle);
            stelle += laenge + 1;
            CString pfad;
            // A leading '>' means relative to the texture folder: ">holz.bmp" with the folder
            // "tex" becomes "tex\holz.bmp". Other names are taken as they stand.
            if (name[0] == '>')
                pfad.Format("%s\\%s", static_cast<const char*>(m_texturOrdner), name + 1);
            else
                pfad = CString(name, static_cast<int>(laenge));
            if (static_cast<size_t>(pfad.GetLength()) > kLaengsterTexturPfad)
                continue;  // HvRender takes no longer path: shown without this texture
            int32_t breite = 0, hoehe = 0, tiefe = 0;
            // A texture that fails to load keeps a null slot, so the others keep their index.
            if (!lmLoadTex(pfad, 0, &m_texturen[i], &breite, &hoehe, &tiefe))
                m_texturen[i] = nullptr;
        }
    }

    Mat44 einheit;
    EinheitsMat44(einheit);
    m_kontext.world = nullptr;
    m_kontext.zbuffer = nullptr;
    if (!lmMakeIObj(object, 0, textures ? m_texturen : nullptr, 0, 0, 1, 0, &einheit[0][0], &m_kontext.instance) ||
        !m_kontext.instance) {
        m_kontext.instance = nullptr;
        CloseVisu();
        return 0;
    }
    lmiobjtyp* instanz = m_kontext.instance;
    if (!lmMakeIObjList(1, &instanz, &m_pObjektListe) || !m_pObjektListe) {
        // m_besitztInstanzen is still 0 here, so CloseVisu would merely forget the instance; it
        // has to be released by hand.
        lmDelIObj(&m_kontext.instance);
        CloseVisu();
        return 0;
    }
    m_besitztInstanzen = 1;  // made here, so released by the close
    std::free(m_instanzMatrizen);
    m_instanzMatrizen = nullptr;
    OeffneWelt(vfw);
    return 1;
}

// Shows a list that ends with a null pointer. It has to stay alive until CloseVisu or the next
// opening, because painting reads it again.
int32_t CPreView::OpenVisu(lmiobjtyp** list, int32_t vfw)
{
    if (!list)
        return 0;
    if (m_pObjektListe || m_kontext.world || m_kontext.zbuffer || m_form)
        CloseVisu();
    m_pObjektListe = list;  // the caller's: shown, never released here
    m_besitztInstanzen = 0;
    size_t anzahl = 0;
    while (list[anzahl])
        ++anzahl;
    std::free(m_instanzMatrizen);
    // DrawIt gives the instances new positions for each rendering and starts from these copies, or
    // the turns would add up. Room for at least one matrix is requested, since malloc may return
    // null for size 0, which would read as a failure.
    m_instanzMatrizen = static_cast<float*>(std::malloc(std::max<size_t>(anzahl, 1) * 16 * sizeof(float)));
    if (!m_instanzMatrizen) {
        m_pObjektListe = nullptr;
        return 0;
    }
    for (size_t k = 0; k < anzahl; ++k)
        std::memcpy(m_instanzMatrizen + 16 * k, list[k]->matrix, 16 * sizeof(float));
    OeffneWelt(vfw);
    return 1;
}

void CPreView::OeffneWelt(int32_t vfw)
{
    // The order matters: camera and lights are computed from the box, and the scroll bars at the
    // end from the camera. Nothing is painted here; the image is just marked stale.
    SetBoundingBox();
    SetWorld();
    SetLights();
    m_kontext.mode = kModusSchattiert;
    m_kontext.polygonLimit = 0;
    m_kontext.viewportX = m_kontext.viewportY = 0;
    m_kontext.viewportWidth = m_zeichenRechteck.right;
    m_kontext.viewportHeight = m_zeichenRechteck.bottom;
    m_bildGueltig = 0;
    m_blitVersatz = 0;
    DefineVFW(vfw);
    lmSetClearColor(0.1f, 0.2f, 0.6f);
    lmNewShape(&m_form);
    lmNewFZBuffer(m_zeichenRechteck.right, m_zeichenRechteck.bottom, kZBufferArt, &m_kontext.zbuffer);
    lmFillFZBuffer(m_kontext.zbuffer, nullptr);
    m_psi = kPsiStandard;
    m_phi = kPhiStandard;
    SetzeScrollbarInfo();
}

int32_t CPreView::ChangeVisuObj(lmobjtyp* object, int32_t textures)
{
    // The object passed in must not be the one LoadObject loaded, because this call frees that
    // one.
    CloseVisu();
    const int32_t result = OpenVisu(object, textures, 0);
    if (result)
        NeuZeichnen();
    return result;
}

int32_t CPreView::ChangeVisuObj(lmiobjtyp** list)
{
    CloseVisu();
    const int32_t result = OpenVisu(list, 0);
    if (result)
        NeuZeichnen();
    return result;
}

// Also cleans up after a half finished opening and may be called twice, since empty members are
// skipped. The instances go before the textures and the object they were made from.
void CPreView::CloseVisu()
{
    if (m_form)
        lmDelShape(&m_form);
    for (lstyp*& licht : m_lichter)
        if (licht)
            lmDeleteLs(&licht);
    if (m_kontext.world)
        lmDelWorld(&m_kontext.world);
    if (m_kontext.zbuffer)
        lmDelFZBuffer(&m_kontext.zbuffer);
    std::free(m_instanzMatrizen);
    m_instanzMatrizen = nullptr;
    if (m_besitztInstanzen && m_kontext.instance) {
        lmDelIObj(&m_kontext.instance);
        lmDelIObjList(&m_pObjektListe);
    }
    m_kontext.instance = nullptr;
    m_besitztInstanzen = 0;
    // A list still named here would be painted after its owner freed it.
    m_pObjektListe = nullptr;
    for (uint32_t i = 0; i < m_anzahlTexturen; ++i)
        if (m_texturen[i])
            lmDelTex(&m_texturen[i]);
    std::free(m_texturen);
    m_texturen = nullptr;
    m_anzahlTexturen = 0;
    if (m_pGeladenesObjekt)
        lmDelObj(&m_pGeladenesObjekt);
}

void CPreView::SetBoundingBox()
{
    // Entries 0 to 2 are minima, 3 to 5 maxima. The box starts inverted, so that the first
    // instance replaces both ends. An empty list leaves it so: its centre is 0 and its extents are
    // finite, and SetWorld can still compute with it.
    for (int i = 0; i < 3; ++i) {
        m_quader[i] = kLeererQuader;
        m_quader[i + 3] = -kLeererQuader;
    }
    for (lmiobjtyp** instanz = m_pObjektListe; instanz && *instanz; ++instanz)
        for (int i = 0; i < 3; ++i) {
            if (m_quader[i] >= (*instanz)->box[i])
                m_quader[i] = (*instanz)->box[i];
            if (m_quader[i + 3] <= (*instanz)->box[i + 3])
                m_quader[i + 3] = (*instanz)->box[i + 3];
        }
}

void CPreView::SetWorld()
{
    const float* q = m_quader;
    // Sums of absolute values: the extent as seen from the origin, not the box's own size.
    const float sx = std::fabs(q[0]) + std::fabs(q[3]);
    const float sy = std::fabs(q[1]) + std::fabs(q[4]);
    const float sz = std::fabs(q[2]) + std::fabs(q[5]);
    TransMat44(m_zentrierung, -(q[0] + q[3]) / 2, -(q[1] + q[4]) / 2, -(q[2] + q[5]) / 2);

    // For a box of -1 to 1, -2 to 2 and -2 to 2 the extents are 2, 4 and 4, so d is 6, the eye
    // distance a is 14 and the depth range runs from 8 to 20. The near distance equals twice the
    // larger of sx and sy, which keeps it in front of the eye.
    const float d = std::sqrt(sx * sx + sy * sy + sz * sz);
    const float a = d + 2 * std::max(sx, sy);
    m_panX = m_panY = m_panZ = 0;
    m_welt.eye[0] = 0;
    m_welt.eye[1] = -a;
    m_welt.eye[2] = 0;
    m_welt.target[0] = m_welt.target[1] = m_welt.target[2] = 0;
    m_welt.up[0] = m_welt.up[1] = 0;
    m_welt.up[2] = 1;
    m_welt.eyeDistance = a;
    m_welt.nearDistance = a - d;
    m_welt.farDistance = a + d;

    // Without a drawing area the window keeps the shape of a square; nothing is rendered anyway.
    const int32_t breite = m_zeichenRechteck.right, hoehe = m_zeichenRechteck.bottom;
    const float b = breite > 0 && hoehe > 0 ? static_cast<float>(hoehe) / static_cast<float>(breite) : 1.0f;
    const float m = std::max({sx, sy, sz});
    if (b > 1) {
        m_halbeBreite = 0.6f * m;
        m_halbeHoehe = 0.6f * m / b;
    } else {
        // The height takes 1.2 times the largest extent: for 400 by 300 pixels and an extent of 4,
        // b is 0.75, the half height 2.4 and the half width 3.2, the same 4 to 3 shape.
        m_halbeHoehe = 0.6f * m;
        m_halbeBreite = 0.6f * m / b;
    }
    m_welt.windowLeft = -m_halbeBreite;
    m_welt.windowRight = m_halbeBreite;
    m_welt.windowBottom = -m_halbeHoehe;
    m_welt.windowTop = m_halbeHoehe;
    m_welt.viewportX = m_welt.viewportY = 0;
    m_welt.viewportWidth = breite;
    m_welt.viewportHeight = hoehe;
    // The full view is remembered as the scroll range; zooming and panning change m_welt alone.
    m_anfangsWelt = m_welt;
    m_welt.perspective = 1;
    m_welt.spare = 0;
    if (m_kontext.world)
        lmDelWorld(&m_kontext.world);
    lmNewWorld(&m_welt, &m_kontext.world);
}

void CPreView::SetLights()
{
    const float* q = m_quader;
    const float x = std::fabs(q[0] + q[3]), y = std::fabs(q[1] + q[4]), z = std::fabs(q[2] + q[5]);
    if (m_drawDibAn)
        lmDefineAmbLs(1.6f, 1.6f, 1.6f);
    const float farbe[3] = {1.1f, 1.1f, 1.1f};
    const struct {
        int32_t art;
        float position[3];
    } lichter[4] = {{0, {x, -y, z}}, {1, {-x, -y, z}}, {1, {0, -y, 0}}, {1, {-x, -y, 0}}};
    for (int i = 0; i < 4; ++i) {
        if (m_lichter[i])
            lmDeleteLs(&m_lichter[i]);
        if (lmAddLs(lichter[i].art, lichter[i].position, farbe, 1, &m_lichter[i]) && m_lichter[i])
            MakeC1C2(m_lichter[i], kLichtReichweite);
    }
}

void CPreView::MakeC1C2(lstyp* light, float range)
{
    if (!light)
        return;
    const float b = 1.8f * range + 0.1f;
    // 398 r² - 1.8 r + 0.4 has the discriminant 3.24 - 636.8, below zero, so no range makes the
    // divisor 0. For a range of 100 it is about 3979820, c1 about -1.26e-7 and attenuation2 about
    // 1.00002.
    const float c1 = -0.5f / (398 * range * range + 0.5f - b);  // the divisor has no real root
    light->range = range;
    light->attenuation1 = c1;
    light->attenuation2 = 1 - b * c1;
}

bool CPreView::KannZeichnen() const
{
    return m_pObjektListe && m_kontext.zbuffer && m_kontext.world && m_zeichenRechteck.right > 0 &&
           m_zeichenRechteck.bottom > 0 && m_halbeBreite > 0 && m_halbeHoehe > 0;
}

void CPreView::DrawIt(CDC* dc, recttyp* rect)
{
    const HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    const int32_t hoehe = m_zeichenRechteck.bottom;
    // A valid image is copied without rendering again, so uncovering the window costs little;
    // without a scene or a drawing area there is nothing to render.
    if (m_bildGueltig || !KannZeichnen()) {
        lmBitBltDC(hdc, m_blitVersatz, 0, 0, m_kontext.zbuffer, rect, 0, 0, hoehe, 1);
        return;
    }
    lmClearShape(m_form);
    lmFillFZBuffer(m_kontext.zbuffer, rect);

    Mat44 drehZ, drehX, zwischen, ansicht;
    GetRotMat(3, static_cast<float>(m_psi), drehZ);
    GetRotMat(1, static_cast<float>(m_phi), drehX);
    // Points are row vectors, so the left factor acts first: move the box centre to the origin,
    // turn about z, then tilt about x. With the shift last, the scene would swing round a point
    // off its centre.
    MulMat44(zwischen, m_zentrierung, drehZ);
    MulMat44(ansicht, zwischen, drehX);
    for (size_t k = 0; m_pObjektListe[k]; ++k) {
        Mat44 lage;
        if (m_instanzMatrizen) {
            Mat44 kopie;
            std::memcpy(kopie, m_instanzMatrizen + 16 * k, sizeof kopie);
            MulMat44(lage, kopie, ansicht);
        } else {
            std::memcpy(lage, ansicht, sizeof lage);
        }
        lmSetPosOfIObj(m_pObjektListe[k], 0, 0, &lage[0][0]);
    }
    lmDrawIObjList(&m_kontext, m_pObjektListe, m_form, 0);
    lmAddRecToShape(rect, m_form);
    if (hdc)
        IntersectClipRect(hdc, 0, 0, m_zeichenRechteck.right, hoehe);
    lmBitBltDC(hdc, m_blitVersatz, 0, 0, m_kontext.zbuffer, rect, 0, 0, hoehe, 1);
    m_bildGueltig = 1;
}

int32_t CPreView::ConvertRect(int32_t height, RECT r, recttyp* out)
{
    // Window rows count from the top, the result's from the bottom: with height 283, rows 10 to 60
    // become y 223 and height 50. The result holds a size, not a right and bottom edge.
    if (height <= 0 || !out)
        return 0;
    *out = {r.left, height - r.bottom, r.right - r.left, r.bottom - r.top};
    return 1;
}

void CPreView::EinheitsMat44(Mat44 m)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = i == j ? 1.0f : 0.0f;
}

void CPreView::TransMat44(Mat44 m, float x, float y, float z)
{
    EinheitsMat44(m);
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
}

// The angle is in radians; axes 1, 2 and 3 are x, y and z, and another number leaves the identity.
// A quarter turn about z takes (1, 0, 0) to (0, 1, 0).
void CPreView::GetRotMat(int32_t axis, float angle, Mat44 m)
{
    EinheitsMat44(m);
    const float c = std::cos(angle), s = std::sin(angle);
    switch (axis) {
    case 1: m[1][1] = c; m[1][2] = s; m[2][1] = -s; m[2][2] = c; break;
    case 2: m[0][0] = c; m[0][2] = -s; m[2][0] = s; m[2][2] = c; break;
    case 3: m[0][0] = c; m[0][1] = s; m[1][0] = -s; m[1][1] = c; break;
    default: break;
    }
}

// Computes a times b. dst must be a third matrix, as its entries are written while a and b are
// still read. A 0 in the last corner makes a factor count as unset, and the other one is copied.
void CPreView::MulMat44(Mat44 dst, Mat44 a, Mat44 b)
{
    if (a[3][3] == 0) {
        std::memcpy(dst, b, sizeof(Mat44));
        return;
    }
    if (b[3][3] == 0) {
        std::memcpy(dst, a, sizeof(Mat44));
        return;
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[i][k] * b[k][j];
            dst[i][j] = sum;
        }
}

void CPreView::Zoom(float factor)
{
    m_kontext.polygonLimit = 0;
    lmClearShape(m_form);
    // A factor below 1 shrinks the visible window and so enlarges the scene; the eye stays where
    // it is.
    factor = std::clamp(factor, 0.1f, 10.0f);
    m_halbeBreite *= factor;
    m_halbeHoehe *= factor;
    m_welt.windowLeft = -m_halbeBreite;
    m_welt.windowRight = m_halbeBreite;
    m_welt.windowBottom = -m_halbeHoehe;
    m_welt.windowTop = m_halbeHoehe;
    lmChangeWorld(&m_welt, m_kontext.world);
    SetzeScrollbarInfo();
    NeuZeichnen();
}

void CPreView::ZoomAll()
{
    SetWorld();
    // The buffer is made anew in the present size of the drawing area, which another Initialize
    // may have changed since the opening.
    if (m_kontext.zbuffer)
        lmDelFZBuffer(&m_kontext.zbuffer);
    lmNewFZBuffer(m_zeichenRechteck.right, m_zeichenRechteck.bottom, kZBufferArt, &m_kontext.zbuffer);
    lmFillFZBuffer(m_kontext.zbuffer, nullptr);
    m_psi = kPsiStandard;
    m_phi = kPhiStandard;
    SetzeScrollbarInfo();
    NeuZeichnen();
}

void CPreView::OnZoom(EZoomType type)
{
    if (!m_pObjektListe)
        return;
    switch (type) {
    case kZoomIn: Zoom(0.93f); break;
    case kZoomOut: Zoom(1.07f); break;
    case kZoomAll: ZoomAll(); break;
    default: break;
    }
}

void CPreView::Rotiere(float dpsi, float dphi)
{
    // The arguments are degrees, the members radians: 90 adds half of kPi.
    m_psi += dpsi * kPi / 180;
    m_phi += dphi * kPi / 180;
    NeuZeichnen();
}

// Takes radians and does not repaint; ReDraw(1) shows the change.
void CPreView::SetzePhiPsi(float phi, float psi)
{
    m_phi = phi;
    m_psi = psi;
}

void CPreView::Pan()
{
    lmChangeWorld(&m_welt, m_kontext.world);
    NeuZeichnen();
}

void CPreView::OnPan(int32_t bar, UINT code, UINT position)
{
    if (bar == 0) {
        // The bar counts downward while z grows upward, so the pan is negated on the way in and
        // out.
        float aus = -m_panZ;
        ScrollbarToWorld(m_pVertikal, code, position, std::fabs(m_welt.windowTop - m_welt.windowBottom),
                         std::fabs(m_anfangsWelt.windowTop - m_anfangsWelt.windowBottom), &aus);
        m_panZ = -aus;
        // Eye and target move together, so the view shifts without turning.
        m_welt.eye[2] = m_welt.target[2] = m_panZ;
    } else {
        float aus = m_panX;
        ScrollbarToWorld(m_pHorizontal, code, position, m_welt.windowRight - m_welt.windowLeft,
                         m_anfangsWelt.windowRight - m_anfangsWelt.windowLeft, &aus);
        m_panX = aus;
        m_welt.eye[0] = m_welt.target[0] = m_panX;
    }
    m_welt.eye[1] = -m_welt.eyeDistance;
    m_welt.target[1] = m_panY;
    Pan();
}

// Turns a scroll message into the centre of the visible window. With nMax 400, a page of 200, a
// full extent of 8 and a window of 4, position 100 gives (300 / 400 - 0.5) * 8 - 2 = 0, the
// middle, and position 200 gives 2, the far end.
void CPreView::ScrollbarToWorld(CPvScrollBar* bar, UINT code, UINT position, float windowExtent, float fullExtent,
                                float* out)
{
    if (!bar || !bar->m_hWnd || !out)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    bar->GetScrollInfo(&info, SIF_ALL);
    int neu = info.nPos;
    const int seite = static_cast<int>(info.nPage);
    switch (code) {
    case SB_LINEUP: if (neu > 0) --neu; break;
    case SB_LINEDOWN: if (neu < info.nMax) ++neu; break;
    case SB_PAGEUP: neu = std::max(0, neu - seite); break;
    case SB_PAGEDOWN: neu = std::min(info.nMax, neu + seite); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: neu = static_cast<int>(position); break;
    case SB_TOP: neu = 0; break;
    case SB_BOTTOM: neu = info.nMax; break;
    default: break;
    }
    if (info.nMax <= 0)
        return;  // a bar without a range (no drawing area, no extent) pans nothing
    *out = (static_cast<float>(seite + neu) / static_cast<float>(info.nMax) - 0.5f) * fullExtent - windowExtent / 2;
    bar->SetScrollPos(neu, TRUE);
}

void CPreView::SetzeScrollbarInfo()
{
    struct Achse {
        CPvScrollBar* balken;
        float fenster, ganz, pan;
        int32_t n;
    };
    const Achse achsen[2] = {
        {m_pHorizontal, m_welt.windowRight - m_welt.windowLeft, m_anfangsWelt.windowRight - m_anfangsWelt.windowLeft,
         m_panX, m_zeichenRechteck.right},
        {m_pVertikal, m_welt.windowTop - m_welt.windowBottom, m_anfangsWelt.windowTop - m_anfangsWelt.windowBottom,
         m_panZ, m_zeichenRechteck.bottom},
    };
    for (const Achse& a : achsen) {
        if (!a.balken || !a.balken->m_hWnd)
            continue;
        // Without an extent or a drawing area there is nothing to pan: the bar is disabled.
        const bool nutzbar = a.ganz > 0 && a.fenster > 0 && a.n > 0 && std::isfinite(a.fenster / a.ganz);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        if (nutzbar) {
            const auto n = static_cast<float>(a.n);
            // The page is the visible share of a range with one unit per pixel: n 400, window 4
            // and full extent 8 give 200. For pan 0 the position is 400 * 0.75 - 200 = 100, which
            // ScrollbarToWorld maps back to 0.
            const int seite = static_cast<int>(n * a.fenster / a.ganz);
            info.nMax = a.n;
            info.nPage = static_cast<UINT>(std::max(0, seite));
            info.nPos = static_cast<int>(n * ((a.pan + a.fenster / 2) / a.ganz + 0.5f) - static_cast<float>(seite));
        }
        a.balken->EnableWindow(nutzbar ? TRUE : FALSE);
        a.balken->SetScrollInfo(&info, TRUE);
    }
}

int32_t CPreView::SetWireMode(int32_t wire)
{
    m_kontext.mode = wire ? kModusDraht : kModusSchattiert;
    NeuZeichnen();
    return wire;
}

void CPreView::SetMaxPolygons(int32_t n)
{
    m_kontext.polygonLimit = std::max(0, n);
    NeuZeichnen();
}

void CPreView::SwitchLightOnOff(int32_t i)
{
    if (i < 0 || i >= 4 || !m_lichter[i])
        return;
    lstyp kopie;
    static_assert(sizeof(lstyp) == kLichtRecordGroesse);
    // Copied before the delete, since the new light is built from the old values. MakeC1C2 does
    // not touch the on flag, which is flipped last.
    std::memcpy(&kopie, m_lichter[i], sizeof kopie);
    lmDeleteLs(&m_lichter[i]);
    if (lmAddLs(kopie.kind, kopie.position, kopie.colour, kopie.value, &m_lichter[i]) && m_lichter[i]) {
        MakeC1C2(m_lichter[i], kLichtReichweite);
        m_lichter[i]->on = !kopie.on;
    }
    NeuZeichnen();
}

void CPreView::ReDraw(int32_t render)
{
    if (render) {
        NeuZeichnen();
        return;
    }
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CPreView::NeuZeichnen()
{
    // Without a window the flag alone is cleared, and the first paint renders. UpdateWindow paints
    // at once, so held keys and drags show their steps.
    m_bildGueltig = 0;
    if (m_hWnd) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

// ---- messages ----

void CPreView::OnPaint()
{
    // Created even if nothing can be drawn: it validates the region, or Windows would send the
    // paint message again and again.
    CPaintDC dc(this);
    recttyp rect{};
    if (ConvertRect(m_zeichenRechteck.bottom, dc.m_ps.rcPaint, &rect))
        DrawIt(&dc, &rect);
}

BOOL CPreView::OnEraseBkgnd(CDC* dc) { return CWnd::OnEraseBkgnd(dc); }

void CPreView::StoppeWiederholung()
{
    if (m_wiederholTimer && m_hWnd)
        KillTimer(static_cast<UINT_PTR>(m_wiederholTimer));
    m_wiederholTimer = 0;
}

void CPreView::OnKeyDown(UINT key, UINT, UINT)
{
    // Windows repeats key-down messages for a held key; stopping first leaves one repeat timer at
    // most, also when a second key takes over.
    StoppeWiederholung();
    switch (key) {
    case '1': case '2': case '3': case '4': SwitchLightOnOff(static_cast<int32_t>(key - '1')); break;
    case 'D':
        m_drahtModell = !m_drahtModell;
        SetWireMode(m_drahtModell);
        break;
    case VK_NUMPAD8: m_phi = Begrenze(m_phi + kPi / 32); NeuZeichnen(); break;
    case VK_NUMPAD2: m_phi = Begrenze(m_phi - kPi / 32); NeuZeichnen(); break;
    case VK_NUMPAD4: m_psi += kPi / 32; NeuZeichnen(); break;
    case VK_NUMPAD6: m_psi -= kPi / 32; NeuZeichnen(); break;
    case VK_ADD:
        OnZoom(kZoomIn);
        m_wiederholTimer = static_cast<int32_t>(kTimerZoomIn);
        SetTimer(kTimerZoomIn, kWiederholung);
        break;
    case VK_SUBTRACT:
        OnZoom(kZoomOut);
        m_wiederholTimer = static_cast<int32_t>(kTimerZoomOut);
        SetTimer(kTimerZoomOut, kWiederholung);
        break;
    default:
        m_wiederholTimer = 0;
        Default();
        break;
    }
}

void CPreView::OnKeyUp(UINT, UINT, UINT)
{
    StoppeWiederholung();
    Default();
}

void CPreView::OnChar(UINT, UINT, UINT) { Default(); }

void CPreView::OnTimer(UINT_PTR id)
{
    if (id == kTimerZoomIn)
        OnZoom(kZoomIn);
    else if (id == kTimerZoomOut)
        OnZoom(kZoomOut);
    Default();
}

void CPreView::OnLButtonDown(UINT, CPoint point)
{
    m_linksX = point.x;
    m_linksY = point.y;
    // The angles at the press are kept and the drag is measured from there, so going back to the
    // start point restores them.
    m_phiBeimDruck = m_phi;
    m_psiBeimDruck = m_psi;
    m_linksZiehen = 1;
    Default();
}

void CPreView::OnRButtonDown(UINT, CPoint point)
{
    m_rechtsX = point.x;
    m_rechtsY = point.y;
    m_rechtsZiehen = 1;
    Default();
}

void CPreView::OnMouseMove(UINT, CPoint point)
{
    const int32_t breite = m_zeichenRechteck.right, hoehe = m_zeichenRechteck.bottom;
    if (m_linksZiehen) {
        // Guards the divisions below. A drag across the whole area is a full turn: 100 of 400
        // pixels sideways add 90 degrees.
        if (breite > 0 && hoehe > 0) {
            m_phi = Begrenze(m_phiBeimDruck - 2 * kPi * (point.y - m_linksY) / hoehe);
            m_psi = m_psiBeimDruck + 2 * kPi * (point.x - m_linksX) / breite;
        }
        if (!m_rechtsZiehen)
            SetCapture();
        NeuZeichnen();
    } else if (m_rechtsZiehen) {
        const int32_t dy = m_rechtsY - point.y;
        m_rechtsX = point.x;
        m_rechtsY = point.y;
        // The direction since the last move counts, not the distance: up or level makes the scene
        // smaller, down makes it larger.
        Zoom(dy >= 0 ? 1.17f : 0.83f);
        SetCapture();
    }
    SetFocus();
    // The cursor's picture hangs below and right of its hot spot: the test point is its middle.
    const CRect zeichenflaeche(m_zeichenRechteck);
    m_cursorInnen = zeichenflaeche.PtInRect(CPoint(point.x + 18, point.y + 16)) ? 1 : 0;
    Default();
}

void CPreView::OnLButtonUp(UINT, CPoint)
{
    m_linksZiehen = 0;
    // The other button may still be dragging and needs the capture.
    if (!m_rechtsZiehen)
        ReleaseCapture();
    Default();
}

void CPreView::OnRButtonUp(UINT, CPoint)
{
    m_rechtsZiehen = 0;
    if (!m_linksZiehen)
        ReleaseCapture();
    Default();
}

BOOL CPreView::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    if (!m_cursorInnen)
        return CWnd::OnSetCursor(window, hitTest, message);
    if (!m_cursor) {
        // Makes the resource handle that of this module instead of the calling program's, so that
        // the cursor is found. Once loaded it is kept in m_cursor.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        m_cursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_HVDLG_CURSOR));
    }
    ::SetCursor(m_cursor);
    // TRUE ends the handling here, or the default cursor could replace this one.
    return TRUE;
}
