// The "Projektinfo" page of projects: the file, its creation and change dates and the project,
// architect and building-owner data, with the two settings (icon previews and which project view
// comes first). The scene page (WdsPropSheet) shares the settings and their apply.
#pragma once

#include <string>
#include <vector>

#include "hvshlext/CShellPropSheetPage.h"
#include "hvshlext/HvShlExtInfo.h"

class HvpPropSheet : public CShellPropSheetPage {
public:
    HvpPropSheet() : HvpPropSheet(210, 232, kHvProjectPicture1 | kHvProjectPicture2 | kHvProjectText | kHvProjectData) {}
    ~HvpPropSheet() override;

    // The list lines of a project's data: for each group with a name, address or information
    // line, its heading, its labelled lines and its remark split at line feeds.
    static std::vector<std::string> ProjectLines(const HvProjectInfo& project);

protected:
    HvpPropSheet(UINT dialog, UINT icon, uint32_t items);

    void SetUp() override;
    void Apply() override;
    bool Command(int id) override;
    // Shows the record once the first file is read into it.
    virtual void ShowProject();

    HvProjectInfo m_project{};

private:
    void PreviewsClicked();
    void ViewClicked(int radio);
    void TellSheetOfFlags() const { TellSheet(m_previewsChanged || m_designChanged); }

    bool m_previewsChanged = false;  // box 204 differs from its state at set-up or last apply
    bool m_designChanged = false;    // so do the view radios
    int m_currentView = 0;
};
