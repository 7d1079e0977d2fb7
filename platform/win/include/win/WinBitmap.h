// Bitmaps, device-independent bitmaps (DIBs), DIB sections and block transfers.
//
// Device bitmaps are 32 bits per pixel (0x00RRGGBB, like window surfaces) or monochrome.
// DIB sections keep the format and row order their header asks for (1, 4, 8, 16, 24 or 32 bits
// per pixel, rows bottom-up for a positive height and top-down for a negative one), in memory the
// caller reaches through the returned pointer.
#pragma once

#include "win/WinTypes.h"

struct BITMAP {
    LONG bmType;  // 0
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;  // DIB sections only
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

constexpr UINT DIB_RGB_COLORS = 0;  // the colour table holds RGBQUADs
constexpr UINT DIB_PAL_COLORS = 1;  // the colour table holds WORD indices into the selected palette
constexpr DWORD CBM_INIT = 4;

// Ternary raster operations: the high word's low byte is the result for pattern 0xF0, source
// 0xCC and destination 0xAA; any of the 256 is accepted.
constexpr DWORD SRCCOPY = 0x00CC0020;  // S
constexpr DWORD SRCPAINT = 0x00EE0086;  // S | D
constexpr DWORD SRCAND = 0x008800C6;  // S & D
constexpr DWORD SRCINVERT = 0x00660046;  // S ^ D
constexpr DWORD SRCERASE = 0x00440328;  // S & ~D
constexpr DWORD NOTSRCCOPY = 0x00330008;  // ~S
constexpr DWORD NOTSRCERASE = 0x001100A6;  // ~(S | D)
constexpr DWORD MERGECOPY = 0x00C000CA;  // P & S
constexpr DWORD MERGEPAINT = 0x00BB0226;  // ~S | D
constexpr DWORD PATCOPY = 0x00F00021;  // P
constexpr DWORD PATPAINT = 0x00FB0A09;  // P | ~S | D
constexpr DWORD PATINVERT = 0x005A0049;  // P ^ D
constexpr DWORD DSTINVERT = 0x00550009;  // ~D
constexpr DWORD BLACKNESS = 0x00000042;  // 0
constexpr DWORD WHITENESS = 0x00FF0062;  // 1

// planes x bitsPerPixel must be 1 (monochrome) or 32; bits, when given, are rows top-down,
// each padded to an even number of bytes.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap in the format of the bitmap selected into `dc` (a fresh memory context holds a
// monochrome one), or of the screen for a window context.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Refused (null) for a header that is not a plain RGB DIB of 1, 4, 8, 16, 24 or 32 bits per pixel,
// for a zero or negative width, a zero height, a size whose pixels exceed 2 GiB, and for file
// mappings. The pixels start black.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// A device bitmap compatible with `dc`, filled from the DIB when `init` holds CBM_INIT.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);

// DIB rows are counted from the bottom for a bottom-up DIB (positive height), as GDI does.
// With null bits and a zero biBitCount, fills in the bitmap's own header and returns its height.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT lines, LPVOID bits, BITMAPINFO* info,
              UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage);

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);
// Negative sizes mirror; the stretch mode of `dest` decides how eliminated pixels combine.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Returns the number of scan lines drawn, 0 on failure. For a bottom-up DIB, sourceY counts from
// the bottom row.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop);
// `bits` holds `lines` scan lines of the DIB starting at scan line `startScan` (from the bottom).
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage);
// A stretched copy that leaves the destination where the source pixel is `transparent`.
BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int sourceWidth, int sourceHeight, UINT transparent);
