/*
 * Keeps each choice as a command with one bitmap, a caption and a message id, and turns that
 * record into a bar button or into this button's picture.
 */
#include "CtwMultiChoiceButton.h"

#include "widgets/CtwCommandButton.h"

CtwMultiChoiceButton::CtwMultiChoiceButton() { SetFlat(true); }

void CtwMultiChoiceButton::AddChoice(int key, int command, const CtvBitmapInfo& bitmap, const char* text,
                                     int messageId)
{
    StoreChoice(key, std::make_unique<CtwCommandButton>(command, bitmap, text, messageId));
}

CtwWidget* CtwMultiChoiceButton::CreateChoiceButton(CtwToolBarCtrl* bar, CtwCommandBaseButton* choice, int id)
{
    auto* button = static_cast<CtwCommandButton*>(choice);
    return bar->AddButton(button->GetCommand(), button->GetBitmap(), button->GetText(), button->GetMessageId(), id);
}

void CtwMultiChoiceButton::ShowChoice(CtwCommandBaseButton* choice)
{
    // The choice's caption is not put on this button; it goes to the buttons CreateChoiceButton
    // makes.
    SetBitmap(static_cast<CtwCommandButton*>(choice)->GetBitmap());
}
