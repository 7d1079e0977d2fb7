/*
 * Keeps one picture as a header block, with the info header and colour table, and a separate run
 * of pixels. The readers for files and memory give LiesBitmap a function that fetches bytes by
 * position, so both formats of header are checked in one place; LiesBitmap builds new blocks, and
 * the object changes once they are complete. UebernimmGlobal instead keeps the caller's global
 * block and points its pixels into it, which is why Freigeben must know where the pixels live.
 * Lade tries the bitmap reader first and then HvRender's loader. Drawing uses DrawDib if it could
 * be opened, otherwise plain GDI.
 */
#include "hvdlg/core/CDrawDibBild.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "HvRender/HvRender.h"
#include "hvdlg/core/DibKopf.h"
#include "mfc/CDC.h"
#include "mfc/CException.h"
#include "mfc/CFile.h"
#include "win/WinBitmap.h"
#include "win/WinMemory.h"

namespace {

// The header block holds the info header and up to 256 colours; more colours make it larger.
constexpr size_t kKopfBlockGroesse = 1064;
constexpr uint32_t kGrauStufen = 256;
// A bitmap image in memory carries no length but its bfSize; beyond this it is taken as damaged.
constexpr uint32_t kGroessterSpeicherBild = 256u << 20;

// Up to 256 colours share the fixed size of 1064 bytes, which is 40 + 4 * 256; 257 colours need 40
// + 4 * 257 = 1068.
size_t KopfBlockGroesse(uint32_t colours)
{
    return colours > 256 ? hvdlg::kInfoKopfGroesse + 4 * size_t{colours} : kKopfBlockGroesse;
}

// Reads `count` bytes at `position` (counted from the start of the bitmap) into `target`; false
// when they are not all there.
using LeseFunktion = std::function<bool(int64_t position, void* target, size_t count)>;

// Filled as the last step of a successful LiesBitmap; the two blocks then belong to the caller,
// who must release them with free.
struct GelesenesBild {
    uint8_t* kopf = nullptr;
    uint8_t* pixel = nullptr;
    size_t pixelGroesse = 0;
    uint32_t dateiGroesse = 0;  // bfSize of the file header
};

// A bitmap of `laenge` bytes: every size its headers give is checked against them before anything
// of that size is allocated.
bool LiesBitmap(int64_t laenge, const LeseFunktion& lies, GelesenesBild& bild)
{
    unsigned char dateiKopf[hvdlg::kDateiKopfGroesse];
    if (!lies(0, dateiKopf, sizeof dateiKopf))
        return false;
    const hvdlg::DateiKopf kopf = hvdlg::LiesDateiKopf(dateiKopf);
    if (kopf.typ != hvdlg::kBitmapDateiTyp)
        return false;

    // The short core header is fetched first because its leading four bytes tell which header it
    // is; asking for 40 bytes at once could refuse a tiny bitmap with a core header.
    unsigned char infoBytes[hvdlg::kInfoKopfGroesse] = {};
    if (!lies(hvdlg::kDateiKopfGroesse, infoBytes, hvdlg::kCoreKopfGroesse))
        return false;
    BITMAPINFOHEADER info{};
    uint32_t kopfGroesse = win::ReadLittleEndian32(infoBytes);
    uint32_t farben = 0, bytesJeFarbe = 4;
    if (kopfGroesse == hvdlg::kInfoKopfGroesse) {
        if (!lies(hvdlg::kDateiKopfGroesse, infoBytes, hvdlg::kInfoKopfGroesse))
            return false;
        info = hvdlg::LiesInfoKopf(infoBytes);
        farben = hvdlg::FarbTabellenLaenge(info);
    } else if (kopfGroesse == hvdlg::kCoreKopfGroesse) {
        info = hvdlg::InfoKopfAusCoreKopf(infoBytes);
        farben = hvdlg::FarbenNachBitzahl(info.biBitCount);
        // Core headers are followed by colours of three bytes, without the fourth byte of RGBQUAD.
        bytesJeFarbe = 3;
    } else {
        return false;
    }

    // The colour table lies between the header and the pixels, the pixels within the bitmap.
    const int64_t tabelleAnfang = int64_t{hvdlg::kDateiKopfGroesse} + kopfGroesse;
    const int64_t tabelleLaenge = int64_t{farben} * bytesJeFarbe;
    // Compared in 64 bits, so a huge colour count cannot wrap around and appear to fit. A gap
    // between table and pixels is accepted.
    if (tabelleAnfang + tabelleLaenge > kopf.pixelOffset)
        return false;
    // The pixels run up to bfSize and not to the end of the source, which keeps data stored behind
    // the bitmap out of them. With bfSize 1334 and offset 1078 they are 256 bytes.
    const int64_t pixelGroesse = int64_t{kopf.groesse} - kopf.pixelOffset;
    if (!hvdlg::PixelGroessePasst(info, pixelGroesse) || int64_t{kopf.pixelOffset} + pixelGroesse > laenge)
        return false;

    // Frees both blocks on every early return and also when the reading function throws, as CFile
    // can.
    struct Bloecke {
        uint8_t* kopf;
        uint8_t* pixel;
        ~Bloecke()
        {
            std::free(kopf);
            std::free(pixel);
        }
    } bloecke{static_cast<uint8_t*>(std::calloc(KopfBlockGroesse(farben), 1)),
              static_cast<uint8_t*>(std::malloc(static_cast<size_t>(pixelGroesse)))};
    if (!bloecke.kopf || !bloecke.pixel)
        return false;
    // A core header is stored as an info header too, so that Kopf() and the drawing methods deal
    // with one layout.
    hvdlg::SchreibeInfoKopf(bloecke.kopf, info);
    uint8_t* tabelle = bloecke.kopf + hvdlg::kInfoKopfGroesse;
    if (bytesJeFarbe == 4) {
        if (!lies(tabelleAnfang, tabelle, static_cast<size_t>(tabelleLaenge)))
            return false;
    } else {
        unsigned char drei[3 * 256];
        if (!lies(tabelleAnfang, drei, static_cast<size_t>(tabelleLaenge)))
            return false;
        for (uint32_t i = 0; i < farben; ++i) {  // blue, green, red widened by a zero
            std::memcpy(tabelle + 4 * i, drei + 3 * i, 3);
            tabelle[4 * i + 3] = 0;
        }
    }
    if (!lies(kopf.pixelOffset, bloecke.pixel, static_cast<size_t>(pixelGroesse)))
        return false;
    bild = {bloecke.kopf, bloecke.pixel, static_cast<size_t>(pixelGroesse), kopf.groesse};
    // Cleared after the hand-over, otherwise the destructor of the guard would free the blocks now
    // held by bild.
    bloecke.kopf = bloecke.pixel = nullptr;
    return true;
}

}  // namespace

