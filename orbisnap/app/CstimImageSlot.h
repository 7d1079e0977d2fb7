// One cell of the mosaic page's three-by-three grid: it shows the shot placed in it, outlined while
// that shot is selected, and empties itself when its shot leaves the project.
#pragma once

#include <memory>

#include "core/CtvSubscriber.h"
#include "widgets/CtvImage2DView.h"

class CstimPageLoad;
class CtvImage;
class CtvShot;

// A shot is in at most one slot while the select tool moves it; its in-slot flag says so to the
// strip, which hides it on the mosaic page.
class CstimImageSlot : public CtvImage2DView, public CtvSubscriber {
public:
    static constexpr int kHighlightWidth = 2;

    CstimImageSlot(CstimPageLoad* page, int column, int row);
    ~CstimImageSlot() override;

    // Shows the shot: a copy of its strip thumbnail, else a preview the kernel makes at the slot's
    // size. The shot selection is cleared. An id the project does not have empties the slot.
    void SetShot(int shotId);
    void ClearSlot();
    CtvShot* GetShot() const { return m_shot; }
    int GetShotId() const { return m_shotId; }
    int GetColumn() const { return m_column; }
    int GetRow() const { return m_row; }

    void PrepareDraw() override;
    void Paint(Ctv2DDraw* draw) override;
    void Draw(Ctv2DDraw* draw) override { Paint(draw); }
    // The document's tool controller while there is a document; the slot itself otherwise.
    CtvTool* GetTool() override;
    void Notify(const CtvNotifier& notifier) override;

private:
    // Hands the page what changed: the strip shows or hides the shot, the buttons follow.
    void TellPage();

    CstimPageLoad* m_page;
    int m_column;
    int m_row;
    CtvShot* m_shot = nullptr;  // of the project, not owned
    int m_shotId = 0;
    std::unique_ptr<CtvImage> m_image;
};
