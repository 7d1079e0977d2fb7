// A device-independent bitmap read from and written to a Windows bitmap file, with its palette,
// drawn stretched into a device context. Serialisable: an archive holds the bitmap file itself.
#pragma once

#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CObject.h"
#include "win/WinTypes.h"

class CArchive;
class CDC;
class CFile;

class HVDLG_API CDib : public CObject {
    DECLARE_SERIAL(CDib)
public:
    CDib();
    ~CDib() override;

    // 0 when the file cannot be opened or read.
    int32_t LiesDatei(const char* fileName);
    // Reads a bitmap file from the file's position; 1 on success. A refusal shows "Lesefehler" with
    // the file's path and leaves the object empty.
    int32_t Lies(CFile& file);
    // 1 on success; a write error shows "Fehler beim Schreiben".
    int32_t Schreibe(CFile& file);
    void Serialize(CArchive& archive) override;

    // Draws the whole picture into the rectangle; 0 without a picture.
    int32_t Zeichne(CDC* dc, int32_t x, int32_t y, int32_t width, int32_t height);
    // Replaces the palette by one of the colour table; 0 without colours.
    int32_t ErzeugePalette();
    void Leere();

    const BITMAPINFOHEADER* Kopf() const { return reinterpret_cast<const BITMAPINFOHEADER*>(m_pKopf); }
    const uint8_t* Pixel() const { return m_pPixel; }
    uint32_t PixelGroesse() const { return m_pixelGroesse; }
    uint32_t Farben() const { return m_farben; }
    HPALETTE Palette() const { return m_palette; }
    // bfSize of the file header last read (0 when none was), which some folders' lists show.
    uint32_t DateiGroesse() const { return m_dateiGroesse; }

private:
    RGBQUAD* m_pFarbTabelle = nullptr;  // inside the header block, after the 40-byte info header
    uint8_t* m_pKopf = nullptr;  // the info header and colour table, as read
    uint8_t* m_pPixel = nullptr;
    int32_t m_kopfEigen = 0;
    int32_t m_pixelEigen = 0;
    uint32_t m_kopfGroesse = 0;
    uint32_t m_pixelGroesse = 0;
    uint32_t m_farben = 0;
    HPALETTE m_palette = nullptr;
    uint32_t m_dateiGroesse = 0;

    bool LiesGeprueft(CFile& file);
};
