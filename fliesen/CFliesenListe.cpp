/*
 * Keeps the loaded tile articles in a vector and shows some of them as picture rows in a
 * subclassed list box. A row's item data is the article's index in the vector, and that index
 * links selection, drawing, dragging and the commands. Reload is what fills the rows, so articles
 * added later stay unlisted until it runs. A drag lives in the mouse capture: it begins with a
 * button press or StartDrag, and the button's release hands the drop point to FinishDrag. The
 * texture loader reads the same vector and has to be stopped before the vector changes.
 */
#include "fliesen/CFliesenListe.h"

#include <mutex>
#include <string>

#include "fliesen/CBereich.h"
#include "fliesen/CTexturCanvas.h"
#include "fliesen/EngineState.h"
#include "fliesen/HvRenderBinding.h"
#include "fliesen/SnapTracker.h"
#include "fliesen/Zudedor.h"
#include "win/WinBitmap.h"
#include "win/WinControlStyles.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinProfile.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace fliesen {

namespace {

constexpr COLORREF kSelectedRow = 128;        // dark red
constexpr COLORREF kRowGrey = 12632256;       // red = green = blue = 192
constexpr COLORREF kListWhite = 0xFFFFFF;
constexpr int kPreviewInner = 98;             // the shape is fitted into 98 x 98 pixels
constexpr int kPreviewMargin = 8;
constexpr int kCornerSize = 104;              // the tile window's preview corner
constexpr const char* kSettingsSection = "Letzte Einstellungen";

// Right and bottom lie outside, as in GDI: in a client area 100 pixels wide x = 99 is inside and x
// = 100 is not.
bool Inside(const RECT& rect, POINT p)
{
    return p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom;
}

// The article laid on the element: that of the selected area, else that of the topmost tiled
// area with one; -1 when no area has tiles.
int32_t LaidTileIndex()
{
    const EngineState& engine = Engine();
    if (engine.selectedArea && engine.selectedArea->layout.tileIndex >= 0)
        return engine.selectedArea->layout.tileIndex;
    // The list runs from the topmost object down, so the first match is the topmost one.
    for (size_t i = 0; i < engine.areas.Size(); ++i) {
        const CBereich* area = engine.areas.At(i);
        if (area->IsTiled() && area->layout.tileIndex >= 0)
            return area->layout.tileIndex;
    }
    return -1;
}

}  // namespace

// The article is built completely in a local object first; a refused record therefore leaves the
// vector, the loader and the selection untouched, and its reason goes to the trace.
int32_t CFliesenListe::AddFliese(const void* data, int32_t size, int32_t tileId, int32_t seriesId,
                                 const char* description)
{
    auto tile = std::make_unique<CFliese>();
    std::string why = "the record has " + std::to_string(size) + " bytes";
    // The order matters: a negative size must be caught before the cast would turn it into a huge
    // one, and the later checks work on the record that ReadTileRecord has filled. For a negative
    // size the reason is the byte count set above.
    if (size < 0 || !ReadTileRecord(data, static_cast<size_t>(size), tile->record, &why) ||
        !TileRecordFitsPlan(tile->record, &why) ||
        !BuildTilePreview(tile->preview, RECT{0, 0, kPreviewInner, kPreviewInner}, kPreviewMargin, tile->record,
                          &why)) {
        TraceRefusal("fwAddFliesenMetaData", "tile " + std::to_string(tileId) + ": " + why);
        return 0;
    }
    tile->tileId = tileId;
    tile->seriesId = seriesId;
    tile->description = description ? description : "";
    // Growing the vector would move the entries under a running loader: it ends first (the rows
    // then load their textures when they are drawn).
    if (Engine().loader.Started())
        Engine().loader.Stop();
    m_tiles.push_back(std::move(tile));
    // Only the article that ends the empty state reports a selection; further ones leave the
    // current selection alone.
    if (m_tiles.size() == 1) {
        if (m_window)
            SendMessageA(m_window, LB_SETCURSEL, 0, 0);
        SendEvent(kEventSelectionChanged, 1);
    }
    return 1;
}

