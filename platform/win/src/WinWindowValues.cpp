/*
 * Reads and writes the data attached to a window: its indexed values, extra bytes, properties,
 * text and dialog item ids. The Long and LongPtr calls share GetWindowValue and SetWindowValue,
 * which take the width for extra bytes and whether pointer-sized slots may be used; offsets end in
 * AccessExtra, which checks the bounds. Text calls do not touch the stored string but send
 * messages, while StoreText and CopyWindowText work on it directly. Dialog item calls find the
 * child by id and then go the same way as the text calls.
 */
#include "win/WinWindowValues.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "WindowManager.h"
#include "win/WinError.h"
#include "win/WinText.h"

namespace win::detail {

// Cuts the text to leave room for the terminator, which the result does not count: "hello" with
// maxCount 4 stores "hel" and returns 3. Without room for even the terminator, the buffer is not
// touched.
int CopyTextTo(const std::string& text, LPSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    const int copied = std::min<int>(static_cast<int>(text.size()), maxCount - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return copied;
}

bool AccessExtra(std::vector<BYTE>& bytes, int offset, size_t size, void* read, const void* write)
{
    // The sign is tested first because a negative offset would turn into a huge number in the
    // cast. With 8 bytes, a 4-byte value fits at offset 4 but not at 5.
    if (offset < 0 || static_cast<size_t>(offset) + size > bytes.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    // Reading before writing lets one call fetch the old value and store the new one. The byte
    // copy also allows unaligned offsets.
    if (read)
        std::memcpy(read, bytes.data() + offset, size);
    if (write)
        std::memcpy(bytes.data() + offset, write, size);
    return true;
}

// Text of a window for DefWindowProcA.
void StoreText(Window& window, const char* text) { window.text = text ? text : ""; }

int CopyWindowText(Window& window, LPSTR buffer, int maxCount)
{
    return CopyTextTo(window.text, buffer, maxCount);
}

}  // namespace win::detail

using namespace win::detail;

namespace {

// A top-level window's new owner: the top-level window of the one given, never the window itself
// nor one it owns. Answers the old owner, or null with the reason when refused.
HWND ChangeOwner(Window& w, HWND owner)
{
    std::shared_ptr<Window> next;
    if (owner) {
        next = FindOrFail(owner);
        if (!next)
            return nullptr;
        // The desktop as owner means no owner, and a child window is replaced by the top-level
        // window that contains it.
        next = next->desktop ? nullptr : Find(TopLevelOf(*next)->handle);
    }
    // This check is what lets the owner walks elsewhere end, as SetOwner itself accepts whatever
    // it is given.
    if (next && (next.get() == &w || IsOwnedBy(*next, w.handle))) {
        SetLastError(ERROR_INVALID_PARAMETER);  // an owner cycle
        return nullptr;
    }
    const HWND old = w.owner;
    SetOwner(w, next ? next->handle : nullptr);
    // Owned windows stay above their owners.
    if (next && w.linked && next->linked && IsAbove(*next, w))
        PlaceInZOrder(w, HWND_TOP);
    return old;
}

// Answers the previous value, or 0 on failure, so a 0 alone does not tell a failure from an old
// value of 0.
LONG_PTR SetWindowValue(HWND handle, int index, LONG_PTR value, size_t extraSize, bool pointerForm)
{
    auto w = FindOrFail(handle);
    if (!w)
        return 0;
    switch (index) {
    case GWL_WNDPROC: {
        // The procedure, instance and parent slots hold pointers or handles, which a LONG cannot
        // carry on a 64-bit build, so only the pointer form may use them. A null procedure is
        // refused as well.
        if (!pointerForm || !value) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR old = reinterpret_cast<LONG_PTR>(w->procedure);
        w->procedure = reinterpret_cast<WNDPROC>(value);
        return old;
    }
    case GWL_HINSTANCE: {
        if (!pointerForm) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    }
    case GWL_HWNDPARENT: {
        if (!pointerForm) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        if (w->parent)  // the slot of a child window is its parent
            return reinterpret_cast<LONG_PTR>(SetParent(handle, reinterpret_cast<HWND>(value)));
        return reinterpret_cast<LONG_PTR>(ChangeOwner(*w, reinterpret_cast<HWND>(value)));
    }
    case GWL_ID: {
        LONG_PTR old = w->id;
        w->id = value;
        return old;
    }
    case GWL_USERDATA: {
        LONG_PTR old = w->userData;
        w->userData = value;
        return old;
    }
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
        // Has the layout of STYLESTRUCT, whose address the style messages carry. A
        // WM_STYLECHANGING handler can edit newStyle, and the edited value is the one stored.
        struct {
            DWORD oldStyle, newStyle;
        } change{field, static_cast<DWORD>(value)};
        Send(*w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        // The handler may have destroyed the window. The shared pointer w still keeps the object,
        // and so the field reference, alive up to this point.
        if (!Find(handle))
            return 0;
        // Read again after the message, in case the handler changed the style itself.
        const DWORD old = field;
        field = change.newStyle;
        Send(*w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        // Goes through LONG so that the top bit becomes the sign: a style of 0x80000000 is
        // answered as -2147483648 in both forms. GetWindowValue does the same.
        return static_cast<LONG>(old);
    }
    // Other indexes are byte offsets into the extra bytes; an unknown negative one is refused
    // there with ERROR_INVALID_INDEX.
    default: {
        if (extraSize == sizeof(LONG)) {
            LONG old = 0;
            LONG next = static_cast<LONG>(value);
            return AccessExtra(w->extra, index, sizeof(LONG), &old, &next) ? old : 0;
        }
        LONG_PTR old = 0;
        return AccessExtra(w->extra, index, sizeof(LONG_PTR), &old, &value) ? old : 0;
    }
    }
}

LONG_PTR GetWindowValue(HWND handle, int index, size_t extraSize, bool pointerForm)
{
    auto w = FindOrFail(handle);
    if (!w)
        return 0;
    switch (index) {
    case GWL_WNDPROC:
    case GWL_HINSTANCE:
    case GWL_HWNDPARENT:
        if (!pointerForm) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        if (index == GWL_WNDPROC)
            return reinterpret_cast<LONG_PTR>(w->procedure);
        if (index == GWL_HINSTANCE)
            return reinterpret_cast<LONG_PTR>(w->instance);
        // Goes by the parent pointer and not the style, so an owned window without WS_POPUP shows
        // its owner here although GetParent answers null.
        return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : w->owner);
    case GWL_ID: return w->id;
    case GWL_USERDATA: return w->userData;
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    default: {
        if (extraSize == sizeof(LONG)) {
            LONG value = 0;
            return AccessExtra(w->extra, index, sizeof(LONG), &value, nullptr) ? value : 0;
        }
        LONG_PTR value = 0;
        return AccessExtra(w->extra, index, sizeof(LONG_PTR), &value, nullptr) ? value : 0;
    }
    }
}

}  // namespace

LONG GetWindowLongA(HWND window, int index) { return static_cast<LONG>(GetWindowValue(window, index, sizeof(LONG), false)); }

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    return static_cast<LONG>(SetWindowValue(window, index, value, sizeof(LONG), false));
}

// Extra bytes are read a whole LONG_PTR at a time: on a 64-bit build, 8 extra bytes allow offset 0
// but not offset 4.
LONG_PTR GetWindowLongPtrA(HWND window, int index) { return GetWindowValue(window, index, sizeof(LONG_PTR), true); }

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    return SetWindowValue(window, index, value, sizeof(LONG_PTR), true);
}