CDrawDibBild::CDrawDibBild()
{
    // Called from the constructor, this runs the version of this class even if a derived class
    // overrides Erzeuge.
    Erzeuge(16, 16);
    // A null handle is tolerated: Zeichne then falls back to ZeichneGestreckt.
    m_drawDib = DrawDibOpen();
}

CDrawDibBild::~CDrawDibBild()
{
    Freigeben();
    if (m_drawDib)
        DrawDibClose(m_drawDib);
}

void CDrawDibBild::Serialize(CArchive&) {}

// Gives a pointer whenever there is a header, even for a picture without colours; how many entries
// count must be taken from Kopf().
const RGBQUAD* CDrawDibBild::FarbTabelle() const
{
    return m_pKopf ? reinterpret_cast<const RGBQUAD*>(m_pKopf + hvdlg::kInfoKopfGroesse) : nullptr;
}

void CDrawDibBild::Freigeben()
{
    // Pixels of a global block start somewhere inside it, so the block is freed through its handle
    // and m_pPixel must not go to free. The DrawDib handle is left open for the next picture.
    if (m_pixelImGlobal) {
        GlobalFree(m_global);
    } else {
        std::free(m_pPixel);
    }
    std::free(m_pKopf);
    m_pKopf = m_pPixel = nullptr;
    m_global = nullptr;
    m_pixelImGlobal = 0;
    m_pixelGroesse = 0;
    m_dateiGroesse = 0;
}

