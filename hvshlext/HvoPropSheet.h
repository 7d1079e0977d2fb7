// The "Objektinfo" page of 3D objects: the object itself in the outside 3D viewer, its name,
// thumbnail, extents and counts, and the icon-previews setting.
#pragma once

#include "com/Unknown.h"
#include "hvshlext/CShellPropSheetPage.h"
#include "hvshlext/HvShlExtInfo.h"

// The outside viewer control and the interface the page drives it through, by method places
// (QueryInterface is place 0).
constexpr char kViewerProgId[] = "Q3DPlayer.3DView.1";
constexpr IID IID_Q3DViewer{0x4713D5F2, 0xE7CC, 0x49B1, {0x80, 0xE9, 0x92, 0x07, 0xCC, 0x3B, 0x4F, 0x72}};

class HvoPropSheet final : public CShellPropSheetPage {
public:
    HvoPropSheet();
    ~HvoPropSheet() override;

protected:
    void SetUp() override;
    void Apply() override;
    bool Command(int id) override;

private:
    // Hosts the viewer in the place of the frame 220 and shows the file in it; the frame stays
    // when there is no viewer.
    void StartViewer();
    void ShowObject();
    // Says in the name's place that the file could not be read, and shows no sizes, counts or
    // picture.
    void ShowUnreadable();

    HvObjectInfo m_object{};
    IUnknown* m_viewer = nullptr;  // the viewer's interface, kept while the page object lives
    bool m_previewsChanged = false;
};
