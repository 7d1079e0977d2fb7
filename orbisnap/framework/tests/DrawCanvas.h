// What the drawing tests draw on: a context over a surface whose pixels a test reads, or a
// recording context; either through a class-library CDC, attached to a
// Ctq2DDraw the way a 2D area attaches its contexts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Ctq2DDraw.h"
#include "mfc/CDC.h"
#include "win/RecordingDC.h"
#include "win/Surface.h"
#include "win/WinDC.h"

namespace framework_test {

// draw is declared before m_dc and so is destroyed after it; the destructor therefore has to take
// the CDC away from draw by hand.
class PixelCanvas {
public:
    PixelCanvas(int width, int height, uint32_t fill = 0xFFFFFF)
        : m_surface(std::make_shared<win::Surface>(width, height))
    {
        for (int y = 0; y < height; ++y)
            std::fill(m_surface->Row(y), m_surface->Row(y) + width, fill);
        // One rectangle covers the whole surface from 0,0, so a device coordinate is also the one
        // At reads.
        m_dc.Attach(win::CreateSurfaceDC(m_surface, POINT{0, 0}, {RECT{0, 0, width, height}}));
        draw.SetDC(&m_dc);
    }
    ~PixelCanvas()
    {
        // draw lets go while the handle is still alive. Detach then empties the CDC, which leaves
        // its own destructor nothing to delete a second time.
        draw.SetDC(nullptr);
        DeleteDC(m_dc.Detach());
    }
    // draw holds the address of this object's m_dc, so a copied draw would still point at the
    // original.
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    HDC dc() const { return m_dc.m_hDC; }
    CDC* cdc() { return &m_dc; }
    // 0x00RRGGBB
    uint32_t At(int x, int y) const { return m_surface->Row(y)[x] & 0xFFFFFF; }

    Ctq2DDraw draw;

private:
    std::shared_ptr<win::Surface> m_surface;
    CDC m_dc;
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
    // Compares the whole name and keeps the order of Records(), so index 1 is the second call of
    // that name.
    std::vector<win::DrawingRecord> Records(const std::string& call) const
    {
        std::vector<win::DrawingRecord> out;
        for (const win::DrawingRecord& record : Records())
            if (record.call == call)
                out.push_back(record);
        return out;
    }
    // Needed between cases that count calls, or earlier ones are counted too.
    void Clear() { win::ClearDrawingRecords(m_dc.m_hDC); }

    Ctq2DDraw draw;

private:
    CDC m_dc;
};

}  // namespace framework_test
