/*
 * Packs item-less dialog templates into memory and forwards each announced common dialog to a
 * single shared observer, which hears only of dialogs announced after it is set.
 */
#include "CommonDialogs.h"

#include <cstring>

#include "win/WinMemory.h"
#include "win/WinText.h"

namespace win::detail {

namespace {

struct Observer {
    CommonDialogObserver observer = nullptr;
    void* context = nullptr;
};

Observer& TheObserver()
{
    static Observer observer;
    return observer;
}

}  // namespace

EmptyDialogTemplate::EmptyDialogTemplate(DWORD style, short cx, short cy, const std::string& title)
{
    std::vector<WORD> words;
    words.push_back(static_cast<WORD>(style & 0xFFFF));
    // Low word first, as a little-endian DWORD lies in memory: 0x80C80000 becomes 0x0000, 0x80C8.
    words.push_back(static_cast<WORD>(style >> 16));
    words.push_back(0);  // extended style
    words.push_back(0);
    words.push_back(0);  // no items
    words.push_back(0);  // x, y
    words.push_back(0);
    words.push_back(static_cast<WORD>(cx));
    words.push_back(static_cast<WORD>(cy));
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    for (char16_t c : Utf8ToUtf16(title))
        words.push_back(static_cast<WORD>(c));
    words.push_back(0);
    // Eleven fixed words, the title and its terminator: "Print" gives 17, padded to 18.
    if (words.size() % 2)
        words.push_back(0);  // padding to a whole double word
    // GMEM_FIXED makes the handle the address itself, so no GlobalLock is needed; on failure Get()
    // returns null.
    m_block = GlobalAlloc(GMEM_FIXED, words.size() * sizeof(WORD));
    if (m_block)
        std::memcpy(m_block, words.data(), words.size() * sizeof(WORD));
}

EmptyDialogTemplate::~EmptyDialogTemplate()
{
    if (m_block)
        GlobalFree(m_block);
}

void AnnounceCommonDialog(HWND dialog, const CommonDialogRecord& record)
{
    if (TheObserver().observer)
        TheObserver().observer(dialog, record, TheObserver().context);
}

}  // namespace win::detail

namespace win {

void SetCommonDialogObserver(CommonDialogObserver observer, void* context)
{
    // Replaces callback and context together; a null observer silences announcements.
    detail::TheObserver() = detail::Observer{observer, context};
}

}  // namespace win
