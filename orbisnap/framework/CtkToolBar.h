// The tool bar of a toolkit frame: a control bar hosting the widget of its buttons.
#pragma once

#include "CtkControlBar.h"

class CtkToolBar : public CtkControlBar {
    DECLARE_DYNAMIC(CtkToolBar)
};
