// "ComboBoxEx32": a combo box whose entries carry images and an indent. The texts live in an
// owner-drawn "ComboBox" child; the images, indents and values live here, one record per entry in
// the child's order, and this window draws the entries the child asks it to.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CommonControlClasses.h"
#include "ControlSupport.h"
#include "win/WinCommonControls.h"
#include "win/WinDecoration.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinText.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"

namespace win::detail {

namespace {

// Passed to the child as its control id. WM_COMMAND recognises the child by its window handle and
// does not look at this number.
constexpr int kComboId = 1001;
constexpr int kIndentStep = 10;  // pixels per indent level
constexpr int kImageGap = 3;  // between the image and the text

// A record holds I_IMAGECALLBACK in an image field, or textCallback set, when the parent supplies
// that part on request; Resolve turns such a record into something drawable.
struct ExItem {
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    int overlay = 0;
    int indent = 0;
    LPARAM lParam = 0;
};

// Index i in items and index i in the child's list are the same entry, so an insert or delete has
// to touch both. The image list is borrowed: it is swapped and handed back, and not destroyed
// here.
struct ComboExState : ClassState {
    HWND combo = nullptr;
    HIMAGELIST images = nullptr;
    DWORD exStyle = 0;
    std::vector<ExItem> items;
};

// Without a child the answer is CB_ERR, which is negative, so callers can treat a missing child
// like a refused message.
LRESULT ToCombo(ComboExState& state, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return state.combo ? SendMessageA(state.combo, message, wParam, lParam) : CB_ERR;
}

// The taller of font and image decides, plus 2 pixels. With a 13 pixel font and 16 pixel images a
// row is 18 high; with no image list cy stays 0 and it is 15.
int ItemHeight(Window& w, const ComboExState& state)
{
    int cx = 0;
    int cy = 0;
    if (state.images)
        ImageList_GetIconSize(state.images, &cx, &cy);
    return std::max(ControlFontHeight(w), cy) + 2;
}

// Index -1 sets the selection field and index 0 sets the rows of the list, which share one height
// in a fixed owner-drawn combo box. A new font or image list needs this call first and
// ComboBoxExLayout after it, because the field's height decides the window's height.
void SetHeights(Window& w, ComboExState& state)
{
    const int height = ItemHeight(w, state);
    ToCombo(state, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    ToCombo(state, CB_SETITEMHEIGHT, 0, height);
}

// The index is signed so that CB_ERR, the child's answer for no selection, fails the test. Code
// that notifies the parent tests again afterwards, since the handler may have deleted entries.
bool ValidIndex(const ComboExState& state, INT_PTR index)
{
    return index >= 0 && index < static_cast<INT_PTR>(state.items.size());
}

// An empty text and a failed query both give an empty string. For "abc" the length is 3, the
// buffer takes 4 bytes to hold the terminator, and the last resize drops it again.
std::string StoredText(ComboExState& state, int index)
{
    const LRESULT length = ToCombo(state, CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (length <= 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ToCombo(state, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// The mask and the text pointer are left to the caller, which knows what the notice is asking for
// or reporting.
void FillNotice(const ExItem& item, int index, COMBOBOXEXITEMA& out)
{
    out.iItem = index;
    out.iImage = item.image;
    out.iSelectedImage = item.selectedImage;
    out.iOverlay = item.overlay;
    out.iIndent = item.indent;
    out.lParam = item.lParam;
}

// The text, image and selected image of an entry, asking the parent for what it keeps itself.
struct Shown {
    std::string text;
    int image = 0;
    int selectedImage = 0;
};

// The index must already be valid. Stored values are returned at once; otherwise CBEN_GETDISPINFOA
// asks the parent for just the missing parts, and the call can therefore run parent code that
// changes the entries.
Shown Resolve(Window& w, ComboExState& state, int index)
{
    // This reference is good only until the notice is sent, because the parent may insert or
    // delete entries and move the records. The code below looks the record up afresh.
    ExItem& item = state.items[static_cast<size_t>(index)];
    Shown shown{item.textCallback ? std::string() : StoredText(state, index), item.image, item.selectedImage};
    UINT ask = (item.textCallback ? CBEIF_TEXT : 0u) | (item.image == I_IMAGECALLBACK ? CBEIF_IMAGE : 0u) |
               (item.selectedImage == I_IMAGECALLBACK ? CBEIF_SELECTEDIMAGE : 0u);
    if (!ask)
        return shown;
    char buffer[260] = {};
    NMCOMBOBOXEXA notice{};
    // The parent gets the kept fields too, lParam among them, so it can tell which of its own
    // objects the entry stands for.
    FillNotice(item, index, notice.ceItem);
    notice.ceItem.mask = ask;
    notice.ceItem.pszText = buffer;
    notice.ceItem.cchTextMax = static_cast<int>(sizeof buffer);
    const HWND handle = w.handle;
    SendNotify(w, notice.hdr, CBEN_GETDISPINFOA);
    // The parent may have destroyed the window or removed the entry while answering. The result
    // then still carries the callback markers; I_IMAGECALLBACK is negative, so DrawEntry draws no
    // image for it.
    if (!Find(handle) || !ValidIndex(state, index))
        return shown;
    // A text the parent left null or unterminated shows as empty rather than as stray memory.
    if ((ask & CBEIF_TEXT) && notice.ceItem.pszText && notice.ceItem.pszText != LPSTR_TEXTCALLBACKA)
        shown.text.assign(notice.ceItem.pszText,
                          notice.ceItem.pszText == buffer ? strnlen(buffer, sizeof buffer) : strlen(notice.ceItem.pszText));
    if (ask & CBEIF_IMAGE)
        shown.image = notice.ceItem.iImage;
    if (ask & CBEIF_SELECTEDIMAGE)
        shown.selectedImage = notice.ceItem.iSelectedImage;
    // With this flag the parent asks for its answer to be kept, so the record loses its callback
    // marker and later calls need not ask for that part again.
    if (notice.ceItem.mask & CBEIF_DI_SETITEM) {
        ExItem& kept = state.items[static_cast<size_t>(index)];
        if (ask & CBEIF_TEXT) {
            kept.textCallback = false;
            // Combo boxes have no message to change a string, so it is deleted and inserted again
            // at the same index. Deleting the selected entry clears the selection, which is why it
            // is noted first and set again.
            const int selection = static_cast<int>(ToCombo(state, CB_GETCURSEL));
            ToCombo(state, CB_DELETESTRING, static_cast<WPARAM>(index));
            ToCombo(state, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(shown.text.c_str()));
            if (selection == index)
                ToCombo(state, CB_SETCURSEL, static_cast<WPARAM>(index));
        }
        if (ask & CBEIF_IMAGE)
            kept.image = shown.image;
        if (ask & CBEIF_SELECTEDIMAGE)
            kept.selectedImage = shown.selectedImage;
    }
    return shown;
}

// The same routine paints list rows and the selection field; ODS_COMBOBOXEDIT tells them apart.
// From left to right come the indent, the image and the text, with x carrying the position along.
void DrawEntry(Window& w, ComboExState& state, const DRAWITEMSTRUCT& draw)
{
    const HDC dc = draw.hDC;
    RECT r = draw.rcItem;
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    const bool inField = (draw.itemState & ODS_COMBOBOXEDIT) != 0;
    // The background is filled before the index is checked, so a selection field with nothing
    // selected, where itemID is -1, still comes out blank.
    FillWithColour(dc, r, GetSysColor(COLOR_WINDOW));
    const int index = static_cast<int>(draw.itemID);
    if (!ValidIndex(state, index))
        return;
    const Shown shown = Resolve(w, state, index);
    // Resolve may have let the parent delete entries, so the index is checked again before the
    // record is read.
    if (!ValidIndex(state, index))
        return;
    const ExItem& item = state.items[static_cast<size_t>(index)];
    int x = r.left + 2;
    // A row starting at 0 with indent 2 gets x = 2 + 2 * 10 = 22. A negative indent counts as
    // none, and CBES_EX_NOEDITIMAGEINDENT drops the indent in the selection field alone.
    if (!inField || !(state.exStyle & CBES_EX_NOEDITIMAGEINDENT))
        x += std::max(0, item.indent) * kIndentStep;
    if (state.images && !(inField && (state.exStyle & CBES_EX_NOEDITIMAGE))) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(state.images, &cx, &cy);
        // A negative index draws nothing, yet x still moves past the image's width, so texts with
        // and without an image line up. A 16 pixel image in an 18 pixel row sits 1 pixel below the
        // top.
        const int image = selected ? shown.selectedImage : shown.image;
        if (image >= 0)
            ImageList_Draw(state.images, image, dc, x, r.top + (r.bottom - r.top - cy) / 2,
                           ILD_TRANSPARENT);
        // Continuing from x = 22 with a 16 pixel image, the text part starts at 22 + 16 + 3 = 41.
        x += cx + kImageGap;
    }
    // The font has to be selected before the text is measured, or the label would be sized for
    // another font. The previous one goes back at the end because the device context belongs to
    // the caller.
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SIZE extent{};
    GetTextExtentPoint32A(dc, shown.text.c_str(), static_cast<int>(shown.text.size()), &extent);
    // The highlight covers the text rather than the whole row. From x = 41 a text 30 wide gives a
    // label from 41 to 75, cut off at the row's right edge; the text starts 2 pixels in, leaving 2
    // on either side.
    RECT label{x, r.top, std::min(static_cast<int>(r.right), x + static_cast<int>(extent.cx) + 4), r.bottom};
    if (selected)
        FillRect(dc, &label, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    // Disabled wins over selected, so a selected entry of a disabled control has grey text on the
    // highlight.
    SetTextColor(dc, !IsEnabled(w) ? GetSysColor(COLOR_GRAYTEXT)
                                   : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
    RECT text{label.left + 2, label.top, label.right, label.bottom};
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
    DrawTextA(dc, shown.text.c_str(), static_cast<int>(shown.text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (draw.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &label);
    SelectObject(dc, oldFont);
}

// The fields other than the text that `in` names in its mask.
void TakeFields(ExItem& item, const COMBOBOXEXITEMA& in)
{
    // Fields the mask leaves out keep their value: the defaults for a new entry, the earlier
    // values for a changed one.
    if (in.mask & CBEIF_IMAGE)
        item.image = in.iImage;
    if (in.mask & CBEIF_SELECTEDIMAGE)
        item.selectedImage = in.iSelectedImage;
    if (in.mask & CBEIF_OVERLAY)
        item.overlay = in.iOverlay;
    if (in.mask & CBEIF_INDENT)
        item.indent = in.iIndent;
    if (in.mask & CBEIF_LPARAM)
        item.lParam = in.lParam;
}

// The child takes the text first and the record follows, so a refused string leaves both lists as
// they were. Returns the new index, or -1 on failure.
LRESULT InsertItem(Window& w, ComboExState& state, const COMBOBOXEXITEMA* in)
{
    if (!in || !state.combo)
        return -1;
    const int count = static_cast<int>(state.items.size());
    // A negative index or one past the end appends. With 3 entries, both -1 and 7 become 3.
    const int index = in->iItem < 0 || in->iItem > count ? count : static_cast<int>(in->iItem);
    ExItem item;
    const bool hasText = (in->mask & CBEIF_TEXT) && in->pszText;
    // LPSTR_TEXTCALLBACKA is a marker value, not the address of a string, so it is compared and
    // never read. The child stores an empty text in its place to keep the indexes matched.
    item.textCallback = hasText && in->pszText == LPSTR_TEXTCALLBACKA;
    const char* text = hasText && !item.textCallback ? in->pszText : "";
    TakeFields(item, *in);
    const LRESULT at = ToCombo(state, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    if (at < 0)
        return -1;
    // The record goes where the child says it put the string, which keeps the two lists in step.
    state.items.insert(state.items.begin() + at, item);
    NMCOMBOBOXEXA notice{};
    notice.ceItem = *in;
    notice.ceItem.iItem = at;
    SendNotify(w, notice.hdr, CBEN_INSERTITEM);
    return at;
}

// Returns the number of entries left as the child reports it, or CB_ERR for a bad index. The
// parent hears of the deletion after both lists have dropped the entry.
LRESULT DeleteItem(Window& w, ComboExState& state, INT_PTR index)
{
    if (!ValidIndex(state, index))
        return CB_ERR;
    // Copied because the notice needs the fields, lParam above all, after the record has been
    // erased.
    const ExItem gone = state.items[static_cast<size_t>(index)];
    state.items.erase(state.items.begin() + index);
    const LRESULT left = ToCombo(state, CB_DELETESTRING, static_cast<WPARAM>(index));
    NMCOMBOBOXEXA notice{};
    FillNotice(gone, static_cast<int>(index), notice.ceItem);
    // The text is not named in the mask, as the child has already discarded it.
    notice.ceItem.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT | CBEIF_LPARAM;
    SendNotify(w, notice.hdr, CBEN_DELETEITEM);
    return left;
}

BOOL GetItem(Window& w, ComboExState& state, COMBOBOXEXITEMA* out)
{
    if (!out)
        return FALSE;
    INT_PTR index = out->iItem;
    // With nothing selected the child answers CB_ERR, which is -1 again and fails the check below.
    if (index == -1)
        index = ToCombo(state, CB_GETCURSEL);  // the selection field shows the selected entry
    if (!ValidIndex(state, index))
        return FALSE;
    const Shown shown = Resolve(w, state, static_cast<int>(index));
    if (!ValidIndex(state, index))
        return FALSE;
    const ExItem& item = state.items[static_cast<size_t>(index)];
    if ((out->mask & CBEIF_TEXT) && out->pszText && out->cchTextMax > 0) {
        // One place is kept for the terminator: with cchTextMax 4, "Hello" is copied as "Hel" and
        // a null.
        const size_t n = std::min(shown.text.size(), static_cast<size_t>(out->cchTextMax) - 1);
        std::copy_n(shown.text.data(), n, out->pszText);
        out->pszText[n] = '\0';
    }
    if (out->mask & CBEIF_IMAGE)
        out->iImage = shown.image;
    if (out->mask & CBEIF_SELECTEDIMAGE)
        out->iSelectedImage = shown.selectedImage;
    if (out->mask & CBEIF_OVERLAY)
        out->iOverlay = item.overlay;
    if (out->mask & CBEIF_INDENT)
        out->iIndent = item.indent;
    if (out->mask & CBEIF_LPARAM)
        out->lParam = item.lParam;
    return TRUE;
}

// The record stays in its place and just the child's string is replaced. A text flag with a null
// pointer leaves the text alone while the other fields are still taken.
BOOL SetItem(ComboExState& state, const COMBOBOXEXITEMA* in)
{
    if (!in)
        return FALSE;
    INT_PTR index = in->iItem;
    if (index == -1)
        index = ToCombo(state, CB_GETCURSEL);
    if (!ValidIndex(state, index))
        return FALSE;
    ExItem& item = state.items[static_cast<size_t>(index)];
    if ((in->mask & CBEIF_TEXT) && in->pszText) {
        item.textCallback = in->pszText == LPSTR_TEXTCALLBACKA;
        const int selection = static_cast<int>(ToCombo(state, CB_GETCURSEL));
        // The child's own item data goes with the deleted string, so it is read before and written
        // back after. It is separate from the record's lParam, which CB_GETITEMDATA on this window
        // returns.
        const DWORD_PTR data = static_cast<DWORD_PTR>(ToCombo(state, CB_GETITEMDATA, static_cast<WPARAM>(index)));
        ToCombo(state, CB_DELETESTRING, static_cast<WPARAM>(index));
        ToCombo(state, CB_INSERTSTRING, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(item.textCallback ? "" : in->pszText));
        ToCombo(state, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
        if (selection == index)
            ToCombo(state, CB_SETCURSEL, static_cast<WPARAM>(index));
    }
    TakeFields(item, *in);
    // The child knows nothing of images and indents, so it has to be told to repaint when they
    // change.
    if (state.combo)
        InvalidateRect(state.combo, nullptr, TRUE);
    return TRUE;
}

void ComboBoxExCreate(Window& w, ComboExState& state, const CREATESTRUCTA* create)
{
    // Kept apart so that the window can be looked up again after the child's creation, which sends
    // messages while it runs.
    const HWND handle = w.handle;
    // The child takes the drop-down kind and the list's scroll bar; the texts it holds are only
    // for CB_ messages and the edit, as this window draws every entry.
    const DWORD kind = w.style & (CBS_TYPEMASK | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT | CBS_UPPERCASE | CBS_LOWERCASE);
    const RECT client = ClientArea(w);
    // CBS_HASSTRINGS makes the owner-drawn child keep the texts themselves, which StoredText
    // relies on. The height given at creation includes the dropped list, so the full requested
    // height goes here and the layout later shrinks this window to the field.
    state.combo = CreateWindowExA(0, "ComboBox", "",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | kind | CBS_OWNERDRAWFIXED |
                                      CBS_HASSTRINGS,
                                  0, 0, client.right, create ? create->cy : client.bottom, handle,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(kComboId)), w.instance, nullptr);
    if (!Find(handle) || !state.combo)
        return;
    SetHeights(w, state);
}

// This window is as tall as the child's selection field, as wide as it was made.
void ComboBoxExLayout(Window& w, ComboExState& state)
{
    if (!state.combo)
        return;
    RECT combo{};
    GetWindowRect(state.combo, &combo);
    const RECT client = ClientArea(w);
    SetWindowPos(state.combo, nullptr, 0, 0, client.right, combo.bottom - combo.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Measured again because a combo box settles its own height, whatever height was asked for.
    GetWindowRect(state.combo, &combo);
    const int height = combo.bottom - combo.top;
    // Resizing this window brings WM_SIZE and so this function again. The comparison ends that
    // loop, since on the second pass the heights agree.
    if (w.rect.bottom - w.rect.top != height)
        SetWindowPos(w.handle, nullptr, 0, 0, w.rect.right - w.rect.left, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Messages about texts, selection and dropping down go to the child, while those that touch
// images, indents or item data work on the records. Inserts and deletes must pass through
// InsertItem and DeleteItem, which update both sides.
LRESULT ComboBoxExProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    ComboExState& state = ControlState<ComboExState>(*w);
    switch (message) {
    case WM_CREATE:
        ComboBoxExCreate(*w, state, reinterpret_cast<const CREATESTRUCTA*>(lParam));
        ComboBoxExLayout(*w, state);
        return 0;
    case WM_SIZE: ComboBoxExLayout(*w, state); return 0;
    // The order matters: the child takes the font, then the row heights are worked out from it,
    // then the window is fitted to the new field height.
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        ToCombo(state, WM_SETFONT, wParam, lParam);
        SetHeights(*w, state);
        ComboBoxExLayout(*w, state);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_ENABLE:
        if (state.combo)
            EnableWindow(state.combo, wParam ? TRUE : FALSE);
        return 0;
    // Keyboard input is the child's business, so the focus is passed straight on.
    case WM_SETFOCUS:
        if (state.combo)
            SetFocus(state.combo);
        return 0;
    // Entries go from the last backwards, so the remaining indexes do not shift. The window is
    // looked up before each step because the parent's handler runs in between.
    case WM_DESTROY: {
        // Every entry is told of as it goes, so a parent can free what its lParam holds.
        while (!state.items.empty() && Find(handle))
            DeleteItem(*w, state, static_cast<INT_PTR>(state.items.size()) - 1);
        return 0;
    }
    // Claims the background as erased, because the child covers this window and paints itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [](HDC) {});
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return ToCombo(state, message, wParam, lParam);
    // A fixed owner-drawn combo box asks this while it is being created, before state.combo is
    // set, so the answer comes from the font and image list alone.
    case WM_MEASUREITEM:
        if (auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
            measure->itemHeight = static_cast<UINT>(ItemHeight(*w, state));
        return TRUE;
    case WM_DRAWITEM:
        if (auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))
            DrawEntry(*w, state, *draw);
        return TRUE;
    // The child is also tested for null, so that a menu command, whose lParam is 0, is not taken
    // for a notice from a child that does not exist.
    case WM_COMMAND:
        // The child's notices reach the parent as this control's own.
        if (reinterpret_cast<HWND>(lParam) == state.combo && state.combo)
            NotifyParent(*w, HIWORD(wParam));
        return 0;
    case CBEM_INSERTITEMA: return InsertItem(*w, state, reinterpret_cast<const COMBOBOXEXITEMA*>(lParam));
    // In the Win32 headers CBEM_DELETEITEM has the same number as CB_DELETESTRING, so a plain
    // delete arrives here too and removes the record along with the string.
    case CBEM_DELETEITEM: return DeleteItem(*w, state, static_cast<INT_PTR>(wParam));
    case CBEM_GETITEMA: return GetItem(*w, state, reinterpret_cast<COMBOBOXEXITEMA*>(lParam));
    case CBEM_SETITEMA: return SetItem(state, reinterpret_cast<const COMBOBOXEXITEMA*>(lParam));
    // The caller gets the earlier list back and remains responsible for it. Row heights depend on
    // the image size, so both steps of the refit follow.
    case CBEM_SETIMAGELIST: {
        HIMAGELIST old = state.images;
        state.images = reinterpret_cast<HIMAGELIST>(lParam);
        SetHeights(*w, state);
        ComboBoxExLayout(*w, state);
        return reinterpret_cast<LRESULT>(old);
    }
    case CBEM_GETIMAGELIST: return reinterpret_cast<LRESULT>(state.images);
    case CBEM_GETCOMBOCONTROL: return reinterpret_cast<LRESULT>(state.combo);
    case CBEM_GETEDITCONTROL: {
        if (!state.combo)
            return 0;
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        return GetComboBoxInfo(state.combo, &info) ? reinterpret_cast<LRESULT>(info.hwndItem) : 0;
    }
    case CBEM_SETEXSTYLE:
    case CBEM_SETEXTENDEDSTYLE: {
        const DWORD old = state.exStyle;
        // A zero wParam, or the older message, replaces all the bits. Otherwise just the masked
        // ones change: old 5, mask 3 and value 2 give (5 & ~3) | 2 = 6.
        const DWORD mask = message == CBEM_SETEXTENDEDSTYLE && wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        state.exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        if (state.combo)
            InvalidateRect(state.combo, nullptr, TRUE);
        return old;
    }
    case CBEM_GETEXTENDEDSTYLE: return state.exStyle;
    case CBEM_HASEDITCHANGED: return FALSE;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        // Plain texts become entries without an image.
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT;
        // The index passes through int so that a 32-bit -1 in wParam stays negative, and
        // InsertItem then appends.
        item.iItem = message == CB_ADDSTRING ? -1 : static_cast<INT_PTR>(static_cast<int>(wParam));
        item.pszText = reinterpret_cast<LPSTR>(lParam);
        return InsertItem(*w, state, &item);
    }
    // Entries are deleted one by one instead of resetting the child in one go, so that the parent
    // receives CBEN_DELETEITEM for them.
    case CB_RESETCONTENT:
        while (!state.items.empty() && Find(handle))
            DeleteItem(*w, state, static_cast<INT_PTR>(state.items.size()) - 1);
        return CB_OKAY;
    // Item data is the record's lParam, the same value that CBEIF_LPARAM reads and writes, and the
    // child is not consulted.
    case CB_GETITEMDATA:
        return ValidIndex(state, static_cast<int>(wParam)) ? state.items[wParam].lParam : CB_ERR;
    case CB_SETITEMDATA:
        if (!ValidIndex(state, static_cast<int>(wParam)))
            return CB_ERR;
        state.items[wParam].lParam = lParam;
        return TRUE;
    default:
        // The remaining combo box messages, such as those for the selection and the dropped state,
        // need no record and go to the child unchanged.
        if (message >= CB_GETEDITSEL && message <= CB_SETDROPPEDWIDTH)
            return ToCombo(state, message, wParam, lParam);
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
