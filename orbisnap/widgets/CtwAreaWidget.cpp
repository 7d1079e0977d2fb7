/*
 * Asks for the owner window on each call; without one there are no bars and a notification answers
 * its own id.
 */
#include "CtwAreaWidget.h"

CtwScrollBar* CtwAreaWidget::GetScrollBar(int index)
{
    CtwWidget* owner = GetOwnerWindow();
    return owner ? owner->GetScrollBar(index) : nullptr;
}

int CtwAreaWidget::OnChildNotify(int id, int code, int x, int y, void* extra)
{
    CtwWidget* owner = GetOwnerWindow();
    return owner ? owner->OnChildNotify(id, code, x, y, extra) : id;
}
