// The wizard's tool of the image strip and the mosaic slots: thumbnails are selected in the strip
// and dragged into slots, a slot's picture is dragged into another slot or back onto the strip.
#pragma once

#include "widgets/CtvImageStripToolSelect.h"

class CstimImageSlot;

// A strip selection tool with multiple selection, whose moves the load pages allow or not. The
// placing happens at the release, by the view under the pointer: a slot takes the first selected
// shot (a slot it came from is emptied), a strip thumbnail takes a slot's shot back.
class CstimToolSelect : public CtvImageStripToolSelect {
public:
    static constexpr int kDropCursorId = 10021;  // cursor resources of the program
    static constexpr int kNoDropCursorId = 804;

    CstimToolSelect();

    // Events in an image strip or an image slot.
    bool MatchEvent(CtvToolEvent& event) override;
    int GetCursor(CtvToolEvent& event) override;
    void OnButtonDown(CtvToolEvent& event) override;
    void OnDrag(CtvToolEvent& event) override;
    void OnButtonUp(CtvToolEvent& event) override;
    // The document's kernel; null without a document.
    CtvKernel* GetKernel() override;

    // A drag has moved since the last press.
    bool IsDraggingShot() const { return m_dragging; }

private:
    // Whether the pointer of the event is over a thumbnail of the strip under it.
    static bool HitsStripThumbnail(CtvToolEvent& event);
    static CstimImageSlot* SlotOf(CtvToolEvent& event);

    bool m_dragging = false;
};