void CFliesenListe::ClearFliesen()
{
    // The loader reads the entries: it must have ended before they go.
    Engine().loader.Stop();
    // Until the list box is emptied below, its rows hold indices without an entry; At answers null
    // for them and DrawRow paints them blank.
    m_tiles.clear();
    if (!m_window)
        return;
    SendMessageA(m_window, WM_SETREDRAW, FALSE, 0);
    SendMessageA(m_window, LB_RESETCONTENT, 0, 0);
    SendMessageA(m_window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_window, nullptr, TRUE);
}

// Accepts any index, including the -1 that GetSelectedTileIndex answers without a selection, so
// callers can chain the two and test for null once.
const CFliese* CFliesenListe::At(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_tiles.size() ? m_tiles[static_cast<size_t>(index)].get()
                                                                       : nullptr;
}

int32_t CFliesenListe::FindFlieseById(int32_t tileId) const
{
    // AddFliese accepts an id it already holds, and searching backwards lets the latest entry win.
    // The test comes before the decrement, so the unsigned index ends at 0 without wrapping.
    for (size_t i = m_tiles.size(); i-- > 0;)
        if (m_tiles[i]->tileId == tileId)
            return static_cast<int32_t>(i);
    return -1;
}

std::string CFliesenListe::TexturName(size_t index) const
{
    return index < m_tiles.size() ? m_tiles[index]->TexturFile() : std::string();
}

// Can be called repeatedly: a living window is kept. The list box starts without WS_VISIBLE and
// with no size; Layout gives it its place.
bool CFliesenListe::Create(HWND form)
{
    if (m_window && IsWindow(m_window))
        return true;
    // Without LBS_HASSTRINGS an owner-drawn list box stores the value given to LB_ADDSTRING as
    // item data instead of copying a text. Its measure and draw messages go to the parent form.
    m_window = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                               WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT |
                                   LBS_OWNERDRAWFIXED | LBS_NOTIFY,
                               0, 0, 0, 0, form, reinterpret_cast<HMENU>(static_cast<intptr_t>(kControlId)),
                               Engine().instance, nullptr);
    if (!m_window)
        return false;
    // The rows are as high as the form's answer to the measuring would make them.
    SendMessageA(m_window, LB_SETITEMHEIGHT, 0, kRowHeight);
    // Subclassed only while no previous procedure is stored: a second exchange would return
    // ListProc itself, and passing a message on would then recurse without end.
    if (!m_previousProc)
        m_previousProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CFliesenListe::ListProc)));
    return true;
}

// The old procedure goes back only into a window that still exists; clearing both members lets
// Create build and subclass a new one.
void CFliesenListe::Detach()
{
    if (m_window && m_previousProc && IsWindow(m_window))
        SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
    m_window = nullptr;
    m_previousProc = nullptr;
}

