/*
 * Finds a control's caption by message id; after SetLabelId without update, the old caption stays
 * until UpdateLabel is called.
 */
#include "CtvLabeledWidget.h"

#include "core/CtvMessageServer.h"

int CtvLabeledWidget::GetLabelId()
{
    return m_labelId < 0 ? GetDefaultLabelId() : m_labelId;
}

void CtvLabeledWidget::SetLabelId(int id, bool update)
{
    m_labelId = id;
    if (update)
        UpdateLabel();
}

void CtvLabeledWidget::UpdateLabel()
{
    CtvString text;
    if (CtvMessageServer::GetInstance()->Lookup(GetLabelId(), text))
        SetLabel(text);
}
