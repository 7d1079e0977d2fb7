// The inner widget of a scroll area: it carries the scrolled children and borrows the scroll
// area's bars.
#pragma once

#include "widgets/CtwWidget.h"

class CtwAreaWidget : public CtwWidget {
public:
    CtwAreaWidget() = default;

    // The owner's bars, and every child notification goes on to the owner unchanged.
    CtwScrollBar* GetScrollBar(int index) override;
    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
};
