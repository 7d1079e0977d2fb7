// The wizard's image strip: the project's thumbnails on the load pages, taking files dropped from
// a file manager. On the mosaic page it hides the shots that sit in image slots.
#pragma once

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
    // One reason the last stitch run gave for leaving photographs out: the shots it marks, and
    // every shot it is about (those, and for a copy the photograph it copies).
    struct LeftOut {
        std::vector<int> marked;
        std::vector<int> about;
    };
    // Marks the thumbnails of the shots the last stitch run left out, until the next run says
    // otherwise or the project is emptied; none takes the marks away. A reason goes with its marks
    // once a shot it is about leaves the project: what it said no longer holds.
    void SetLeftOut(std::vector<LeftOut> reasons);
    // Each shot its own reason.
    void SetLeftOut(const std::vector<int>& shots);
    bool IsLeftOut(int shotId) const;
    // The thumbnails, then a mark on each of those left out.
    void Paint(Ctv2DDraw* draw) override;
    void Notify(const CtvNotifier& notifier) override;

    bool HidesPlaced() const { return m_hidePlaced; }
    CstimDropTarget& GetDropTarget() { return m_dropTarget; }

private:
    CstimDropTarget m_dropTarget;
    bool m_hidePlaced;
    std::vector<LeftOut> m_leftOut;
};
