/*
 * Draws a start-up picture in a dialog sized to fit it. A bitmap given to the constructor is the
 * first choice; otherwise the picture comes from a DIB in the module's resources, with a logo and
 * m_text on top. OnInitDialog takes the size from BildGroesse, and painting goes through Zeichne,
 * which picks the drawing routine by whether m_bitmap is set. The GDI objects made for a paint are
 * released at its end, while the host's bitmap is merely borrowed.
 */
#include "hvdlg/core/CStartupDlg.h"

#include <cstring>
#include <vector>

#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CoreResources.h"
#include "mfc/CPaintDC.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinModule.h"
#include "win/WinPalette.h"
#include "win/WinResource.h"
#include "win/WinText.h"
#include "win/WinWindowGeometry.h"

namespace {

constexpr int kMaxPaletteEntries = 256;
constexpr POINT kLogoAt{374, 157};
constexpr int kTextRight = 437;  // the text's right edge and top
constexpr int kTextTop = 136;
constexpr int kTextHeight = 24;

// A palette of the colours of a table (at most 256), or null for an empty table.
HPALETTE PaletteOf(const RGBQUAD* colours, int count)
{
    if (count <= 0)
        return nullptr;
    count = count > kMaxPaletteEntries ? kMaxPaletteEntries : count;
    // LOGPALETTE already contains one entry, so this leaves room for one more than is used.
    std::vector<uint8_t> memory(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(count));
    auto* palette = reinterpret_cast<LOGPALETTE*>(memory.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(count);
    // RGBQUAD stores blue first and PALETTEENTRY red first, so the channels are copied by name and
    // not as a block.
    for (int i = 0; i < count; ++i)
        palette->palPalEntry[i] = {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 0};
    return CreatePalette(palette);
}

// The library's own module, found by its name.
HMODULE OwnModule()
{
    // GetModuleHandleA does not raise the module's reference count, so the caller has nothing to
    // free.
    if (HMODULE module = GetModuleHandleA("HvDlg"))
        return module;
    return AfxGetResourceHandle();
}

// Bitmap 128 as the DIB it is stored as: its header, colours and bits.
const BITMAPINFO* StartupDib(HMODULE module)
{
    // Found as a raw resource, because LoadBitmap would not give access to the stored header and
    // colour table. The memory belongs to the module and must not be freed by the caller. Null
    // means that the resource is missing or shorter than a header.
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(IDB_STARTUP), RT_BITMAP);
    if (!resource || SizeofResource(module, resource) < sizeof(BITMAPINFOHEADER))
        return nullptr;
    return static_cast<const BITMAPINFO*>(LockResource(LoadResource(module, resource)));
}

}  // namespace

BEGIN_MESSAGE_MAP(CStartupDlg, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CStartupDlg::CStartupDlg(HBITMAP bitmap, CWnd* parent) : CDialog(IDD_STARTUP, parent), m_bitmap(bitmap) {}

SIZE CStartupDlg::BildGroesse() const
{
    // If GetObjectA fails, the size falls back to the DIB's, and without a DIB to zero.
    if (m_bitmap) {
        BITMAP info{};
        if (GetObjectA(m_bitmap, sizeof info, &info))
            return {info.bmWidth, info.bmHeight};
    }
    // A negative biHeight marks a DIB stored top-down, so -300 counts as 300 rows.
    if (const BITMAPINFO* dib = StartupDib(OwnModule()))
        return {dib->bmiHeader.biWidth, dib->bmiHeader.biHeight < 0 ? -dib->bmiHeader.biHeight : dib->bmiHeader.biHeight};
    return {0, 0};
}

BOOL CStartupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The client area takes the picture's size; the top-left corner stays.
    const SIZE picture = BildGroesse();
    RECT window, client;
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    // Window size minus client size is the frame. A picture 400 wide in a window of 206 with a
    // client width of 200 needs 400 + 206 - 200 = 406.
    const int width = picture.cx + (window.right - window.left) - (client.right - client.left);
    const int height = picture.cy + (window.bottom - window.top) - (client.bottom - client.top);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Has to follow the resizing, because the centred position depends on the final size.
    CenterWindow();
    return TRUE;
}

void CStartupDlg::OnPaint()
{
    CPaintDC dc(this);
    Zeichne(dc.m_hDC);
}

