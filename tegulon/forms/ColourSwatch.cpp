/*
 * Paints colour samples over placeholder controls and runs the system colour dialog, whose hook
 * takes the window title from lCustData.
 */
#include "tegulon/forms/ColourSwatch.h"

#include "win/WinCommonDialogs.h"
#include "win/WinDialog.h"
#include "win/WinGdi.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"

namespace tegulon {

namespace {

UINT_PTR TitleHook(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto* choose = reinterpret_cast<const CHOOSECOLORA*>(lParam);
        SetWindowTextA(dialog, reinterpret_cast<const char*>(choose->lCustData));
    }
    // Zero leaves the message to the dialog's own handling.
    return 0;
}

}  // namespace

RECT ControlRect(HWND form, int id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(form, id), &rect);
    // GetWindowRect gives screen coordinates; mapping two points converts the rectangle's top-left
    // and bottom-right corners together.
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void PaintSwatch(HWND form, HDC dc, int id, COLORREF colour)
{
    const RECT swatch = ControlRect(form, id);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &swatch, brush);
    DeleteObject(brush);
}

bool ChooseTitledColour(HWND owner, const char* title, COLORREF& colour)
{
    // The person's own colours stay for the program's life, as the dialog keeps them.
    static COLORREF custom[16] = {};
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.rgbResult = colour;
    choose.lpCustColors = custom;
    // CC_RGBINIT makes the dialog start from rgbResult, and without CC_ENABLEHOOK it would ignore
    // lpfnHook and keep its standard title.
    choose.Flags = CC_RGBINIT | CC_ENABLEHOOK;
    choose.lCustData = reinterpret_cast<LPARAM>(title);
    choose.lpfnHook = TitleHook;
    if (!ChooseColorA(&choose))
        return false;
    colour = choose.rgbResult;
    return true;
}

}  // namespace tegulon
