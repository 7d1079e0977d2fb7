/*
 * Builds a bar of buttons and separators and ties each child's id to a command. The add methods
 * create the child, register it with the bar, then record its command and tooltip and lay the bar
 * out again. Clicks come back through OnChildNotify, which looks the command up by id and sends it
 * to the main frame or expands the owner. At idle time the same map drives the refresh of each
 * child's state.
 */
#include "CtwToolBarCtrl.h"

#include "framework/CtkCmdUI.h"
#include "framework/CtqToolTip.h"
#include "framework/CtvBitmapInfo.h"
#include "framework/CtvLabel.h"
#include "framework/CtvWidgetServer.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CWinApp.h"
#include "widgets/CtwBitmapButton.h"
#include "widgets/CtwButton.h"
#include "widgets/CtwLayout.h"
#include "widgets/CtwMultiChoiceButtonData.h"
#include "widgets/CtwSeparator.h"

CtwToolBarCtrl::CtwToolBarCtrl()
{
    SetFocusable(false);
    EnableToolTip();
    SetLayout(new CtwLayout(0, 1, 1, true, false));
}

CtwToolBarCtrl::~CtwToolBarCtrl() = default;

CFrameWnd* CtwToolBarCtrl::GetFrame() { return dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); }

// On false the caller must not use the child again, as it may have been deleted. It may also still
// be in the child map without a usable window, in which case the map owns it.
bool CtwToolBarCtrl::Adopt(CtwWidget* child, const char* name, const CtvRect& rect, int id)
{
    const bool created = child->Create(this, name, rect, id);
    // A child whose id is taken is not the bar's and is deleted here; one the bar registered is
    // the bar's even when its window failed.
    if (FindMappedItem(id) != child) {
        delete child;
        return false;
    }
    return created;
}

int CtwToolBarCtrl::NextId()
{
    m_nextId += 2;
    return m_nextId;
}

CtwButton* CtwToolBarCtrl::AddButton(int command, const CtvBitmapInfo& bitmap, const char* name, int messageId, int id)
{
    if (id == -1)
        id = NextId();
    auto* button = new CtwButton;
    if (!Adopt(button, name, CtvRect(0, 0, m_buttonSize.width, m_buttonSize.height), id))
        return nullptr;
    // The button's look is set before Register, which ends by laying the bar out.
    button->SetBitmap(bitmap);
    button->SetFlat(true);
    Register(command, button, messageId);
    return button;
}

CtwBitmapButton* CtwToolBarCtrl::AddBitmapButton(int command, const CtvBitmapInfo& normal,
                                                 const CtvBitmapInfo& disabled, const CtvBitmapInfo& hot,
                                                 const CtvBitmapInfo& checked, const char* name, int messageId, int id)
{
    if (id == -1)
        id = NextId();
    auto* button = new CtwBitmapButton;
    if (!Adopt(button, name, CtvRect(0, 0, m_buttonSize.width, m_buttonSize.height), id))
        return nullptr;
    button->SetBitmaps(normal, disabled, hot, checked);
    Register(command, button, messageId);
    return button;
}

// A separator gets no command or tooltip and triggers no layout itself; it takes its place at the
// next Relayout, such as the one made when a button is added after it.
CtwWidget* CtwToolBarCtrl::AddSeparator(int id)
{
    if (id == -1)
        id = NextId();
    auto* separator = new CtwSeparator;
    separator->SetLayoutSpacing(m_separatorSize);
    return Adopt(separator, "", CtvRect(0, 0, m_separatorSize, m_separatorSize), id) ? separator : nullptr;
}

// The map is keyed by the widget's id, so the widget must already have its final one. Mapping the
// same id again replaces its command.
void CtwToolBarCtrl::MapAndTip(int command, CtwWidget* widget, int messageId)
{
    if (auto* button = dynamic_cast<CtwButton*>(widget))
        button->SetMessageId(messageId);
    m_commands[widget->GetId()] = command;
    if (CtqToolTip* tip = GetToolTip())
        tip->AddTool(widget, CtvLabel::MessageTooltipText(messageId).ToStdString().c_str());
}