void CStartupDlg::Zeichne(HDC dc) const
{
    if (m_bitmap)
        ZeichneHostBild(dc);
    else
        ZeichneEigenesBild(dc);
}

void CStartupDlg::ZeichneHostBild(HDC dc) const
{
    BITMAP info{};
    if (!GetObjectA(m_bitmap, sizeof info, &info))
        return;
    HDC memory = CreateCompatibleDC(dc);
    // The bitmap's own colour table makes the palette; a bitmap without one gets the halftone one.
    HPALETTE palette = nullptr;
    if (info.bmBitsPixel <= 8) {
        std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * kMaxPaletteEntries);
        auto* bitmapInfo = reinterpret_cast<BITMAPINFO*>(header.data());
        bitmapInfo->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        if (GetDIBits(memory, m_bitmap, 0, 0, nullptr, bitmapInfo, DIB_RGB_COLORS)) {
            const DWORD used = bitmapInfo->bmiHeader.biClrUsed;
            palette = PaletteOf(bitmapInfo->bmiColors, used ? static_cast<int>(used) : 1 << info.bmBitsPixel);
        }
    }
    if (!palette)
        palette = CreateHalftonePalette(dc);
    // Selecting and realising must come before the BitBlt, or the palette has no effect on the
    // colours drawn on a palette display.
    HPALETTE previousPalette = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    HGDIOBJ previous = SelectObject(memory, m_bitmap);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // A bitmap can be selected into one DC at a time, so the host's is taken out again before the
    // memory DC goes. The palette likewise leaves the DC before it is deleted.
    SelectObject(memory, previous);
    DeleteDC(memory);
    SelectPalette(dc, previousPalette, FALSE);
    DeleteObject(palette);
}

void CStartupDlg::ZeichneEigenesBild(HDC dc) const
{
    HMODULE module = OwnModule();
    if (const BITMAPINFO* dib = StartupDib(module)) {
        const BITMAPINFOHEADER& header = dib->bmiHeader;
        HPALETTE palette = nullptr;
        // biClrUsed of 0 stands for a full table: 4 bits per pixel give 16 colours, 8 give 256.
        // Above 8 bits no palette is made.
        if (header.biBitCount <= 8)
            palette = PaletteOf(dib->bmiColors, header.biClrUsed ? static_cast<int>(header.biClrUsed)
                                                                  : 1 << header.biBitCount);
        HPALETTE previousPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
        if (palette)
            RealizePalette(dc);
        const int colours = header.biBitCount <= 8 ? (header.biClrUsed ? static_cast<int>(header.biClrUsed)
                                                                         : 1 << header.biBitCount)
                                                   : 0;
        // In a packed DIB the bits follow the header and the colour table. With a 40-byte header
        // and 256 colours they start at 40 + 4 * 256 = 1064; the cast makes the sum count bytes.
        const auto* bits = reinterpret_cast<const uint8_t*>(dib) + header.biSize + sizeof(RGBQUAD) * colours;
        const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(header.biWidth), static_cast<DWORD>(height), 0, 0, 0,
                          static_cast<UINT>(height), bits, dib, DIB_RGB_COLORS);
        if (palette) {
            SelectPalette(dc, previousPalette, FALSE);
            DeleteObject(palette);
        }
    }
    // Drawn after the picture so that it lies on top; without the resource this step is skipped.
    // LoadBitmapA creates a new bitmap at each paint, hence the DeleteObject.
    if (HBITMAP logo = LoadBitmapA(module, MAKEINTRESOURCEA(IDB_STARTUP_LOGO))) {
        BITMAP info{};
        GetObjectA(logo, sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, logo);
        BitBlt(dc, kLogoAt.x, kLogoAt.y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
        DeleteObject(logo);
    }
    const CString face = LoadHvDlgString(IDS_STARTUP_FONT);
    // A positive height asks for the whole character cell, including its internal leading.
    HFONT font = CreateFontA(kTextHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    HGDIOBJ previousFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // With TA_RIGHT the x passed to TextOutA is the right edge, so longer text grows to the left.
    const UINT previousAlign = SetTextAlign(dc, TA_RIGHT | TA_TOP);
    TextOutA(dc, kTextRight, kTextTop, m_text, m_text.GetLength());
    SetTextAlign(dc, previousAlign);
    SelectObject(dc, previousFont);
    DeleteObject(font);
}