int32_t CDrawDibBild::Erzeuge(int32_t width, int32_t height)
{
    BITMAPINFOHEADER info{};
    info.biSize = hvdlg::kInfoKopfGroesse;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 8;
    const int64_t pixelGroesse = hvdlg::ZeilenBytes(info);
    // A negative size marks dimensions that cannot be used. The test stands before Freigeben so
    // that the previous picture survives it; a failed allocation further down leaves the object
    // empty.
    if (pixelGroesse < 0)
        return 0;
    Freigeben();
    m_pKopf = static_cast<uint8_t*>(std::calloc(kKopfBlockGroesse, 1));
    m_pPixel = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(pixelGroesse), 1));
    if (!m_pKopf || !m_pPixel) {
        Freigeben();
        return 0;
    }
    hvdlg::SchreibeInfoKopf(m_pKopf, info);
    auto* tabelle = reinterpret_cast<RGBQUAD*>(m_pKopf + hvdlg::kInfoKopfGroesse);
    // Entry i is the grey (i, i, i), so a pixel's value is its brightness, and the zeroed pixels
    // appear black. biClrUsed stays 0, which for 8 bits means the full 256 colours.
    for (uint32_t i = 0; i < kGrauStufen; ++i)
        tabelle[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    m_pixelGroesse = static_cast<size_t>(pixelGroesse);
    return 1;
}

int32_t CDrawDibBild::LiesDatei(const CString& fileName, int32_t offset)
{
    if (fileName.IsEmpty() || offset < 0)
        return 0;
    CFile file;
    if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyWrite))
        return 0;
    GelesenesBild bild;
    bool ok = false;
    try {
        // Positions count from the start of the embedded bitmap, and laenge is what the file holds
        // from there on. With offset 1000, position 14 is read at 1014 of the file.
        const int64_t laenge = int64_t{file.GetLength()} - offset;
        auto lies = [&](int64_t position, void* target, size_t count) {
            if (position < 0 || position + int64_t(count) > laenge)
                return false;
            file.Seek(static_cast<LONG>(offset + position), CFile::begin);
            return file.Read(target, static_cast<UINT>(count)) == count;
        };
        ok = laenge > 0 && LiesBitmap(laenge, lies, bild);
    } catch (CException* e) {
        e->Delete();
        ok = false;
    }
    // Abort closes the file without throwing, which matters here because the try block has already
    // ended.
    file.Abort();
    if (!ok)
        return 0;
    // Must come before the assignments: it releases the old blocks by the old ownership flag, then
    // resets that flag so the new pixels are later released with free.
    Freigeben();
    m_pKopf = bild.kopf;
    m_pPixel = bild.pixel;
    m_pixelGroesse = bild.pixelGroesse;
    m_dateiGroesse = bild.dateiGroesse;
    return 1;
}

int32_t CDrawDibBild::LiesAusPuffer(const void* image, size_t length)
{
    if (!image)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(image);
    auto lies = [&](int64_t position, void* target, size_t count) {
        if (position < 0 || uint64_t(position) + count > length)
            return false;
        // The bytes are copied, so the caller may release the image once the call returns.
        std::memcpy(target, bytes + position, count);
        return true;
    };
    GelesenesBild bild;
    if (!LiesBitmap(static_cast<int64_t>(length), lies, bild))
        return 0;
    Freigeben();
    m_pKopf = bild.kopf;
    m_pPixel = bild.pixel;
    m_pixelGroesse = bild.pixelGroesse;
    m_dateiGroesse = bild.dateiGroesse;
    return 1;
}

int32_t CDrawDibBild::LiesAusSpeicher(const void* image)
{
    if (!image)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(image);
    // No length is known yet, so the caller must provide a readable file header, and behind it as
    // many bytes as its bfSize names.
    if (hvdlg::LiesDateiKopf(bytes).typ != hvdlg::kBitmapDateiTyp)
        return 0;
    const uint32_t groesse = hvdlg::LiesDateiKopf(bytes).groesse;
    if (groesse < hvdlg::kDateiKopfGroesse || groesse > kGroessterSpeicherBild)
        return 0;
    return LiesAusPuffer(image, groesse);
}

