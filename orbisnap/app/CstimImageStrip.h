// The wizard's image strip: the project's thumbnails on the load pages, taking files dropped from
// a file manager. On the mosaic page it hides the shots that sit in image slots.
#pragma once

#include "CstimDropTarget.h"
#include "widgets/CtvImageStripView.h"

class CstimImageStrip : public CtvImageStripView {
public:
    // Captions are off and the strip re-flows itself. With natural size every thumbnail keeps its
    // own width; without, thumbnails are centred in square cells.
    CstimImageStrip(bool hidePlaced, bool naturalSize);
    ~CstimImageStrip() override;

    bool ShowsShot(int shotId) override;
    // The document's kernel; null without a document.
    CtvKernel* GetKernel() override;
    CtvPreferencesKernel* GetPreferencesKernel() override;
    // The document's tool controller while there is a document; the strip itself otherwise.
    CtvTool* GetTool() override;
    // The window exists: it takes drops from now on.
    void OnAfterInit() override;
    // Shows again what a change of the slots hid or gave back.
    void RefreshPlaced();

    bool HidesPlaced() const { return m_hidePlaced; }
    CstimDropTarget& GetDropTarget() { return m_dropTarget; }

private:
    CstimDropTarget m_dropTarget;
    bool m_hidePlaced;
};
