// The clipboard, and dropped-file lists.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "WindowManager.h"
#include "win/FileDrag.h"
#include "win/WinClipboard.h"
#include "win/WinError.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"
#include "win/WinMessage.h"
#include "win/WinPath.h"
#include "win/WinText.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"

namespace {

// One clipboard serves the whole process. `formats` and `order` hold the same format numbers, so
// whatever adds to one must add to the other. `openedBy` lasts from open to close, while `owner`
// is the window that last emptied the clipboard and it stays after closing.
struct Clipboard {
    HANDLE foreignText = nullptr;  // the last text read from another program's clipboard
    bool open = false;
    // May be null while the clipboard is open, which is why `open` is a flag of its own.
    HWND openedBy = nullptr;
    HWND owner = nullptr;
    std::map<UINT, HANDLE> formats;  // null: to be rendered by the owner
    std::vector<UINT> order;  // formats in the order they were set
};

Clipboard& TheClipboard()
{
    static Clipboard clipboard;
    return clipboard;
}

// Returns an unlocked movable block that the caller must free or hand on, or null when memory runs
// out. Text callers pass the length plus one, so that the terminating zero is copied too.
HANDLE CopyToBlock(const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

// The length is bounded by the block's size, as another part of the program may have set a block
// without a terminating zero. A block that cannot be locked gives an empty text.
std::string BlockText(HANDLE block)
{
    const auto* text = static_cast<const char*>(GlobalLock(block));
    const size_t size = GlobalSize(block);
    std::string s = text ? std::string(text, strnlen(text, size)) : std::string();
    GlobalUnlock(block);
    return s;
}

// Stops at the first zero unit or the end of the block; halving the size drops an odd last byte,
// so a block of 7 bytes is read as at most 3 units.
std::u16string BlockWideText(HANDLE block)
{
    const auto* text = static_cast<const char16_t*>(GlobalLock(block));
    const size_t units = GlobalSize(block) / 2;
    std::u16string s;
    for (size_t i = 0; text && i < units && text[i]; ++i)
        s.push_back(text[i]);
    GlobalUnlock(block);
    return s;
}

// Entries still waiting to be rendered are null and have nothing to free. The owner is left alone;
// the callers set it afterwards.
void FreeAll(Clipboard& c)
{
    for (auto& [format, data] : c.formats)
        if (data)
            GlobalFree(data);
    c.formats.clear();
    c.order.clear();
}

}  // namespace

BOOL OpenClipboard(HWND owner)
{
    Clipboard& c = TheClipboard();
    if (owner && !win::detail::FindOrFail(owner))
        return FALSE;
    // The window that has it open may open it again, but openings are not counted: a single
    // CloseClipboard ends them all.
    if (c.open && c.openedBy != owner) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.open = true;
    c.openedBy = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    Clipboard& c = TheClipboard();
    if (!c.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    // Only the right to use the clipboard ends here; the data and its owner remain for the next
    // opener.
    c.open = false;
    c.openedBy = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clipboard& c = TheClipboard();
    if (!c.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    // The former owner is told while its data still exists, and only if it is another window that
    // still lives. A window emptying its own clipboard gets no message.
    if (c.owner && c.owner != c.openedBy && IsWindow(c.owner))
        SendMessageA(c.owner, WM_DESTROYCLIPBOARD, 0, 0);
    FreeAll(c);
    // Ownership comes from emptying, not from opening. After OpenClipboard(nullptr) the owner
    // becomes null, and then no window can be asked to render a format later.
    c.owner = c.openedBy;
    return TRUE;
}

// On success the block belongs to the clipboard, and the caller must not free it. Null data
// promises the format: GetClipboardData asks the owner for it when it is first wanted.
HANDLE SetClipboardData(UINT format, HANDLE data)
{
    Clipboard& c = TheClipboard();
    if (!c.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    // A size of 0 means the handle is no usable global block; bitmaps and palettes are GDI
    // handles, so the size says nothing about them.
    if (format == 0 || (data && !GlobalSize(data) && format != CF_BITMAP && format != CF_PALETTE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto it = c.formats.find(format);
    if (it != c.formats.end()) {
        // Setting the same handle again must not free it, or the entry would point to a freed
        // block.
        if (it->second && it->second != data)
            GlobalFree(it->second);
    } else {
        // Only a new format is appended; one that is set again keeps its place in the enumeration.
        c.order.push_back(format);
    }
    c.formats[format] = data;
    if (format == CF_TEXT || format == CF_UNICODETEXT || format == CF_OEMTEXT)
        if (auto* display = win::detail::Manager().display)
            display->ClipboardTextSet();
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    Clipboard& c = TheClipboard();
    if (!c.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    auto it = c.formats.find(format);
    if (it != c.formats.end()) {
        // SendMessageA returns after the owner has handled the message, and the owner answers by
        // calling SetClipboardData, which fills the null entry. The clipboard is still open at
        // this point, as that call requires.
        if (!it->second && c.owner && IsWindow(c.owner))
            SendMessageA(c.owner, WM_RENDERFORMAT, format, 0);  // delayed rendering
        // The owner's code ran in between and may have changed the map, so the old iterator cannot
        // be relied on.
        it = c.formats.find(format);
        return it == c.formats.end() ? nullptr : it->second;
    }
    // Text in the other encoding is made on request.
    if (format == CF_UNICODETEXT || format == CF_TEXT || format == CF_OEMTEXT) {
        // The first other text format that has data is the source; one still to be rendered is
        // skipped. CF_TEXT and CF_OEMTEXT are both taken as UTF-8, so between them the bytes are
        // just copied.
        for (UINT other : {CF_TEXT, CF_UNICODETEXT, CF_OEMTEXT}) {
            auto source = c.formats.find(other);
            if (other == format || source == c.formats.end() || !source->second)
                continue;
            HANDLE made = nullptr;
            if (format == CF_UNICODETEXT) {
                const std::u16string wide = win::Utf8ToUtf16(BlockText(source->second));
                made = CopyToBlock(wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
            } else if (other == CF_UNICODETEXT) {
                const std::string utf8 = win::Utf16ToUtf8(BlockWideText(source->second));
                made = CopyToBlock(utf8.c_str(), utf8.size() + 1);
            } else {
                const std::string text = BlockText(source->second);
                made = CopyToBlock(text.c_str(), text.size() + 1);
            }
            if (made) {
                // The converted block is kept like one the program set: later requests return the
                // same handle, and FreeAll frees it. The format was not in the map, so it cannot
                // appear twice in `order`.
                c.formats[format] = made;
                c.order.push_back(format);
            }
            return made;
        }
    }
    // The program holds no text: on a display, another program's clipboard may.
    auto* display = win::detail::Manager().display;
    std::string utf8;
    if ((format == CF_UNICODETEXT || format == CF_TEXT || format == CF_OEMTEXT) && display &&
        display->ReadClipboardText(utf8)) {
        // The block handed out before is freed here, so a handle to foreign text is good only
        // until the next such read. It is kept out of `formats`, so that a later request reads the
        // display again instead of finding an old text.
        if (c.foreignText)
            GlobalFree(c.foreignText);
        if (format == CF_UNICODETEXT) {
            const std::u16string wide = win::Utf8ToUtf16(utf8);
            c.foreignText = CopyToBlock(wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
        } else {
            c.foreignText = CopyToBlock(utf8.c_str(), utf8.size() + 1);
        }
        return c.foreignText;
    }
    return nullptr;
}

// Works without opening the clipboard. A format that is promised but not yet rendered counts as
// available, and one text format makes the other two available, in line with the conversions of
// GetClipboardData.
BOOL IsClipboardFormatAvailable(UINT format)
{
    const Clipboard& c = TheClipboard();
    if (c.formats.count(format))
        return TRUE;
    const bool text = c.formats.count(CF_TEXT) || c.formats.count(CF_UNICODETEXT) || c.formats.count(CF_OEMTEXT);
    const bool textFormat = format == CF_TEXT || format == CF_UNICODETEXT || format == CF_OEMTEXT;
    if (textFormat && !text) {
        std::string utf8;
        auto* display = win::detail::Manager().display;
        return display && display->ReadClipboardText(utf8) ? TRUE : FALSE;
    }
    return text && textFormat ? TRUE : FALSE;
}

int CountClipboardFormats() { return static_cast<int>(TheClipboard().formats.size()); }

UINT EnumClipboardFormats(UINT format)
{
    const Clipboard& c = TheClipboard();
    if (!c.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    // Clears the error, so that a caller who gets 0 can tell the end of the list from a clipboard
    // that is not open.
    SetLastError(ERROR_SUCCESS);
    if (format == 0)
        return c.order.empty() ? 0 : c.order.front();
    // With formats 13, 1 and 7 set in that order, passing 0 gives 13, 13 gives 1, 1 gives 7, and 7
    // gives 0. An unknown format also gives 0.
    auto it = std::find(c.order.begin(), c.order.end(), format);
    return it == c.order.end() || it + 1 == c.order.end() ? 0 : *(it + 1);
}

UINT RegisterClipboardFormatA(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Registered formats are atoms, so GetClipboardFormatNameA can find the name again from the
    // number alone.
    return win::detail::AddAtom(name);
}

int GetClipboardFormatNameA(UINT format, LPSTR name, int maxCount)
{
    // Numbers below 0xC000 are not registered names, so the predefined formats give 0.
    if (!name || maxCount <= 0 || format < 0xC000)
        return 0;
    const std::string n = win::detail::AtomName(static_cast<ATOM>(format));
    // One byte is kept for the zero: with maxCount 5, "Rich Text" becomes "Rich" and 4 is
    // returned.
    const int copied = std::min(static_cast<int>(n.size()), maxCount - 1);
    std::memcpy(name, n.data(), copied);
    name[copied] = '\0';
    return copied;
}

// A window destroyed since it took the clipboard is reported as no owner.
HWND GetClipboardOwner() { return IsWindow(TheClipboard().owner) ? TheClipboard().owner : nullptr; }

HWND GetOpenClipboardWindow() { return TheClipboard().open ? TheClipboard().openedBy : nullptr; }

// ---- dropped files: an HDROP is a global block holding a DROPFILES record and the names ----

namespace {

constexpr size_t kDropFilesSize = 20;  // pFiles, pt.x, pt.y, fNC, fWide

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept)
{
    auto w = win::detail::FindOrFail(window);
    if (!w)
        return;
    w->acceptsFiles = accept != FALSE;
    if (accept)
        w->exStyle |= WS_EX_ACCEPTFILES;
    else
        w->exStyle &= ~WS_EX_ACCEPTFILES;
}

namespace {

// The names of an HDROP block: narrow names, or UTF-16 ones when its fWide flag is set, each ended
// by a zero, the list by an empty name. A list that runs off the block ends there; an offset that
// points into the header or past the block gives no names.
std::vector<std::string> ReadDropNames(HDROP drop)
{
    std::vector<std::string> names;
    const size_t blockSize = GlobalSize(drop);
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(drop));
    if (!bytes)
        return names;
    if (blockSize >= kDropFilesSize) {
        uint32_t offset = 0;
        uint32_t wide = 0;
        std::memcpy(&offset, bytes, 4);
        std::memcpy(&wide, bytes + 16, 4);
        // Moving the offset to the end of the block makes both loops below stop at once.
        if (offset < kDropFilesSize)
            offset = static_cast<uint32_t>(blockSize);
        if (!wide) {
            // With the names "a" and "bc" at offset 20, the reads start at 20 and 22, and the zero
            // byte at 25 ends the list.
            for (size_t at = offset; at < blockSize && bytes[at];) {
                const size_t length = strnlen(reinterpret_cast<const char*>(bytes + at), blockSize - at);
                names.emplace_back(reinterpret_cast<const char*>(bytes + at), length);
                at += length + 1;
            }
        } else {
            std::u16string name;
            for (size_t at = offset; at + 1 < blockSize; at += 2) {
                // Units are put together from bytes, low byte first, so the offset need not be
                // even.
                const char16_t unit = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
                if (unit) {
                    name.push_back(unit);
                    continue;
                }
                if (name.empty())
                    break;
                names.push_back(win::Utf16ToUtf8(name));
                name.clear();
            }
            // Keeps a last name that the end of the block cut off before its zero.
            if (!name.empty())
                names.push_back(win::Utf16ToUtf8(name));
        }
    }
    GlobalUnlock(drop);
    return names;
}

}  // namespace

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size)
{
    const std::vector<std::string> names = ReadDropNames(drop);
    if (index == 0xFFFFFFFF)
        return static_cast<UINT>(names.size());
    if (index >= names.size())
        return 0;
    const std::string& name = names[index];
    // Without a buffer the answer is the length without the zero, so a caller must allocate one
    // byte more.
    if (!file)
        return static_cast<UINT>(name.size());
    if (size == 0)
        return 0;
    // A name longer than the buffer is cut at a whole character.
    const UINT copied = static_cast<UINT>(win::Utf8CutLength(name, size - 1));
    std::memcpy(file, name.data(), copied);
    file[copied] = '\0';
    return copied;
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point)
{
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(drop));
    if (!bytes || !point || GlobalSize(drop) < kDropFilesSize) {
        if (bytes)
            GlobalUnlock(drop);
        return FALSE;
    }
    // The three values are pt.x, pt.y and fNC, which follow the 4 bytes of pFiles.
    int32_t values[3];
    std::memcpy(values, bytes + 4, sizeof values);
    GlobalUnlock(drop);
    *point = POINT{values[0], values[1]};
    return values[2] ? FALSE : TRUE;  // FALSE when dropped on the frame
}

void DragFinish(HDROP drop) { GlobalFree(drop); }

namespace win {

// The caller owns the block until a receiver frees it with DragFinish. Names are written as narrow
// text, with fWide 0.
HDROP MakeDropFiles(const std::vector<std::string>& windowsPaths, POINT clientPoint)
{
    std::string names;
    for (const std::string& path : windowsPaths) {
        if (path.empty())
            continue;  // an empty name would end the list
        names += path;
        names.push_back('\0');
    }
    // The second zero ends the list: the single path "C:\a" takes 4 + 1 + 1 bytes, and the block
    // 26. With no paths the block still holds this zero and reads back as an empty list.
    names.push_back('\0');
    const size_t size = kDropFilesSize + names.size();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        return nullptr;
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    const int32_t header[5] = {static_cast<int32_t>(kDropFilesSize), clientPoint.x, clientPoint.y, 0, 0};
    std::memcpy(bytes, header, sizeof header);
    std::memcpy(bytes + kDropFilesSize, names.data(), names.size());
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

}  // namespace win

namespace win::detail {

// Gives up the program's own content. The owner is told before the data is freed, and with
// `formats` empty the next text request goes to the display.
void ClipboardTakenByDisplay()
{
    Clipboard& c = TheClipboard();
    if (c.owner && IsWindow(c.owner))
        SendMessageA(c.owner, WM_DESTROYCLIPBOARD, 0, 0);
    FreeAll(c);
    c.owner = nullptr;
}

bool ClipboardText(std::string& utf8)
{
    Clipboard& c = TheClipboard();
    if (auto it = c.formats.find(CF_TEXT); it != c.formats.end() && it->second) {
        utf8 = BlockText(it->second);
        return true;
    }
    if (auto it = c.formats.find(CF_UNICODETEXT); it != c.formats.end() && it->second) {
        utf8 = win::Utf16ToUtf8(BlockWideText(it->second));
        return true;
    }
    return false;
}

}  // namespace win::detail