// Reaches the extra bytes only, so the negative GWL indexes fail here and give 0.
WORD GetWindowWord(HWND window, int index)
{
    auto w = FindOrFail(window);
    WORD value = 0;
    if (w)
        AccessExtra(w->extra, index, sizeof value, &value, nullptr);
    return value;
}

WORD SetWindowWord(HWND window, int index, WORD value)
{
    auto w = FindOrFail(window);
    WORD old = 0;
    if (w)
        AccessExtra(w->extra, index, sizeof value, &old, &value);
    return old;
}

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data)
{
    auto w = FindOrFail(window);
    if (!w || !name)
        return FALSE;
    // A small integer in place of a pointer is an atom and must not be read as a string. Set, get
    // and remove build the key in the same way, or they would miss each other's entries.
    const std::string key = IS_INTRESOURCE(name) ? AtomName(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)))
                                                 : std::string(name);
    w->properties[win::FoldCase(key)] = data;
    return TRUE;
}

// A missing property and one stored as null look the same to the caller.
HANDLE GetPropA(HWND window, LPCSTR name)
{
    auto w = Find(window);
    if (!w || !name)
        return nullptr;
    const std::string key = IS_INTRESOURCE(name) ? AtomName(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)))
                                                 : std::string(name);
    auto it = w->properties.find(win::FoldCase(key));
    return it == w->properties.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND window, LPCSTR name)
{
    // Fetched before the erase, which drops the stored value.
    HANDLE data = GetPropA(window, name);
    if (auto w = Find(window); w && name) {
        const std::string key = IS_INTRESOURCE(name)
                                    ? AtomName(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)))
                                    : std::string(name);
        w->properties.erase(win::FoldCase(key));
    }
    return data;
}

int GetWindowTextA(HWND window, LPSTR text, int maxCount)
{
    // Emptied before any check, so the caller has a terminated string even when the window is not
    // found.
    if (text && maxCount > 0)
        text[0] = '\0';
    if (!FindOrFail(window) || !text || maxCount <= 0)
        return 0;
    return static_cast<int>(Send(window, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window)
{
    if (!FindOrFail(window))
        return 0;
    return static_cast<int>(Send(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    if (!FindOrFail(window))
        return FALSE;
    return Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

HWND GetDlgItem(HWND parent, int id)
{
    auto p = FindOrFail(parent);
    if (!p)
        return nullptr;
    // Looks at direct children only, from the top of the stacking order down, so among equal ids
    // the highest child wins.
    for (Window* child : p->children)
        if (static_cast<int>(child->id) == id)
            return child->handle;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

// Without WS_CHILD the answer is 0 whatever the id slot holds.
int GetDlgCtrlID(HWND window)
{
    auto w = FindOrFail(window);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

UINT GetDlgItemTextA(HWND parent, int id, LPSTR text, int maxCount)
{
    HWND item = GetDlgItem(parent, id);
    if (!item) {
        // GetWindowTextA is not reached without an item, so the buffer is emptied here instead.
        if (text && maxCount > 0)
            text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, text, maxCount));
}

BOOL SetDlgItemTextA(HWND parent, int id, LPCSTR text)
{
    HWND item = GetDlgItem(parent, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

// A missing item gives 0, which a handler may also answer; the last error set by GetDlgItem tells
// why the lookup failed.
LRESULT SendDlgItemMessageA(HWND parent, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(parent, id);
    return item ? Send(item, message, wParam, lParam) : 0;
}
