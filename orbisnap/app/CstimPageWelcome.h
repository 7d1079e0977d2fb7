// Page 1 of the wizard: a greeting and "Next >", which starts a panorama project. Shift+I switches
// the processor-specific code paths of the image code on and off.
#pragma once

#include "CstimPage.h"

class CstimPageWelcome : public CstimPage {
public:
    static constexpr int kNextId = 1001;

    CstimPageWelcome(int width, int height) : CstimPage(width, height) {}

    void CreateContent() override;
    using CstimPage::OnChildNotify;
    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
    void OnKeyUp(CtvToolEvent& event) override;
};
