// The tile preview control: a window of the caller whose procedure the engine replaces so that it
// shows one tile article as a textured picture of its shape, or a notice that the record given
// holds no geometry. At most one exists per process.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fliesen/TileRecord.h"
#include "win/WinTypes.h"

namespace fliesen {

class CTexturCanvas;

class CFliesenVorschau {
public:
    // Takes over `window`'s procedure and sizes the canvas's surface to its client area.
    explicit CFliesenVorschau(HWND window);
    // Puts the window's previous procedure back when the window still exists.
    ~CFliesenVorschau();
    CFliesenVorschau(const CFliesenVorschau&) = delete;
    CFliesenVorschau& operator=(const CFliesenVorschau&) = delete;

    // Shows the record of `size` bytes (null: none), or the notice when it cannot be read or holds
    // no shape; then invalidates the window.
    void SetData(const void* data, size_t size);
    // White background, then the tile's picture or the notice.
    void Paint(HDC dc) const;

    HWND Window() const { return m_window; }
    bool Shown() const { return m_shown; }
    const TileRecord& Record() const { return m_record; }

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Show(const TileRecord& record);
    void SizeSurface();

    HWND m_window;
    WNDPROC m_previous = nullptr;
    TileRecord m_record;
    bool m_shown = false;  // the record copy is shown (else the notice)
};

// The canvas that the preview control and the tile definition dialog draw with (made on first use).
CTexturCanvas& PreviewCanvas();

}  // namespace fliesen
