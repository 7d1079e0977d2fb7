/*
 * Runs a modal dialog from a template, passing the object's address as the creation parameter so
 * that the static procedure can reach it. On initialisation two static placeholders give way to
 * link controls and the version is appended to a line of text. After that the procedure answers
 * the colour messages with brushes, also for the links, which ask their parent for one when they
 * paint, and ends the dialog on OK or Cancel.
 */
#include "hvshlext/CAboutDlg.h"

#include <string>

#include "hvshlext/HvShlExtServer.h"
#include "win/WinDialog.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"

namespace {

constexpr UINT kTemplate = 209;
constexpr int kButtonBand = 222;
constexpr int kMakerPlaceholder = 223;
constexpr int kFormatPlaceholder = 224;
constexpr int kVersionLine = 225;
constexpr char kVersion[] = "1.0.3";

constexpr char kFormatSite[] = "http://www.q3d-format.example/";
constexpr char kMakerName[] = "Atelier Norrvik";
constexpr char kMakerSite[] = "http://www.atelier-norrvik.example/";
constexpr COLORREF kLinkColour = RGB(0, 96, 224);
constexpr COLORREF kLinkHoverColour = RGB(128, 0, 128);

}  // namespace

CAboutDlg::~CAboutDlg()
{
    // The colour messages only lend this brush to the system, so it is freed here, after the modal
    // dialog has gone.
    if (m_face)
        DeleteObject(m_face);
}

INT_PTR CAboutDlg::DoModal(HWND owner)
{
    return DialogBoxParamA(hvshlext::ResourceModule(), MAKEINTRESOURCEA(kTemplate), owner, &CAboutDlg::DialogProcedure,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CAboutDlg::DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        reinterpret_cast<CAboutDlg*>(lParam)->OnInitDialog(dialog);
        return TRUE;
    }
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no object here and get the
    // default handling.
    auto* self = reinterpret_cast<CAboutDlg*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!self)
        return FALSE;
    switch (message) {
    case WM_CTLCOLORSTATIC:
        // The button band keeps the face colour; the rest of the dialog is white.
        if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kButtonBand && self->m_face)
            return reinterpret_cast<INT_PTR>(self->m_face);
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

void CAboutDlg::OnInitDialog(HWND dialog)
{
    if (!m_face)
        m_face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    PlaceLink(dialog, m_formatLink, kFormatPlaceholder, kFormatSite, kFormatSite);
    PlaceLink(dialog, m_makerLink, kMakerPlaceholder, kMakerName, kMakerSite);
    // The number is added to the template's own text, so this may run only once per dialog:
    // "Version" would become "Version 1.0.3".
    char text[256] = {};
    GetDlgItemTextA(dialog, kVersionLine, text, sizeof text);
    SetDlgItemTextA(dialog, kVersionLine, (std::string(text) + " " + kVersion).c_str());
}

void CAboutDlg::PlaceLink(HWND dialog, CHyperLink& link, int placeholder, const char* text, const char* target)
{
    HWND control = GetDlgItem(dialog, placeholder);
    RECT area{};
    GetWindowRect(control, &area);
    // The rectangle is converted as two points, from screen to the client coordinates
    // CHyperLink::Create expects.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
    ShowWindow(control, SW_HIDE);
    if (!link.Create(dialog, area, static_cast<UINT>(placeholder)))
        return;
    link.SetLink(text, target);
    link.SetColour(kLinkColour);
    link.SetHoverColour(kLinkHoverColour);
}
