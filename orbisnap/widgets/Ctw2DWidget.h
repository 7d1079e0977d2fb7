// The base of the drawing views: a widget with thin horizontal and vertical scroll bars, which a
// tiled background never reaches into.
#pragma once

#include "widgets/CtwWidget.h"

class Ctw2DWidget : public CtwWidget {
public:
    Ctw2DWidget();
};
