// The dialog library's bitmap readers: the picture holder from memory and from a file, and the
// bitmap class, which also writes what it read. Input: the bytes of a bitmap file. A picture that
// is accepted must draw (every row it claims is there), read the same from memory as from the
// file, and, for the bitmap class, survive being written and read again; a refusal shows exactly
// one message.
#include <cstring>
#include <string>

#include "FuzzInput.h"
#include "hvdlg/core/CDib.h"
#include "hvdlg/core/CDrawDibBild.h"
#include "mfc/CDC.h"
#include "mfc/CFile.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"

namespace {

int g_boxes = 0;

// Message boxes are counted and not opened: nobody is there to answer them.
LRESULT CountBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        char name[16] = "";
        GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
        if (std::strcmp(name, "#32770") == 0) {
            ++g_boxes;
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Draws the picture shrunk into a small bitmap: every pixel row is read.
void Draw(CDrawDibBild& bild)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    CDC wrapper;
    wrapper.Attach(dc);
    bild.ZeichneGestreckt(&wrapper, 8, 8);
    bild.Zeichne(&wrapper, 8, 8);
    wrapper.Detach();
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const HHOOK hook = SetWindowsHookExA(WH_CBT, CountBoxes, nullptr, 0);
    fuzz::Require(hook != nullptr, "no hook for the message boxes");
    const fuzz::InputFile input = fuzz::WriteInput(data, size, "input.bmp");

    CDrawDibBild ausPuffer;
    const int32_t gelesen = ausPuffer.LiesAusPuffer(data, size);
    CDrawDibBild ausDatei;
    fuzz::Require(ausDatei.LiesDatei(CString(input.windows.c_str()), 0) == gelesen,
                  "the file and the same bytes in memory read differently");
    if (gelesen) {
        const BITMAPINFOHEADER* kopf = ausPuffer.Kopf();
        fuzz::Require(kopf->biWidth > 0 && kopf->biHeight > 0, "a picture without a size was accepted");
        fuzz::Require(ausPuffer.PixelGroesse() == ausDatei.PixelGroesse(), "pixel sizes differ");
        Draw(ausPuffer);
    }

    g_boxes = 0;
    CDib dib;
    const int32_t dibGelesen = dib.LiesDatei(input.windows.c_str());
    fuzz::Require(g_boxes == (dibGelesen ? 0 : 1), "a refusal without its message, or a message without one");
    if (dibGelesen) {
        const uint8_t leer = 0;
        const std::string kopie = fuzz::WriteInput(&leer, 0, "written.bmp").windows;
        {
            CFile file(kopie.c_str(), CFile::modeCreate | CFile::modeWrite);
            fuzz::Require(dib.Schreibe(file) == 1, "what was read cannot be written");
        }
        CDib wieder;
        fuzz::Require(wieder.LiesDatei(kopie.c_str()) == 1, "what was written cannot be read again");
        fuzz::Require(wieder.PixelGroesse() == dib.PixelGroesse() &&
                          std::memcmp(wieder.Pixel(), dib.Pixel(), dib.PixelGroesse()) == 0,
                      "the pixels changed on their way through a file");
    }
    return 0;
}
