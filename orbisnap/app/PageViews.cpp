/*
 * Allocates a flat view and sets its interactivity before handing it over.
 */
#include "PageViews.h"

#include "CstimImage2DView.h"

CstimImage2DView* NewFlatView(bool interactive)
{
    auto* view = new CstimImage2DView;
    view->SetInteractive(interactive);
    return view;
}
