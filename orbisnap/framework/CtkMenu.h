// The toolkit's menu. Its items are plain texts translated through the message server, so it
// neither draws nor measures owner-drawn items.
#pragma once

#include "mfc/CMenu.h"

class CtkMenu : public CMenu {
public:
    void DrawItem(DRAWITEMSTRUCT*) override {}
    void MeasureItem(MEASUREITEMSTRUCT*) override {}
};
