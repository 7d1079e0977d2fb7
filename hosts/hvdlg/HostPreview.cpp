#include "hvdlg_host/HostPreview.h"

#include <map>

#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowValues.h"

namespace hvdlg_host {

namespace {

struct Preview {
    WNDPROC previous = nullptr;
    RECT rect{};
    std::string text;
};

std::map<HWND, Preview>& Previews()
{
    static std::map<HWND, Preview> previews;
    return previews;
}

constexpr COLORREF kFrame = RGB(0, 90, 160);

void DrawPreview(HWND window, const Preview& preview)
{
    HDC dc = GetDC(window);
    HPEN pen = CreatePen(PS_SOLID, 2, kFrame);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const RECT& r = preview.rect;
    // The placeholder paints no inside of its own: an earlier caption would show through the new.
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kFrame);
    RECT text = r;
    DrawTextA(dc, preview.text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(window, dc);
}

LRESULT PreviewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto found = Previews().find(window);
    if (found == Previews().end())
        return DefWindowProcA(window, message, wParam, lParam);
    const WNDPROC previous = found->second.previous;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        Previews().erase(found);
        return CallWindowProcA(previous, window, message, wParam, lParam);
    }
    const LRESULT result = CallWindowProcA(previous, window, message, wParam, lParam);
    if (message == WM_PAINT)
        DrawPreview(window, Previews()[window]);
    return result;
}

}  // namespace

void AttachHostPreview(HWND window, const RECT& rect, const std::string& text)
{
    if (!IsWindow(window))
        return;
    auto found = Previews().find(window);
    if (found == Previews().end()) {
        Preview preview;
        preview.previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PreviewProcedure)));
        found = Previews().emplace(window, preview).first;
    }
    found->second.rect = rect;
    found->second.text = text;
    InvalidateRect(window, nullptr, TRUE);
}

void SetHostPreviewText(HWND window, const std::string& text)
{
    auto found = Previews().find(window);
    if (found == Previews().end())
        return;
    found->second.text = text;
    InvalidateRect(window, nullptr, TRUE);
}

void DetachHostPreview(HWND window)
{
    auto found = Previews().find(window);
    if (found == Previews().end())
        return;
    if (IsWindow(window))
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.previous));
    Previews().erase(found);
    InvalidateRect(window, nullptr, TRUE);
}

HWND HostPreviewWindow() { return Previews().empty() ? nullptr : Previews().rbegin()->first; }

}  // namespace hvdlg_host
