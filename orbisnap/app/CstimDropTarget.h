// The drop target of the wizard's image strip: files dropped from a file manager become shots of
// the project; a dropped folder gives the files directly inside it.
#pragma once

#include <vector>

#include "core/CtvString.h"
#include "mfc/COleDropTarget.h"

struct IDropTargetHelper;

class CstimDropTarget : public COleDropTarget {
public:
    // Asks the shell for its drag-image helper; without one drags go on without the picture.
    CstimDropTarget();
    ~CstimDropTarget() override;

    // A copy when at least one dropped name can be read; nothing for data without files.
    DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave(CWnd* window) override;
    // Loads the files found, in the order dropped (a folder's in the finder's order, not sorted);
    // FALSE when nothing was found or there is no document.
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    bool HasDragImage() const { return m_hasDragImage; }
    DROPEFFECT GetEffect() const { return m_effect; }
    // The files a drop of these names loads: a file as named, a folder's files one level deep,
    // names that cannot be found left out.
    static std::vector<CtvString> CollectFiles(const std::vector<CtvString>& droppedNames);

private:
    IDropTargetHelper* m_dragImage = nullptr;  // a reference held, or null
    bool m_hasDragImage = false;
    DROPEFFECT m_effect = DROPEFFECT_NONE;
};
