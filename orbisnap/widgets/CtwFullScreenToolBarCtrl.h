// The tool bar shown in full-screen mode: one button that toggles full screen off again.
#pragma once

#include "widgets/CtwToolBarCtrl.h"

class CtwFullScreenToolBarCtrl : public CtwToolBarCtrl {
public:
    static constexpr int kToggleCommand = 815;
    static constexpr int kToggleMessage = 100007;  // "&Full Screen\n...\nToggle Full Screen"
    static constexpr int kButtonSize = 28;

    void OnCreate() override;
};
