// The macro list of the window-macro editor: the subfolders and the window (or door) macros of one
// folder of the macro tree, each with a picture and a label, folders first. A folder's label and
// picture come from its description file (the folder's path with ".dir" appended: a bitmap file
// followed by the label text up to a "#"), a macro's picture from the ".bmp" of the same name; the
// library's own pictures stand in for those that are missing or damaged.
#pragma once

#include <cstdint>
#include <vector>

#include "hvdlg/core/HvDlgApi.h"
#include "mfc/CImageList.h"
#include "mfc/CListCtrl.h"
#include "mfc/CString.h"

class CBitmap;
struct NMHDR;

struct MakroListEintrag {
    CString pfad;  // full path (Windows syntax)
    CString text;  // label shown
    int32_t ordner = 0;  // 1 folder, 0 macro file
};

class HVDLG_API CMakroListCtrl : public CListCtrl {
public:
    CMakroListCtrl() = default;
    ~CMakroListCtrl() override;

    // ReadFolder, SortEntries, CreatePictures, InsertItems and SetIconView in that order.
    void FillList(const char* folder, int32_t iconView, int32_t doorMode);
    // The entries become the folder's subfolders and its macros of the mode: door macros in door
    // mode, window macros otherwise (".afm" before ".cfm"; the sort decides the order shown).
    void ReadFolder(const char* folder, int32_t doorMode);
    // label := the folder's name, or the description's text; 1 when the description file was read.
    int32_t ReadFolderDescription(const char* folder, CString& label);
    // Folders before macros, each group by label without regard to case.
    void SortEntries();
    // Both image lists made anew, one picture per entry at the entry's index.
    void CreatePictures();
    void LoadMakroPicture(const char* path, CBitmap& large, CBitmap& small);
    void LoadFolderPicture(const char* path, CBitmap& large, CBitmap& small);
    void InsertItems();
    void SetIconView(int32_t iconView);  // 1 large icons, 0 list

    // Of the entry under the selection mark: its path (0 when there is none) and its folder flag.
    int32_t GetSelectedPath(CString& path) const;
    int32_t IsSelectedFolder() const;
    // Puts the selection mark on the first item of exactly that text; 1 when there is one.
    int32_t SelectByText(const char* text);

    const std::vector<MakroListEintrag>& Eintraege() const { return m_eintraege; }

    static constexpr int kGrossesBild = 64;
    static constexpr int kKleinesBild = 24;

protected:
    afx_msg void OnCustomDraw(NMHDR* notice, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<MakroListEintrag> m_eintraege;
    CImageList m_grosseBilder;
    CImageList m_kleineBilder;
};
