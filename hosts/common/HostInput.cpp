/*
 * Changes the calling thread's keyboard table for simulated keys, and copies a window's client
 * area through a memory bitmap into a PNG file.
 */
#include "host_common/HostInput.h"

#include "win/PngWriter.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"

namespace host_common {

bool HoldKey(const std::string& key, bool down)
{
    const int code = key == "ctrl" ? VK_CONTROL : key == "shift" ? VK_SHIFT : key == "left" ? VK_LBUTTON : 0;
    if (!code)
        return false;
    // The whole table is read first, so that writing it back leaves the other keys as they were.
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit, 0x80, marks a key as held; 0 also clears its toggle bit.
    keys[code] = down ? 0x80 : 0;
    return SetKeyboardState(keys) != 0;
}

bool SaveClientPicture(HWND window, const std::string& posixPath)
{
    if (!window || !IsWindow(window))
        return false;
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // The bitmap leaves the memory context first: GDI does not delete a bitmap that is still
    // selected.
    SelectObject(memory, old);
    const bool saved = win::SaveBitmapPng(bitmap, posixPath);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return saved;
}

}  // namespace host_common
