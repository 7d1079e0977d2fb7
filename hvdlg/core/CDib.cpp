/*
 * Holds one bitmap as two heap blocks, header with colour table and pixels, plus a GDI palette
 * made from the colours. Reading goes from LiesDatei or Serialize through Lies to LiesGeprueft,
 * which fills the members step by step; Lies turns a refusal or an exception into a message and an
 * empty object. Schreibe puts the same blocks back behind a newly built file header, and Zeichne
 * hands them to GDI. Leere is the common release path for the destructor, for a new read and for a
 * failed one.
 */
#include "hvdlg/core/CDib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/DibKopf.h"
#include "mfc/CArchive.h"
#include "mfc/CDC.h"
#include "mfc/CException.h"
#include "mfc/CFile.h"
#include "mfc/CWinApp.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinMessageBox.h"
#include "win/WinPalette.h"

IMPLEMENT_SERIAL(CDib, CObject, 0)

namespace {

constexpr const char* kLesefehler = "Lesefehler";
constexpr const char* kSchreibfehler = "Fehler beim Schreiben";
// A palette of more colours than an 8-bit picture can name is taken as a damaged header.
constexpr uint32_t kMeisteFarben = 256;

}  // namespace

CDib::CDib() = default;

CDib::~CDib() { Leere(); }

// Can be called in any half-filled state, since each block is released according to its own flag.
// m_pFarbTabelle points into the header block and is therefore cleared but not freed.
void CDib::Leere()
{
    if (m_kopfEigen)
        std::free(m_pKopf);
    if (m_pixelEigen)
        std::free(m_pPixel);
    if (m_palette)
        DeleteObject(m_palette);
    m_pFarbTabelle = nullptr;
    m_pKopf = nullptr;
    m_pPixel = nullptr;
    m_kopfEigen = m_pixelEigen = 0;
    m_kopfGroesse = m_pixelGroesse = m_farben = 0;
    m_palette = nullptr;
    m_dateiGroesse = 0;
}

int32_t CDib::LiesDatei(const char* fileName)
{
    CFile file;
    if (!fileName || !file.Open(fileName, CFile::modeRead | CFile::shareDenyWrite))
        return 0;
    return Lies(file);
}

int32_t CDib::Lies(CFile& file)
{
    bool ok = false;
    try {
        ok = LiesGeprueft(file);
    } catch (CException* e) {
        // MFC exceptions are thrown as pointers and must be released with Delete(); the failure
        // then takes the same path as a refused header.
        e->Delete();
        ok = false;
    }
    if (!ok) {
        // LiesGeprueft may have stopped with a header block, a palette or part of the pixels
        // already in the members; this releases them.
        Leere();
        // The file is named beside the failure: a list reading many pictures tells which one.
        CString text = kLesefehler;
        if (!file.GetFilePath().IsEmpty())
            text += "\n" + AngezeigterPfad(file.GetFilePath());
        AfxMessageBox(text, MB_OK);
        return 0;
    }
    return 1;
}