void CFliesenListe::Layout(RECT& rect, int32_t code)
{
    if (!m_window)
        return;
    constexpr int32_t kSized = 5;
    // The list is placed at its plain width first, because its new height decides whether Windows
    // sets WS_VSCROLL; the style is read only after that.
    if (code == kSized)
        MoveWindow(m_window, rect.right - kListWidth, rect.top, kListWidth, rect.bottom - rect.top, TRUE);
    // Whether the rows need the scroll bar at the height the list has now, not the one it had.
    const bool scrollBar = (GetWindowLongA(m_window, GWL_STYLE) & WS_VSCROLL) != 0;
    // With a metric of 17 and rect.right = 800 a scrolling list is 117 wide and starts at x = 683;
    // with the list shown, the caller is left with rect.right = 683.
    const int width = kListWidth + (scrollBar ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    if (code == kSized && scrollBar)
        MoveWindow(m_window, rect.right - width, rect.top, width, rect.bottom - rect.top, TRUE);
    if (Engine().flags & kFlagTileList)
        rect.right -= width;
}

// Series and manufacturer are asked for even without a window, so that m_currentSeries is up to
// date for WriteSettings.
void CFliesenListe::Reload()
{
    EngineState& engine = Engine();
    const int32_t series = SendEvent(kEventHostRequest, kRequestSeries);
    const int32_t manufacturer = SendEvent(kEventHostRequest, kRequestManufacturer);
    m_currentSeries = series;
    if (!m_window)
        return;
    SendMessageA(m_window, LB_RESETCONTENT, 0, 0);
    SendMessageA(m_window, WM_SETREDRAW, FALSE, 0);
    // The article laid on the element is the one a person goes on with: its row is selected when
    // it is listed, else the first.
    const int32_t laid = LaidTileIndex();
    LRESULT selected = 0;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const int32_t tileSeries = m_tiles[i]->seriesId;
        // Manufacturer -1 lists every article. Otherwise series -1 lists the articles whose series
        // is in m_seriesSet, and any other value lists that one series: with series 7 an article
        // of series 8 is skipped.
        const bool listed = manufacturer == -1 || (series == -1 ? m_seriesSet.count(tileSeries) != 0
                                                                 : tileSeries == series);
        if (!listed)
            continue;
        // Row and index differ as soon as an article is skipped: if only entries 1 and 3 are
        // listed, rows 0 and 1 carry 1 and 3. A negative answer means that the row was not added.
        const LRESULT row = SendMessageA(m_window, LB_ADDSTRING, 0, static_cast<LPARAM>(i));
        if (row >= 0)
            SendMessageA(m_window, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(i));
        if (row >= 0 && static_cast<int32_t>(i) == laid)
            selected = row;
    }
    if (SendMessageA(m_window, LB_GETCOUNT, 0, 0) > 0) {
        SendMessageA(m_window, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        // With the list hidden the selected article shows in the tile window's corner, which has
        // to be repainted for the new selection. The 104 pixel square covers the picture and its
        // frame, which begin 103 pixels from the right edge.
        if (!(engine.flags & kFlagTileList) && (engine.flags & kFlagActiveTile) && engine.tileWindow) {
            RECT client;
            GetClientRect(engine.tileWindow, &client);
            const RECT corner{client.right - kCornerSize, client.top, client.right, client.top + kCornerSize};
            InvalidateRect(engine.tileWindow, &corner, TRUE);
        }
    }
    SendMessageA(m_window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_window, nullptr, TRUE);
    RECT box;
    GetWindowRect(m_window, &box);
    const bool scrollBar = (GetWindowLongA(m_window, GWL_STYLE) & WS_VSCROLL) != 0;
    const int width = box.right - box.left;
    // The new rows may have made the scroll bar come or go. When the width no longer matches, for
    // example 117 pixels without a bar, the caller is told with 5, the code on which Layout places
    // the list.
    if ((width > kListWidth && !scrollBar) || (width <= kListWidth && scrollBar))
        SendEvent(kEventFormMoved, 5);
}

LRESULT CFliesenListe::OnOwnerDraw(UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        if (auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
            measure->itemHeight = kRowHeight;
        return 0;
    }
    if (message == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // A pure focus change draws nothing. A selection change does, since the background colour
        // shows the selection.
        if (!item || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
            return 0;
        DrawRow(*item);
        return 1;
    }
    return 0;  // a selection change needs nothing
}

// Answers an index into the tile vector, not a row number. LB_GETCURSEL gives -1 without a
// selection, which the second test catches.
int32_t CFliesenListe::GetSelectedTileIndex(int32_t row) const
{
    if (!m_window)
        return -1;
    if (row < 0)
        row = static_cast<int32_t>(SendMessageA(m_window, LB_GETCURSEL, 0, 0));
    if (row < 0)
        return -1;
    const LRESULT data = SendMessageA(m_window, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
    return data == LB_ERR ? -1 : static_cast<int32_t>(data);
}

bool CFliesenListe::StartDrag()
{
    if (!m_window || GetSelectedTileIndex() < 0)
        return false;
    // From here on the list receives the mouse moves and the button's release wherever the pointer
    // is, as if the drag had begun on a row.
    SetCapture(m_window);
    return true;
}

bool CFliesenListe::PaintPreview(HDC dc, int x, int y, const CFliese& tile, COLORREF background) const
{
    EngineState& engine = Engine();
    const HvRenderFunctions& render = engine.render;
    if (!engine.previewContext || !engine.previewPixels || !render.Complete())
        return false;
    // Held until the pixels are copied: the texture pointer comes from the shared store and is
    // used by the drawing below.
    std::lock_guard lock(engine.textures.Lock());
    lmtextyp* texture = nullptr;
    BITMAPINFOHEADER header{};
    if (!engine.textures.LoadTextur(tile.TexturFile(), &header, &texture) || !texture)
        return false;
    // All rows share one preview context, so each picture clears it first or the previous tile
    // would show around the shape. A COLORREF has red in its low byte, hence the swap.
    render.lm2DClear(engine.previewContext, SwapRedBlue(background));
    const int count = static_cast<int>(tile.preview.size());
    render.lm2DTexPol(engine.previewContext, count, tile.preview.data(), texture);
    render.lm2DColPolLine(engine.previewContext, count, tile.preview.data(), 0, 1);
    return CopyContextPixels(dc, x, y, SIZE{kPreviewSize, kPreviewSize}, RECT{0, 0, kPreviewSize, kPreviewSize},
                             engine.previewPixels);
}

// Windows sends item -1 for a list box without rows; that and an index without an entry give a
// white field instead of a picture.
void CFliesenListe::DrawRow(const DRAWITEMSTRUCT& item) const
{
    const CFliese* tile = item.itemID == static_cast<UINT>(-1) ? nullptr : At(static_cast<int32_t>(item.itemData));
    if (!tile) {
        const RECT blank{item.rcItem.left, item.rcItem.top, item.rcItem.left + kPreviewSize,
                         item.rcItem.top + kPreviewSize};
        HBRUSH white = CreateSolidBrush(kListWhite);
        FillRect(item.hDC, &blank, white);
        DeleteObject(white);
        return;
    }
    PaintPreview(item.hDC, item.rcItem.left, item.rcItem.top, *tile,
                 (item.itemState & ODS_SELECTED) ? kSelectedRow : kRowGrey);
}

void CFliesenListe::DrawActiveTilePreview(HDC dc, const RECT& target, int32_t index) const
{
    const CFliese* tile = At(index >= 0 ? index : GetSelectedTileIndex());
    if (!tile)
        return;
    // For target.right = 800 the picture covers x = 697 to 798. Rectangle leaves out its right and
    // bottom edge, so the frame's last column is 799.
    const int x = target.right - (kPreviewSize + 1), y = target.top + 1;
    PaintPreview(dc, x, y, *tile, kRowGrey);
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // The hollow brush keeps Rectangle from painting over the picture. Both old objects are
    // selected back so that the caller's DC is unchanged; stock objects need no deletion.
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, x, y, target.right, target.top + kPreviewSize + 1);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

// The manufacturer is asked for now, while the series is the one the last Reload received.
void CFliesenListe::WriteSettings() const
{
    const EngineState& engine = Engine();
    const int32_t manufacturer = SendEvent(kEventHostRequest, kRequestManufacturer);
    WritePrivateProfileStringA(kSettingsSection, "Hersteller", std::to_string(manufacturer).c_str(),
                               engine.iniPath.c_str());
    WritePrivateProfileStringA(kSettingsSection, "Serie", std::to_string(m_currentSeries).c_str(),
                               engine.iniPath.c_str());
}

// Windows needs a plain function here; it forwards to the engine's one tile list, so no pointer is
// stored with the window.
LRESULT CFliesenListe::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Engine().tileList.HandleMessage(window, message, wParam, lParam);
}

// Expects the point in the list's client coordinates, where a drop to the left of the list has a
// negative x. The tile window gets the focus only when the drop lies within its client area.
void CFliesenListe::FinishDrag(POINT listPoint)
{
    EngineState& engine = Engine();
    RECT own;
    GetClientRect(m_window, &own);
    if (Inside(own, listPoint) || !engine.tileWindow)
        return;  // dropped back on the list
    POINT point = listPoint;
    MapWindowPoints(m_window, engine.tileWindow, &point, 1);
    const PointF world = engine.transform.ToWorld(point);
    SetTexturForBereich(world.x, world.y);
    SetCursor(engine.view.currentCursor ? engine.view.currentCursor : engine.arrowCursor);
    RECT client;
    GetClientRect(engine.tileWindow, &client);
    if (Inside(client, point))
        SetFocus(engine.tileWindow);
}

LRESULT CFliesenListe::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    EngineState& engine = Engine();
    // Copied because WM_NCDESTROY clears the member while the message still has to reach the old
    // procedure.
    const WNDPROC previous = m_previousProc;
    auto byDefault = [&](UINT m) {
        return previous ? CallWindowProcA(previous, window, m, wParam, lParam) : DefWindowProcA(window, m, wParam, lParam);
    };
    // Signed extraction is needed: under capture the coordinates can be negative. They are client
    // coordinates for mouse messages but screen coordinates for WM_CONTEXTMENU.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_CONTEXTMENU: {
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, kCommandHide, "&Masquer la liste");
        AppendMenuA(menu, MF_STRING, kCommandProperties, "&Caractéristiques...");
        const HCURSOR before = SetCursor(engine.arrowCursor);
        // The window must be in the foreground, and a message must be posted after the menu, for a
        // click elsewhere to close the menu reliably. The chosen command arrives as WM_COMMAND
        // below.
        SetForegroundWindow(window);
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, point.x, point.y, 0, window, nullptr);
        PostMessageA(window, WM_USER, 0, 0);
        SetCursor(before);
        DestroyMenu(menu);
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kCommandHide) {
            // The list does not hide itself; it asks the caller to do so.
            SendEvent(kEventHostRequest, kRequestTileList, 0);
            return 0;
        }
        if (LOWORD(wParam) == kCommandProperties) {
            if (const CFliese* tile = At(GetSelectedTileIndex()))
                SendEvent(kEventTileProperties, tile->tileId);
            return 0;
        }
        return byDefault(message);
    case WM_LBUTTONDOWN:
        // This sees the selection from before the click; the row under the pointer is selected by
        // the default procedure afterwards.
        if (GetSelectedTileIndex() >= 0)
            SetCapture(window);
        return byDefault(message);
    case WM_MOUSEMOVE: {
        // Without the capture no drag is running, and the list box handles the move itself.
        if (GetCapture() != window)
            return byDefault(message);
        // The drop cursor while over the tile window, the arrow elsewhere.
        HCURSOR cursor = engine.arrowCursor;
        if (engine.tileWindow) {
            POINT inWindow = point;
            MapWindowPoints(window, engine.tileWindow, &inWindow, 1);
            if (Inside(engine.view.client, inWindow))
                cursor = DropCursorAt(engine.transform.ToWorld(inWindow));
        }
        SetCursor(cursor);
        return 0;
    }
    case WM_LBUTTONUP:
        if (GetCapture() == window) {
            // The capture is given back before the drop is carried out, so the drop's handlers run
            // with the mouse free.
            ReleaseCapture();
            FinishDrag(point);
        }
        return byDefault(message);
    case WM_LBUTTONDBLCLK:
        // Ends the drag begun by the first press, so that the button's release is not taken for a
        // drop.
        if (GetCapture() == window)
            ReleaseCapture();
        if (const CFliese* tile = At(GetSelectedTileIndex()))
            SendEvent(kEventTileProperties, tile->tileId);
        return byDefault(message);
    case WM_RBUTTONDOWN:
        // The row under the pointer is selected first.
        if (previous)
            CallWindowProcA(previous, window, WM_LBUTTONDOWN, wParam, lParam);
        return byDefault(message);
    case WM_NCDESTROY: {
        // The last message of the window: the old procedure is put back and both members are
        // cleared, then the local copy passes the message on. Create can make a new list
        // afterwards.
        if (previous)
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        m_previousProc = nullptr;
        m_window = nullptr;
        if (previous)
            CallWindowProcA(previous, window, message, wParam, lParam);
        return 0;
    }
    default:
        return byDefault(message);
    }
}

}  // namespace fliesen
