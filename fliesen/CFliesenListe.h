// The tile list: every tile article the caller loaded (the tile vector) and the owner-drawn list
// box column beside the tile window that shows the articles of the current series, from which a
// tile is dragged onto an area.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "fliesen/CFliese.h"
#include "fliesen/TexturLoader.h"
#include "win/WinTypes.h"

struct DRAWITEMSTRUCT;

namespace fliesen {

class CFliesenListe : public TexturLoaderSource {
public:
    static constexpr int kRowHeight = 100;     // pixels
    static constexpr int kListWidth = 100;     // pixels, without a scroll bar
    static constexpr int kPreviewSize = 102;   // pixels of a row picture
    static constexpr int kControlId = 65535;
    static constexpr int kCommandHide = 2200;
    static constexpr int kCommandProperties = 2201;

    CFliesenListe() = default;
    ~CFliesenListe() override = default;
    CFliesenListe(const CFliesenListe&) = delete;
    CFliesenListe& operator=(const CFliesenListe&) = delete;

    // ---- the tile vector ----
    // fwAddFliesenMetaData for a whole record: checked, previewed and appended; 1 when added.
    int32_t AddFliese(const void* record, int32_t size, int32_t tileId, int32_t seriesId, const char* description);
    // Stops the texture loader when it runs, then deletes every entry and empties the list box.
    void ClearFliesen();
    size_t Count() const { return m_tiles.size(); }
    const CFliese* At(int32_t index) const;
    // Index of the last entry with that id; -1 when absent.
    int32_t FindFlieseById(int32_t tileId) const;

    // TexturLoaderSource
    size_t TexturCount() const override { return m_tiles.size(); }
    std::string TexturName(size_t index) const override;

    // ---- the list box ----
    // Creates the hidden list box as a child of the form; true when it exists.
    bool Create(HWND form);
    HWND Window() const { return m_window; }
    // Places the list at the right edge of `rect` for code 5; with the list shown, rect.right
    // moves left by its width.
    void Layout(RECT& rect, int32_t code);
    // Rebuilds the rows of the current series (asking the caller for series and manufacturer) and
    // selects the row of the article laid on the element (the selected area's, else the topmost
    // tiled area's), or the first row.
    void Reload();
    // WM_MEASUREITEM, WM_DRAWITEM and the list's WM_COMMAND, forwarded by its parent.
    LRESULT OnOwnerDraw(UINT message, WPARAM wParam, LPARAM lParam);
    // The item data of a row, or of the selected row for row < 0; -1 without one.
    int32_t GetSelectedTileIndex(int32_t row = -1) const;
    // Starts a tile drag from elsewhere (the tile window's preview corner): the list takes the
    // mouse capture and its handlers finish the drag. False without a selected row.
    bool StartDrag();
    // Draws the article at `index` (the selected row for -1) 102 x 102 pixels at the top right of
    // `target`, light grey behind, framed in black; nothing for an invalid index.
    void DrawActiveTilePreview(HDC dc, const RECT& target, int32_t index = -1) const;
    // [Letzte Einstellungen] "Hersteller" and "Serie".
    void WriteSettings() const;
    // The window has gone (WM_NCDESTROY).
    void Detach();

    // The series of the current manufacturer (value-exchange ids 26 and 27).
    std::set<int32_t>& SeriesSet() { return m_seriesSet; }
    int32_t CurrentSeries() const { return m_currentSeries; }

private:
    static LRESULT ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void DrawRow(const DRAWITEMSTRUCT& item) const;
    // Paints the entry into the preview context over `background` and copies it to (x, y).
    bool PaintPreview(HDC dc, int x, int y, const CFliese& tile, COLORREF background) const;
    void FinishDrag(POINT listPoint);

    std::vector<std::unique_ptr<CFliese>> m_tiles;
    HWND m_window = nullptr;
    WNDPROC m_previousProc = nullptr;
    int32_t m_currentSeries = 0;
    std::set<int32_t> m_seriesSet;
};

}  // namespace fliesen
