// The preview page of an item: the host draws the item into the place of the page's frame, from
// a rendering object the item builds, from the item's file, or, for database entries, through
// the host record's preview function. The host's preview goes when the page goes.
#pragma once

#include "mfc/CPropertyPage.h"

#include <string>

#include "HvRender/HvRender.h"
#include "hvexpldb/HvExplDB.h"

class CDBManager;
class CExplItem;
struct lmobjtyp;

// The texture of a database entry with its stored size in centimetres (0 when none), freed with
// lmDelTex; null when the texture has no pixels or they do not read or decode.
lmtextyp* ReadDatabaseTexture(CDBManager& manager, const DBItemId& item, LONG* widthCm = nullptr, LONG* heightCm = nullptr);
// Writes the picture of a database texture into a bitmap file (a Windows path); false when the
// texture has no pixels or they do not read or decode.
bool WriteDatabaseTexture(const DBItemId& item, const std::string& path);

class COpenPage : public CPropertyPage {
    DECLARE_DYNAMIC(COpenPage)
public:
    COpenPage(CExplItem* item, int show, UINT helpId);
    ~COpenPage() override;

    BOOL OnInitDialog() override;
    UINT HelpId() const { return m_helpId; }
    // The help context of the item's kind (0x20000 + the help command), 0 for kinds without one.
    static DWORD HelpContext(int kind);

protected:
    afx_msg void OnDestroy();
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

private:
    void ClosePreview();
    // The host shows a database texture from a file it reads at once; the file goes right after.
    void ShowDatabaseTexture(const DBItemId& item, const CRect& area);

    CExplItem* m_item;
    int m_show;
    UINT m_helpId;
    lmobjtyp* m_object = nullptr;
    bool m_closed = true;
    DECLARE_MESSAGE_MAP()
};