// On 1 the handle belongs to this object; on 0 it stays with the caller, who still has to free it.
int32_t CDrawDibBild::UebernimmGlobal(HGLOBAL dib)
{
    if (!dib)
        return 0;
    const size_t blockGroesse = GlobalSize(dib);
    const auto* block = static_cast<const uint8_t*>(GlobalLock(dib));
    if (!block || blockGroesse < hvdlg::kInfoKopfGroesse) {
        if (block)
            GlobalUnlock(dib);
        return 0;
    }
    BITMAPINFOHEADER info = hvdlg::LiesInfoKopf(block);
    // The cap keeps the copy below within the 1064 bytes allocated for the header: 40 + 4 * 256.
    const uint32_t farben = std::min(hvdlg::FarbTabellenLaenge(info), 256u);
    // A packed DIB has no file header and no pixel offset; its rows follow the colour table
    // directly.
    const size_t pixelAnfang = hvdlg::kInfoKopfGroesse + 4 * size_t{farben};
    const int64_t zeilen = hvdlg::ZeilenBytes(info);
    auto* kopf = static_cast<uint8_t*>(std::calloc(kKopfBlockGroesse, 1));
    if (info.biSize != hvdlg::kInfoKopfGroesse || zeilen < 0 || !kopf || blockGroesse < pixelAnfang ||
        !hvdlg::PixelGroessePasst(info, int64_t(blockGroesse - pixelAnfang))) {
        std::free(kopf);
        GlobalUnlock(dib);
        return 0;
    }
    Freigeben();
    std::memcpy(kopf, block, pixelAnfang);
    m_pKopf = kopf;
    m_pPixel = const_cast<uint8_t*>(block + pixelAnfang);
    // Takes the whole rest of the block, which can exceed the rows because GlobalSize may report
    // more than was requested.
    m_pixelGroesse = blockGroesse - pixelAnfang;
    m_global = dib;
    m_pixelImGlobal = 1;
    GlobalUnlock(dib);
    return 1;
}

int32_t CDrawDibBild::Lade(const char* fileName, int32_t offset, int32_t* read)
{
    int32_t gelesen = 0;
    try {
        gelesen = LiesDatei(CString(fileName ? fileName : ""), offset);
    } catch (CException* e) {
        e->Delete();
        gelesen = 0;
    }
    // Written before the loader is tried, so *read 0 together with a return of 1 tells that the
    // picture came from HvRender.
    if (read)
        *read = gelesen;
    // The loader is given a file name and no position, so it cannot help with a picture inside a
    // larger file.
    if (gelesen || offset != 0 || !fileName || !CanUseSkyDLL(0))
        return gelesen;
    HGLOBAL dib = nullptr;
    if (!lmLoadDIB(fileName, &dib) || !dib)
        return 0;
    if (UebernimmGlobal(dib))
        return 1;
    GlobalFree(dib);  // refused: the block was never ours to keep
    return 0;
}

// Draws from the origin of the device context and keeps whatever stretch mode is set there.
// Returns 1 if GDI reports a nonzero number of lines.
int32_t CDrawDibBild::ZeichneGestreckt(CDC* dc, int32_t width, int32_t height)
{
    if (!dc || !m_pKopf || !m_pPixel)
        return 0;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(m_pKopf);
    return StretchDIBits(dc->GetSafeHdc(), 0, 0, width, height, 0, 0, info->bmiHeader.biWidth,
                         info->bmiHeader.biHeight, m_pPixel, info, DIB_RGB_COLORS, SRCCOPY) != 0;
}

int32_t CDrawDibBild::Zeichne(CDC* dc, int32_t width, int32_t height)
{
    if (!m_drawDib)
        return ZeichneGestreckt(dc, width, height);
    if (!dc || !m_pKopf || !m_pPixel)
        return 0;
    auto* info = reinterpret_cast<BITMAPINFOHEADER*>(m_pKopf);
    return DrawDibDraw(m_drawDib, dc->GetSafeHdc(), 0, 0, width, height, info, m_pPixel, 0, 0, info->biWidth,
                       info->biHeight, DDF_HALFTONE);
}
