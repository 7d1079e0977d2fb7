/*
 * Shows an item's description in a read-only rich-text control. A page is made either from an item
 * path or from a reader, and the presence of a reader decides in OnInitDialog which source is
 * loaded. Both ways end in Stream, which feeds the bytes to the control through the ReadSource
 * callback. The static finders tell beforehand whether there is a text and in which format; the
 * file way asks again on loading, while the database way relies on the format given to the
 * constructor.
 */
#include "hvexpldb/CRtfPage.h"

#include <cstring>

#include "dao/ICatObjectReader.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "hvexpldb/HvExplDBResources.h"
#include "win/WinFile.h"
#include "win/WinPath.h"
#include "win/WinRichEdit.h"
#include "win/WinText.h"

namespace {

// ReadChunk is given no buffer size, so this must be at least the longest chunk the reader
// delivers.
constexpr LONG kChunkSize = 4096;

struct StreamSource {
    const std::string* bytes;
    size_t at;
};

DWORD ReadSource(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given)
{
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    // After the last byte this gives 0, and a count of 0 tells the control that the text has
    // ended.
    const size_t count = std::min(static_cast<size_t>(wanted > 0 ? wanted : 0), source->bytes->size() - source->at);
    std::memcpy(buffer, source->bytes->data() + source->at, count);
    source->at += count;
    *given = static_cast<LONG>(count);
    return 0;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

IMPLEMENT_DYNAMIC(CRtfPage, CPropertyPage)

// The template's rich-text control needs its window class before the page is made.
CRtfPage::CRtfPage(const std::string& itemPath) : CPropertyPage(IDD_ITEM_INFORMATION), m_itemPath(itemPath)
{
    AfxInitRichEdit();
}

CRtfPage::CRtfPage(ICatObjectReader* reader, long kind, int format)
    : CPropertyPage(IDD_ITEM_INFORMATION), m_reader(reader), m_kind(kind), m_format(format)
{
    AfxInitRichEdit();
    if (m_reader)
        m_reader->AddRef();
}

CRtfPage::~CRtfPage()
{
    if (m_reader)
        m_reader->Release();
}

bool CRtfPage::FindInfoFile(const std::string& itemPath, std::string& infoPath, int& format)
{
    // Four characters of extension are replaced, so at least one must stand before them: "a.xyz"
    // looks for "a.rtf", then "a.txt".
    if (itemPath.size() < 5)
        return false;
    const std::string stem = itemPath.substr(0, itemPath.size() - 4);
    if (Exists(stem + ".rtf")) {
        infoPath = stem + ".rtf";
        format = static_cast<int>(SF_RTF);
        return true;
    }
    if (Exists(stem + ".txt")) {
        infoPath = stem + ".txt";
        format = static_cast<int>(SF_TEXT);
        return true;
    }
    return false;
}

bool CRtfPage::DatabaseTextFormat(ICatObjectReader* reader, long kind, int& format)
{
    LONG size = 0;
    if (!reader || reader->SelectBlock(kind, -1, &size) != S_OK || size <= 0)
        return false;
    char start[kChunkSize];
    LONG read = 0;
    const bool readable = SUCCEEDED(reader->ReadChunk(start, &read)) && read > 0;
    // Closes the block before the result is looked at, so a failed read does not leave it open.
    reader->EndBlock();
    if (!readable)
        return false;
    static const char kRichTextMark[] = "{\\rtf";
    // Only the first chunk is examined; one shorter than the five-character mark counts as plain
    // text.
    const bool rich = read >= static_cast<LONG>(sizeof kRichTextMark - 1) &&
                      std::memcmp(start, kRichTextMark, sizeof kRichTextMark - 1) == 0;
    format = static_cast<int>(rich ? SF_RTF : SF_TEXT);
    return true;
}

BOOL CRtfPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_text.SubclassDlgItem(IDC_ITEM_INFORMATION_TEXT, this);
    m_text.SetReadOnly(TRUE);
    m_loaded = m_reader ? StreamDatabaseText() : StreamFile();
    return TRUE;
}

bool CRtfPage::StreamFile()
{
    std::string infoPath, bytes;
    int format = 0;
    if (!FindInfoFile(m_itemPath, infoPath, format) || !ReadWholeFile(infoPath, bytes))
        return false;
    Stream(bytes, format);
    return true;
}

bool CRtfPage::StreamDatabaseText()
{
    LONG size = 0;
    if (m_reader->SelectBlock(m_kind, -1, &size) != S_OK)
        return false;
    std::string bytes;
    char chunk[kChunkSize];
    LONG read = 0;
    while (SUCCEEDED(m_reader->ReadChunk(chunk, &read)) && read > 0)
        bytes.append(chunk, static_cast<size_t>(read));
    m_reader->EndBlock();
    // The engine's texts are UTF-8; the control reads text as a Windows program stored it.
    Stream(win::Utf8ToWindows1252(bytes), m_format);
    return true;
}

void CRtfPage::Stream(const std::string& bytes, int format)
{
    m_streamed = bytes;
    // A local source is enough because StreamIn makes its callbacks before it returns.
    StreamSource source{&bytes, 0};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = ReadSource;
    m_text.StreamIn(format, stream);
}
