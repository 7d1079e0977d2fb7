/*
 * Answers the commands and command updates that a window routes, and shows the update results on
 * the class library's CCmdUI. RouteCommand looks the id up in the command map; for an update it
 * lends the CCmdUI to m_commandUI while OnUpdateCommand runs, and the setters and ApplyToCommandUI
 * work on it. Outside that span the pointer is null and they do nothing.
 */
#include "CtqCommandWidget.h"

#include "CtvWidgetServer.h"
#include "core/CtvDataControl.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CCmdUI.h"
#include "mfc/CWinApp.h"

void CtqCommandWidget::BeginCommand()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}

void CtqCommandWidget::EndCommand()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}

void CtqCommandWidget::EnableCommandUI(bool enabled)
{
    if (m_commandUI)
        m_commandUI->Enable(enabled);
}

void CtqCommandWidget::SetCommandUICheck(int check)
{
    if (m_commandUI)
        m_commandUI->SetCheck(check);
}

void CtqCommandWidget::SetCommandUIRadio(bool on)
{
    if (m_commandUI)
        m_commandUI->SetRadio(on);
}

void CtqCommandWidget::SetCommandUIText(const CtvString& text)
{
    if (m_commandUI)
        m_commandUI->SetText(CtvString(text).GetMultiByte());
}

void CtqCommandWidget::ApplyToCommandUI()
{
    if (!m_commandUI || !GetServer())
        return;
    const CtvDataControl& control = GetStateData();
    if (control.IsUndefined()) {
        m_commandUI->Enable(FALSE);
        return;
    }
    if (control.HasEnabled())
        m_commandUI->Enable(control.IsEnabled());
    if (control.HasByte())
        m_commandUI->SetCheck(control.GetByte());
    // Byte and choice both set the check; with both present the choice, set last, stands.
    if (control.HasChoice())
        m_commandUI->SetCheck(control.GetChoice());
    if (control.HasListSelection())
        m_commandUI->SetRadio(control.GetListSelection() == control.GetDataBuffer());
    if (control.HasString())
        m_commandUI->SetText(CtvString(control.GetString()).GetMultiByte());
}

bool CtqCommandWidget::RouteCommand(int commandId, int code, void* extra)
{
    if (!IsMapped(commandId))
        return false;
    const CommandEntry entry = GetCommandEntry(commandId);
    if (code == kUpdateCommand) {
        m_commandUI = static_cast<CCmdUI*>(extra);
        // Enabled by default before OnUpdateCommand, whose answer may still disable it.
        EnableCommandUI(true);
        OnUpdateCommand(entry.dataId, entry.value);
        // Cleared because the CCmdUI belongs to the caller and is lent for this call alone.
        m_commandUI = nullptr;
    } else if (code == kCommand && !extra) {
        OnCommand(entry.dataId, entry.value, entry.waitCursor);
    }
    return true;
}
