#include "CtwMultiChoiceButtonT.h"

#include "mfc/CControlBar.h"
#include "mfc/CFrameWnd.h"
#include "widgets/CtwLayout.h"

namespace multi_choice {

CtwWidget* ChildAbove(CtwToolBarCtrl* bar, int id)
{
    const CtwWidget::ChildMap* children = bar->GetChildren();
    if (!children)
        return nullptr;
    auto above = children->upper_bound(id);
    return above == children->end() ? nullptr : above->second;
}

void RelayoutBar(CtwToolBarCtrl* bar)
{
    CtwWidget* owner = bar->GetOwnerWindow();
    if (owner && owner->GetLayout()) {
        bar->Relayout();
        CtwLayout* layout = owner->GetLayout();
        if (layout->IsFlowMode()) {
            layout->Relayout();
            owner->Redraw(nullptr);
        } else {
            layout->FitOwner(bar->GetArrangement() != CtwToolBarCtrl::kVertical ? 1 : 0);
        }
    }
    // A bar hosted in a docking control bar: the frame lays the control bar out again, when the
    // widget it hosts arranges its children. The hosted widget is the outermost widget below it.
    CtwWidget* hosted = bar;
    for (CWnd* window = bar->GetParent(); window; window = window->GetParent()) {
        if (auto* control = dynamic_cast<CControlBar*>(window)) {
            if (!hosted->GetLayout())
                break;
            if (control->IsFloating()) {
                if (CFrameWnd* frame = control->GetParentFrame())
                    frame->RecalcLayout();
            } else if (control->m_pDockSite) {
                control->m_pDockSite->RecalcLayout();
            }
            return;
        }
        if (auto* widget = dynamic_cast<CtwWidget*>(window))
            hosted = widget;
    }
    bar->Relayout();
}

}  // namespace multi_choice
