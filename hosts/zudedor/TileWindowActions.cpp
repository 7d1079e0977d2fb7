/*
 * Plays mouse input to the engine's window through window messages. Hold sets the left button's
 * state around a press, and SendMessageA returns only after the window has handled the message, so
 * the steps run strictly in order. Points are in the tile window's client coordinates.
 */
#include "zudedor_host/TileWindowActions.h"

#include "host_common/HostInput.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"

namespace zudedor_host {

bool Pointer(HWND window, const std::string& action, POINT point)
{
    if (!window || !IsWindow(window))
        return false;
    const LPARAM at = MAKELPARAM(point.x, point.y);
    auto send = [&](UINT message, WPARAM keys) { SendMessageA(window, message, keys, at); };
    if (action == "move") {
        send(WM_MOUSEMOVE, 0);
    } else if (action == "down") {
        // Held before the message goes out, as its handler runs inside SendMessageA.
        Hold("left", true);
        send(WM_LBUTTONDOWN, MK_LBUTTON);
    } else if (action == "up") {
        Hold("left", false);
        send(WM_LBUTTONUP, 0);
    } else if (action == "rdown") {
        send(WM_RBUTTONDOWN, MK_RBUTTON);
    } else if (action == "rup") {
        send(WM_RBUTTONUP, 0);
    } else if (action == "dblclick") {
        send(WM_LBUTTONDBLCLK, MK_LBUTTON);
        send(WM_LBUTTONUP, 0);
    } else {
        return false;
    }
    return true;
}

bool DragTile(HWND form, HWND window, int32_t row, POINT point)
{
    HWND list = form && IsWindow(form) ? FindWindowExA(form, nullptr, "LISTBOX", nullptr) : nullptr;
    RECT item{};
    // A row the list does not have gives LB_ERR and ends the call before any input is sent.
    if (!window || !IsWindow(window) || !list ||
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) == LB_ERR)
        return false;
    // The middle of the row: a rectangle 0, 16, 100, 32 gives 50, 24.
    const LPARAM onRow = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    POINT inList = point;
    MapWindowPoints(window, list, &inList, 1);
    const LPARAM there = MAKELPARAM(inList.x, inList.y);
    // The first pass is a plain click on the row; the second moves to the target and lets go
    // there.
    for (int press = 0; press < 2; ++press) {
        Hold("left", true);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, onRow);
        if (press == 1)
            SendMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, there);
        Hold("left", false);
        SendMessageA(list, WM_LBUTTONUP, 0, press == 1 ? there : onRow);
    }
    // Tells whether the row is selected, not whether a tile was placed.
    return SendMessageA(list, LB_GETCURSEL, 0, 0) == row;
}

bool Hold(const std::string& key, bool down) { return host_common::HoldKey(key, down); }

bool SavePicture(HWND window, const std::string& posixPath)
{
    return window && IsWindow(window) && host_common::SaveClientPicture(window, posixPath);
}

}  // namespace zudedor_host