// Every size the headers give is checked against the bytes the file still holds before anything
// of that size is allocated or read.
bool CDib::LiesGeprueft(CFile& file)
{
    // The old picture goes first, so a failed read does not bring it back.
    Leere();
    unsigned char kopf[hvdlg::kDateiKopfGroesse];
    if (file.Read(kopf, sizeof kopf) != sizeof kopf)
        return false;
    const hvdlg::DateiKopf dateiKopf = hvdlg::LiesDateiKopf(kopf);
    if (dateiKopf.typ != hvdlg::kBitmapDateiTyp)
        return false;
    const int64_t verfuegbar = int64_t{file.GetLength()} - file.GetPosition();  // after the file header
    // The block covers everything between the file header and the pixels. With a pixel offset of
    // 1078 it is 1078 - 14 = 1064 bytes, exactly the info header and 256 colours (40 + 4 * 256).
    const int64_t kopfBlock = int64_t{dateiKopf.pixelOffset} - hvdlg::kDateiKopfGroesse;
    if (kopfBlock < hvdlg::kInfoKopfGroesse || kopfBlock > verfuegbar)
        return false;

    auto* block = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(kopfBlock), 1));
    if (!block)
        return false;
    m_pKopf = block;
    // Ownership is recorded as soon as the block exists, so that a return further down leaves it
    // to Leere in Lies.
    m_kopfEigen = 1;
    m_kopfGroesse = static_cast<uint32_t>(kopfBlock);
    if (file.Read(block, m_kopfGroesse) != m_kopfGroesse)
        return false;
    const BITMAPINFOHEADER info = hvdlg::LiesInfoKopf(block);
    if (info.biSize != hvdlg::kInfoKopfGroesse)
        return false;

    m_farben = hvdlg::FarbTabellenLaenge(info);
    // The table must end within the block just read, because m_pFarbTabelle is a pointer into it
    // and ErzeugePalette walks all m_farben entries.
    if (m_farben > kMeisteFarben || hvdlg::kInfoKopfGroesse + 4 * int64_t{m_farben} > kopfBlock)
        return false;
    m_pFarbTabelle = reinterpret_cast<RGBQUAD*>(block + hvdlg::kInfoKopfGroesse);

    const int64_t zeilen = hvdlg::ZeilenBytes(info);
    // A biSizeImage of 0 means the header leaves the size open, and it is then computed from the
    // rows. A 16 x 16 picture of 8 bits gives 256 bytes; in a file of 1334 bytes that is just what
    // remains after 14 + 1064.
    const int64_t pixelGroesse = info.biSizeImage ? int64_t{info.biSizeImage} : zeilen;
    if (!hvdlg::PixelGroessePasst(info, pixelGroesse) || pixelGroesse > verfuegbar - kopfBlock)
        return false;
    // The result is not checked, since a picture without a colour table, such as one of 24 bits,
    // needs no palette.
    ErzeugePalette();

    m_pPixel = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(pixelGroesse)));
    if (!m_pPixel)
        return false;
    m_pixelEigen = 1;
    m_pixelGroesse = static_cast<uint32_t>(pixelGroesse);
    if (file.Read(m_pPixel, m_pixelGroesse) != m_pixelGroesse)
        return false;
    m_dateiGroesse = dateiKopf.groesse;
    return true;
}

int32_t CDib::Schreibe(CFile& file)
{
    if (!m_pKopf || !m_pPixel) {  // nothing to write is a failed write, not an empty file
        AfxMessageBox(kSchreibfehler, MB_OK);
        return 0;
    }
    try {
        const uint32_t tabelle = 4 * m_farben;
        unsigned char kopf[hvdlg::kDateiKopfGroesse] = {};
        win::WriteLittleEndian16(kopf, hvdlg::kBitmapDateiTyp);
        // The offset is computed anew because the bytes that may have stood between colour table
        // and pixels are not written. With 256 colours it is 14 + 40 + 1024 = 1078.
        win::WriteLittleEndian32(kopf + 10, hvdlg::kDateiKopfGroesse + hvdlg::kInfoKopfGroesse + tabelle);
        file.Write(kopf, sizeof kopf);
        file.Write(m_pKopf, hvdlg::kInfoKopfGroesse + tabelle);
        file.Write(m_pPixel, m_pixelGroesse);
        return 1;
    } catch (CException* e) {
        e->Delete();
    }
    AfxMessageBox(kSchreibfehler, MB_OK);
    return 0;
}

void CDib::Serialize(CArchive& archive)
{
    if (archive.IsLoading())
        Lies(*archive.GetFile());
    else
        Schreibe(*archive.GetFile());
}

int32_t CDib::ErzeugePalette()
{
    if (!m_farben || !m_pFarbTabelle)
        return 0;
    // LOGPALETTE already contains one entry, so the buffer has room for one more than needed. It
    // can go after CreatePalette, which makes its own object from it.
    std::vector<unsigned char> speicher(sizeof(LOGPALETTE) + m_farben * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(speicher.data());
    palette->palVersion = 0x300;
    // The count fits a WORD: a successful read leaves at most 256 colours.
    palette->palNumEntries = static_cast<WORD>(m_farben);
    for (uint32_t i = 0; i < m_farben; ++i)
        palette->palPalEntry[i] = {m_pFarbTabelle[i].rgbRed, m_pFarbTabelle[i].rgbGreen, m_pFarbTabelle[i].rgbBlue, 0};
    if (m_palette)
        DeleteObject(m_palette);
    m_palette = CreatePalette(palette);
    return 1;
}

int32_t CDib::Zeichne(CDC* dc, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!m_pKopf || !m_pPixel || !dc)
        return 0;
    const HDC hdc = dc->GetSafeHdc();
    if (m_palette)
        SelectPalette(hdc, m_palette, TRUE);
    // Rows and columns dropped when shrinking are discarded instead of being combined with their
    // neighbours, which would falsify the colours.
    SetStretchBltMode(hdc, COLORONCOLOR);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(m_pKopf);
    StretchDIBits(hdc, x, y, width, height, 0, 0, info->bmiHeader.biWidth, info->bmiHeader.biHeight, m_pPixel, info,
                  DIB_RGB_COLORS, SRCCOPY);
    return 1;
}
