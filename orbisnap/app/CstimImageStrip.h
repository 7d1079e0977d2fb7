// The wizard's image strip: the project's thumbnails on the load pages, taking files dropped from
// a file manager. On the mosaic page it hides the shots that sit in image slots.
#pragma once

#include <set>
#include <vector>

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
    // Marks the thumbnails of the shots the last stitch run left out, until the next run says
    // otherwise or the project is emptied; none takes the marks away.
    void SetLeftOut(const std::vector<int>& shots);
    bool IsLeftOut(int shotId) const { return m_leftOut.contains(shotId); }
    // The thumbnails, then a mark on each of those left out.
    void Paint(Ctv2DDraw* draw) override;
    void Notify(const CtvNotifier& notifier) override;

    bool HidesPlaced() const { return m_hidePlaced; }
    CstimDropTarget& GetDropTarget() { return m_dropTarget; }

private:
    CstimDropTarget m_dropTarget;
    bool m_hidePlaced;
    std::set<int> m_leftOut;  // shot ids
};
