/*
 * Requests travel down and notices travel up through this code. A request carries a data id, which
 * is looked up in one table for values and commands, and the kind stored with the id picks the
 * part method that answers. Group requests use a second table, so one number can be both a group
 * id and a data id. Notices go the other way, to the owner, and are dropped while there is none.
 * Parts must be attached before their ids can be found.
 */
#include "CtvDataServer.h"

#include "CtvDataControl.h"
#include "CtvDataServerOwner.h"
#include "CtvDataServerPart.h"

CtvDataServer::~CtvDataServer()
{
    if (m_owner)
        m_owner->DataServerGone(this);
    m_owner = nullptr;
}

void CtvDataServer::Refresh(int id, int flags)
{
    if (m_owner)
        m_owner->Refresh(id, flags);
}

void CtvDataServer::CommandUpdate(int id, int flags)
{
    // The id is a group id here, unlike in the two other notices, which pass a data id.
    if (m_owner)
        m_owner->RefreshGroup(id, flags);
}

void CtvDataServer::RefreshData(int id, int flags)
{
    if (m_owner)
        m_owner->Refresh(id, flags);
}

int CtvDataServer::RegisterValue(int id, CtvDataServerPart* part)
{
    // Values and commands share this table, so an id registered first as a value and then as a
    // command is left as a command.
    m_ids[id] = Entry{part, kValue};
    return kValue;
}

int CtvDataServer::RegisterCommand(int id, CtvDataServerPart* part)
{
    m_ids[id] = Entry{part, kCommand};
    return kCommand;
}

int CtvDataServer::RegisterGroup(int id, CtvDataServerPart* part)
{
    m_groups[id] = part;
    return kGroup;
}

const CtvDataServer::Entry* CtvDataServer::FindId(int id) const
{
    auto found = m_ids.find(id);
    return found == m_ids.end() || !found->second.part ? nullptr : &found->second;
}

CtvDataServerPart* CtvDataServer::FindGroupPart(int id) const
{
    auto found = m_groups.find(id);
    return found == m_groups.end() ? nullptr : found->second;
}

void CtvDataServer::Submit(CtvDataControl* control)
{
    const Entry* entry = FindId(control->GetData());
    if (!entry)
        return;
    if (entry->kind == kValue)
        entry->part->SetValue(control);
    else
        entry->part->Execute(control);
}

void CtvDataServer::Update(CtvDataControl* control, int)
{
    const Entry* entry = FindId(control->GetData());
    if (!entry) {
        control->SetUndefined(true);
        return;
    }
    if (entry->kind == kValue) {
        entry->part->GetValue(control);
    } else {
        // These defaults must come before the part's answer, or they would overwrite it.
        control->SetEnabled(false);
        control->SetUndefined(false);
        entry->part->UpdateCommand(control);
    }
}

bool CtvDataServer::CanApplyGroup(int id)
{
    CtvDataServerPart* part = FindGroupPart(id);
    return !part || part->CanApplyGroup(id);
}

void CtvDataServer::ApplyGroup(int id)
{
    if (CtvDataServerPart* part = FindGroupPart(id))
        part->ApplyGroup(id);
}

void CtvDataServer::BeginGroup(int id)
{
    if (CtvDataServerPart* part = FindGroupPart(id))
        part->BeginGroup(id);
}

void CtvDataServer::AttachPart(CtvDataServerPart* part)
{
    // The server must be set first: the part's Register calls do nothing while it has none, and
    // its ids would stay unknown.
    part->SetServer(this);
    part->DeclareIds();
}

void CtvDataServer::RequestValue(int id, int argument)
{
    // The record lives on the stack, so a part must not keep its address after the call.
    CtvDataControl control;
    control.SetData(id, -1, argument, -1);
    Submit(&control);
}

bool CtvDataServer::IsCommandEnabled(int id, int argument)
{
    CtvDataControl control;
    control.SetData(id, -1, argument, -1);
    Update(&control, 0);
    return control.IsEnabled();
}

CtvDataControl& CtvDataServer::Query(CtvDataControl& out, int id, int argument)
{
    // A fresh record goes to the part, so nothing left in out from an earlier query can reach it.
    CtvDataControl control;
    control.SetData(id, -1, argument, -1);
    Update(&control, 0);
    out = control;
    return out;
}
