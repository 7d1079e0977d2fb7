// The settings page of an object file: the article texts of chunk 1001 (maker, order number,
// price, description), and in the file's 256-byte header the name and the placement (on the
// floor, on the ceiling, or by default at a height of the object's bottom in centimetres).
#pragma once

#include <cstdint>
#include <string>

#include "hvexpldb/CSpinCalcEdit.h"
#include "mfc/CPropertyPage.h"
#include "mfc/CString.h"

struct ObjectFileRecord;

// The header fields the page reads and rewrites.
struct ObjectPlacement {
    static constexpr size_t kHeaderSize = 256;
    // The name and its NUL lie in bytes 121 to 219; the information block starts at 220.
    static constexpr size_t kLongestName = 98;
    static constexpr uint32_t kFixed = 0x08, kCeiling = 0x10, kFixedMark = 0x20;
    enum Choice { kFloor = 0, kOnCeiling = 1, kByDefault = 2 };

    uint32_t flags = 0;
    float height = 0;        // metres
    float centreHeight = 0;  // metres above the reference
    std::string name;

    // False unless the file holds a whole header.
    bool Read(const std::string& windowsPath);
    // Rewrites the header's fields in the file, which is replaced whole; false, with the file
    // unchanged, for a name that does not fit.
    bool Write(const std::string& windowsPath) const;
    Choice GetChoice() const;
    void SetChoice(Choice choice);
    // The bottom's height in centimetres, and back.
    double BottomCentimetres() const;
    void SetBottomCentimetres(double centimetres);
};

class CObjSettingsPage : public CPropertyPage {
    DECLARE_DYNAMIC(CObjSettingsPage)
public:
    static constexpr int kLongestName = static_cast<int>(ObjectPlacement::kLongestName);

    // The page shows `record` (the object's record as its item has just read it; read from the
    // file when none is given) and the file's header as they are when the page is made.
    CObjSettingsPage(const std::string& path, const ObjectFileRecord* record);

    BOOL OnInitDialog() override;
    // Writes back only the fields the person changed, into the file as it is then: what another
    // visit or another program wrote meanwhile in the other fields stays.
    void OnOK() override;

    CString m_texts[4];  // maker, order number, price, description
    CString m_name;
    int m_choice = ObjectPlacement::kByDefault;
    double m_bottom = 0;  // centimetres

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnTextChanged(UINT id);
    afx_msg void OnNameChanged();
    afx_msg void OnHeightChanged();
    afx_msg void OnChoice(UINT id);

private:
    void EnableHeight();
    // Marks a field edited and the page changed, so that the sheet offers to apply it.
    void MarkChanged(bool& field);
    bool AnyTextChanged() const;
    bool HeaderChanged() const { return m_nameChanged || m_heightChanged || m_choiceChanged; }
    // The refusal of the edits of a file that no longer reads as an object.
    void RefuseEdits() const;

    std::string m_path;
    ObjectPlacement m_placement;
    // What could be read when the page was made; fields of what could not are refused.
    bool m_textsRead = false;
    bool m_placementRead = false;
    bool m_initialised = false;
    bool m_textChanged[4] = {};
    bool m_nameChanged = false, m_heightChanged = false, m_choiceChanged = false;
    CSpinCalcEdit m_heightEdit;
    DECLARE_MESSAGE_MAP()
};
