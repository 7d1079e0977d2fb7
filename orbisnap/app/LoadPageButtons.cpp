#include "LoadPageButtons.h"

#include "CstimPageLayout.h"
#include "CstimPageLoad.h"
#include "core/CtvMessageServer.h"
#include "widgets/CtwButton.h"

namespace {

constexpr int kButtonsButtonHeight = 23;  // look-and-feel metric 35

}  // namespace

void AddLoadButtons(CstimPageLoad& page, bool withRotate)
{
    const CstimPageLayout& layout = CstimPageLayout::Get();
    const int bottom = layout.pageHeight - layout.bottomBand;
    struct Button {
        int id, message, right;
    };
    const Button buttons[] = {
        {CstimPageLoad::kAddId, 20002001, 4},
        {CstimPageLoad::kRemoveId, 20002002, 78},
        {CstimPageLoad::kRotateId, 20002005, 152},
    };
    for (const Button& b : buttons) {
        if (b.id == CstimPageLoad::kRotateId && !withRotate)
            continue;
        // Tab stops, as buttons are: Tab on the page reaches them. The page's own keys (its key
        // sequence, Return) stay with the page while it holds the focus.
        auto* button = new CtwButton;
        button->Create(&page, CtvMessageServer::GetInstance()->GetMessage(b.message).GetMultiByte(),
                       CtvRect(layout.pageWidth - b.right - 70, bottom - kButtonsButtonHeight, layout.pageWidth - b.right,
                               bottom),
                       b.id);
    }
    page.AddNavButton(CstimPageLoad::kProcessId, 20002004, 1, -1);
    page.AddNavButton(CstimPageLoad::kResetId, 20002003, 2, -1);
    page.AddNavButton(CstimPageLoad::kNewId, 20004003, 3, -1);
}

void EnableButton(CstimPageLoad& page, int id, bool enabled)
{
    if (CtwWidget* button = page.FindMappedItem(id)) {
        button->SetEnabled(enabled);
        button->Redraw(nullptr);
    }
}
