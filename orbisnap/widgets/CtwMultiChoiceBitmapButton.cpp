/*
 * Keeps each choice as a record of a command, four bitmaps and a message id, makes a bar button
 * from such a record, and puts its bitmaps on this button when it becomes the current choice.
 */
#include "CtwMultiChoiceBitmapButton.h"

#include "widgets/CtwCommandBitmapButton.h"

void CtwMultiChoiceBitmapButton::AddChoice(int key, int command, const CtvBitmapInfo& normal,
                                           const CtvBitmapInfo& disabled, const CtvBitmapInfo& hot,
                                           const CtvBitmapInfo& checked, int messageId)
{
    StoreChoice(key, std::make_unique<CtwCommandBitmapButton>(command, normal, disabled, hot, checked, messageId));
}

CtwWidget* CtwMultiChoiceBitmapButton::CreateChoiceButton(CtwToolBarCtrl* bar, CtwCommandBaseButton* choice, int id)
{
    // The cast is unchecked and relies on AddChoice storing this record type.
    auto* button = static_cast<CtwCommandBitmapButton*>(choice);
    return bar->AddBitmapButton(button->GetCommand(), button->GetNormal(), button->GetDisabled(), button->GetHot(),
                                button->GetChecked(), "", button->GetMessageId(), id);
}

void CtwMultiChoiceBitmapButton::ShowChoice(CtwCommandBaseButton* choice)
{
    auto* button = static_cast<CtwCommandBitmapButton*>(choice);
    // Just the looks change here; SelectChoice registers the command with the bar beforehand.
    SetBitmaps(button->GetNormal(), button->GetDisabled(), button->GetHot(), button->GetChecked());
}
