// A picture holder: an 8-bit picture of its own, or one read from a bitmap file (at an offset
// inside a larger file), a bitmap file image in memory, a packed DIB in global memory or, for
// other formats, through HvRender's picture loader. It draws itself stretched with DrawDib.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CObject.h"
#include "mfc/CString.h"
#include "vfw/DrawDib.h"
#include "win/WinTypes.h"

class CArchive;
class CDC;

class HVDLG_API CDrawDibBild : public CObject {
public:
    CDrawDibBild();  // a black 16 x 16 picture with a grey palette
    ~CDrawDibBild() override;

    void Serialize(CArchive& archive) override;  // holds nothing an archive keeps

    // The virtual operations keep this order: hosts and later dialogs call them through the table.
    // An 8-bit picture of zeros with a grey palette; 0 for a size that cannot be a picture (the
    // previous picture then stays) or when memory is short.
    virtual int32_t Erzeuge(int32_t width, int32_t height);
    // A bitmap file image in memory; its bfSize is taken as the extent of the image.
    virtual int32_t LiesAusSpeicher(const void* image);
    // The bitmap file at `offset` of the file. 0 for anything short, foreign or inconsistent; the
    // previous picture then stays.
    virtual int32_t LiesDatei(const CString& fileName, int32_t offset);
    // LiesDatei, and for a file at offset 0 that is no bitmap, HvRender's picture loader. *read
    // (may be null) is 1 when LiesDatei succeeded.
    virtual int32_t Lade(const char* fileName, int32_t offset, int32_t* read);
    virtual int32_t ZeichneGestreckt(CDC* dc, int32_t width, int32_t height);
    virtual int32_t Zeichne(CDC* dc, int32_t width, int32_t height);

    // A bitmap file image of `length` bytes: what LiesAusSpeicher reads, bounded by the buffer.
    int32_t LiesAusPuffer(const void* image, size_t length);
    // Takes over a packed DIB (header, colour table, rows); the holder frees the block.
    int32_t UebernimmGlobal(HGLOBAL dib);
    void Freigeben();

    const BITMAPINFOHEADER* Kopf() const { return reinterpret_cast<const BITMAPINFOHEADER*>(m_pKopf); }
    const RGBQUAD* FarbTabelle() const;
    const uint8_t* Pixel() const { return m_pPixel; }
    size_t PixelGroesse() const { return m_pixelGroesse; }
    // bfSize of the bitmap file (or file image) last read, 0 for a picture of another source: where the data that
    // some files keep after their bitmap begins.
    uint32_t DateiGroesse() const { return m_dateiGroesse; }

private:
    uint8_t* m_pKopf = nullptr;  // the 40-byte info header and the colour table
    uint8_t* m_pPixel = nullptr;
    HGLOBAL m_global = nullptr;  // a packed DIB taken over
    int32_t m_pixelImGlobal = 0;  // the pixels live inside m_global
    HDRAWDIB m_drawDib = nullptr;
    size_t m_pixelGroesse = 0;
    uint32_t m_dateiGroesse = 0;
};