void CtwToolBarCtrl::Register(int command, CtwWidget* widget, int messageId)
{
    if (!widget)
        return;
    // Buttons have their own switch for refusing the focus; other widgets are made unfocusable as
    // a whole.
    if (auto* button = dynamic_cast<CtwButton*>(widget))
        button->SetNoFocus(true);
    else
        widget->SetFocusable(false);
    MapAndTip(command, widget, messageId);
    Relayout();
}

// For a widget already in the bar whose command or message changes. The old tooltip is removed
// first so that the widget is not listed twice; focus settings and layout are left alone.
void CtwToolBarCtrl::RegisterExisting(int command, CtwWidget* widget, int messageId)
{
    if (!widget)
        return;
    if (CtqToolTip* tip = GetToolTip())
        tip->DelTool(widget);
    MapAndTip(command, widget, messageId);
}

void CtwToolBarCtrl::Relayout()
{
    CtwLayout* layout = GetLayout();
    if (!layout)
        return;
    if (m_arrangement == kWrapped)
        layout->Relayout();
    else
        layout->FitOwner(m_arrangement == kHorizontal ? 1 : 0);
}

int CtwToolBarCtrl::OnChildNotify(int id, int code, int /*x*/, int /*y*/, void* /*extra*/)
{
    CWnd* main = AfxGetMainWnd();
    switch (code) {
    case kNotifyEnter: {
        // Gives an unmapped child the command 0 and leaves an existing entry untouched.
        m_commands.try_emplace(id, 0);
        auto* button = dynamic_cast<CtwButton*>(FindMappedItem(id));
        if (button && main && main->GetSafeHwnd()) {
            const CtvString status = CtvLabel::GetStatusText(button->GetMessageId());
            const std::string text = status.ToStdString();
            // With 0 as the first parameter MFC takes the second as the text. SendMessage returns
            // only after handling, so the local string lives long enough; a posted message would
            // leave a dangling pointer.
            main->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        break;
    }
    case kNotifyLeave:
        if (main && main->GetSafeHwnd())
            main->SendMessage(WM_SETMESSAGESTRING, kIdleMessage, 0);
        break;
    case kNotifyClick: {
        // The popup is closed before the command goes out, because SendMessage does not return
        // until the handler has finished.
        if (HasFlags(kStylePalette))
            ClosePopup();
        const int command = m_commands[id];
        // The expand command is meant for the owning multiple choice button and never reaches the
        // frame.
        if (command == kExpandCommand) {
            if (auto* owner = dynamic_cast<CtwMultiChoiceButtonData*>(GetOwnerWindow()))
                owner->Expand();
        } else if (command != kNoCommand) {
            if (CFrameWnd* frame = GetFrame(); frame && frame->GetSafeHwnd())
                frame->SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
        }
        break;
    }
    default: break;
    }
    return id;
}

void CtwToolBarCtrl::OnIdleUpdate()
{
    if (!IsShown() || !IsEnabledInTree())
        return;
    const ChildMap* children = GetChildren();
    if (!children)
        return;
    // Bound values are refreshed first, and this happens even when there is no main frame to ask
    // about commands.
    for (const auto& [id, child] : *children)
        if (child->GetDataId() != -1)
            if (CtvWidgetServer* server = child->GetServer())
                server->Refresh(child->GetDataId(), kRefreshValue);
    CFrameWnd* frame = GetFrame();
    if (!frame)
        return;
    CtkCmdUI ui;
    for (const auto& [id, child] : *children) {
        // The lookup adds a 0 entry for a child without a command. That changes the command map,
        // not the child map being walked.
        const int command = m_commands[id];
        if (command == kExpandCommand || command == kNoCommand)
            continue;
        ui.m_nID = static_cast<UINT>(command);
        ui.SetWidget(child);
        // The frame's update handlers set the state of the widget given to ui. TRUE is MFC's flag
        // for disabling an item whose command has no handler.
        ui.DoUpdate(frame, TRUE);
    }
}
