#include "PageViews.h"

#include "widgets/CtvImage2DView.h"

CtvImage2DView* NewFlatView() { return new CtvImage2DView; }
