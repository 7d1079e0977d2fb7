// What the drawing tests draw on: a memory context over a top-down 32-bit DIB section whose
// pixels a test reads, or a recording context; either through a class-library CDC, attached to a
// Ctq2DDraw the way a 2D area attaches its contexts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/Ctq2DDraw.h"
#include "mfc/CDC.h"
#include "win/RecordingDC.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"

namespace framework_test {

class PixelCanvas {
public:
    PixelCanvas(int width, int height, uint32_t fill = 0xFFFFFF) : m_width(width), m_height(height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<uint32_t*>(bits);
        m_dc.Attach(CreateCompatibleDC(nullptr));
        m_previous = SelectObject(m_dc.m_hDC, m_bitmap);
        for (int i = 0; i < width * height; ++i)
            m_bits[i] = fill;
        draw.SetDC(&m_dc);
    }
    ~PixelCanvas()
    {
        draw.SetDC(nullptr);
        SelectObject(m_dc.m_hDC, m_previous);
        DeleteDC(m_dc.Detach());
        DeleteObject(m_bitmap);
    }
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    HDC dc() const { return m_dc.m_hDC; }
    CDC* cdc() { return &m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // 0x00RRGGBB
    uint32_t At(int x, int y) const { return m_bits[y * m_width + x] & 0xFFFFFF; }

    Ctq2DDraw draw;

private:
    int m_width;
    int m_height;
    HBITMAP m_bitmap = nullptr;
    uint32_t* m_bits = nullptr;
    CDC m_dc;
    HGDIOBJ m_previous = nullptr;
};

class RecordingCanvas {
public:
    RecordingCanvas(int width = 200, int height = 200)
    {
        m_dc.Attach(win::CreateRecordingDC(width, height));
        draw.SetDC(&m_dc);
    }
    ~RecordingCanvas()
    {
        draw.SetDC(nullptr);
        DeleteDC(m_dc.Detach());
    }
    RecordingCanvas(const RecordingCanvas&) = delete;
    RecordingCanvas& operator=(const RecordingCanvas&) = delete;

    HDC dc() const { return m_dc.m_hDC; }
    std::vector<win::DrawingRecord> Records() const { return win::GetDrawingRecords(m_dc.m_hDC); }
    std::vector<win::DrawingRecord> Records(const std::string& call) const
    {
        std::vector<win::DrawingRecord> out;
        for (const win::DrawingRecord& record : Records())
            if (record.call == call)
                out.push_back(record);
        return out;
    }
    void Clear() { win::ClearDrawingRecords(m_dc.m_hDC); }

    Ctq2DDraw draw;

private:
    CDC m_dc;
};

}  // namespace framework_test
