#include "CtwFullScreenToolBarCtrl.h"

#include "framework/CtvBitmapInfo.h"

namespace {

constexpr int kFrameWidth = 24;  // the strips' frames
constexpr int kFrame = 7;

}  // namespace

void CtwFullScreenToolBarCtrl::OnCreate()
{
    CtwToolBarCtrl::OnCreate();
    SetButtonSize(CtvSize(kButtonSize, kButtonSize));
    // Normal and checked share a picture: the button is shown only while full screen is on.
    const CtvBitmapInfo normal(10043, kFrameWidth, kFrame, 10036);
    AddBitmapButton(kToggleCommand, normal, CtvBitmapInfo(10038, kFrameWidth, kFrame, 10041),
                    CtvBitmapInfo(10040, kFrameWidth, kFrame, 10042), normal, "", kToggleMessage);
}
