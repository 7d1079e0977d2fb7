/*
 * Parts register ids and send notices through the server pointer that AttachPart sets, and the
 * base class gives neutral answers to the requests routed back to them.
 */
#include "CtvDataServerPart.h"

#include "CtvDataServer.h"

void CtvDataServerPart::RefreshData(int id, int flags)
{
    if (m_server)
        m_server->RefreshData(id, flags);
}

void CtvDataServerPart::Refresh(int id, int flags)
{
    if (m_server)
        m_server->Refresh(id, flags);
}

void CtvDataServerPart::CommandUpdate(int id, int flags)
{
    if (m_server)
        m_server->CommandUpdate(id, flags);
}

// Empty bodies let a part override just the requests its ids need; a GetValue left as it is
// returns the record unchanged.
void CtvDataServerPart::SetValue(CtvDataControl*) {}

void CtvDataServerPart::GetValue(CtvDataControl*) {}

void CtvDataServerPart::Execute(CtvDataControl*) {}

void CtvDataServerPart::UpdateCommand(CtvDataControl*) {}

void CtvDataServerPart::ApplyGroup(int) {}

void CtvDataServerPart::BeginGroup(int) {}

bool CtvDataServerPart::CanApplyGroup(int) { return true; }

void CtvDataServerPart::RegisterValue(int id)
{
    // Passing this makes the part the target of later requests for the id.
    if (m_server)
        m_server->RegisterValue(id, this);
}

void CtvDataServerPart::RegisterCommand(int id)
{
    if (m_server)
        m_server->RegisterCommand(id, this);
}

void CtvDataServerPart::RegisterGroup(int id)
{
    if (m_server)
        m_server->RegisterGroup(id, this);
}
