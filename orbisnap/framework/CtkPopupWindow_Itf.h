// A pop-up window that shows a widget's content for a while (a list, a palette of buttons). The
// framework sits below the widget set: the focus that moves into such a window is taken as the
// focus of the widget whose pop-up it is, through this.
#pragma once

#include "win/WinTypes.h"

class CtkPopupWindow_Itf {
public:
    virtual ~CtkPopupWindow_Itf() = default;

    // The window of the widget whose pop-up this is; null when it has none.
    virtual HWND GetPopupOwner() const = 0;
};
