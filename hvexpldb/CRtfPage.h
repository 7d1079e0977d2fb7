// The information page of an item: a description shown read-only, as rich text or plain text,
// from a file beside the item (its path with ".rtf", else ".txt") or from one of the two texts
// its database keeps.
#pragma once

#include <string>

#include "mfc/CPropertyPage.h"
#include "mfc/CRichEditCtrl.h"

struct ICatObjectReader;

class CRtfPage : public CPropertyPage {
    DECLARE_DYNAMIC(CRtfPage)
public:
    // File mode: the item's path.
    explicit CRtfPage(const std::string& itemPath);
    // Database mode: `kind` is 14 or 15, the text the reader (positioned on the item) delivers;
    // `format` SF_RTF or SF_TEXT.
    CRtfPage(ICatObjectReader* reader, long kind, int format);
    ~CRtfPage() override;

    // The information file of an item path and its format; false when there is none (the page is
    // then not shown).
    static bool FindInfoFile(const std::string& itemPath, std::string& infoPath, int& format);
    // Whether the reader's object has text `kind` (not empty), and its format: SF_RTF for a text
    // that opens as rich text, else SF_TEXT.
    static bool DatabaseTextFormat(ICatObjectReader* reader, long kind, int& format);

    BOOL OnInitDialog() override;

    // What the control was given: the text and whether it streamed in.
    std::string m_streamed;
    bool m_loaded = false;

private:
    bool StreamFile();
    bool StreamDatabaseText();
    void Stream(const std::string& bytes, int format);

    std::string m_itemPath;
    ICatObjectReader* m_reader = nullptr;
    long m_kind = 0;
    int m_format = 0;
    CRichEditCtrl m_text;
};
