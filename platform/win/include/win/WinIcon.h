// Icons and cursors: a colour image over an AND mask, made from bitmaps (or loaded, win/WinResource.h)
// and drawn into any context. A cursor is an icon with a hot spot.
#pragma once

#include "win/WinTypes.h"

struct ICONINFO {
    BOOL fIcon;  // FALSE for a cursor
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;  // monochrome; twice the height (AND over XOR) when there is no colour bitmap
    HBITMAP hbmColor;
};

constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = DI_MASK | DI_IMAGE;
constexpr UINT DI_DEFAULTSIZE = 0x0008;

// The bitmaps are copied; the caller keeps and deletes its own.
HICON CreateIconIndirect(const ICONINFO* info);
// Hands out new copies of the bitmaps, which the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
// Shared icons (the system's, LR_SHARED, LoadIconA and LoadCursorA) stay and answer TRUE.
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
HICON CopyIcon(HICON icon);  // a copy of its own, which DestroyIcon ends
// The destination is ANDed with the mask, then the colour image is XORed in.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// width, height 0: the icon's own size (32 x 32 with DI_DEFAULTSIZE).
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree, UINT flags);
