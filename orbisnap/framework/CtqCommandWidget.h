// The command widget of the class library's windows: commands and command updates routed by the
// window reach its command map, and updates are shown on the class library's command-UI object.
#pragma once

#include "CtvCommandWidget.h"

class CCmdUI;

class CtqCommandWidget : public CtvCommandWidget {
public:
    // Command codes of RouteCommand.
    static constexpr int kCommand = 0;
    static constexpr int kUpdateCommand = -1;

    // Show and remove the application's wait cursor.
    void BeginCommand() override;
    void EndCommand() override;
    // Each reaches the command-UI object being answered, when there is one.
    void EnableCommandUI(bool enabled) override;
    void SetCommandUICheck(int check) override;
    void SetCommandUIRadio(bool on) override;
    void SetCommandUIText(const CtvString& text) override;
    // Undefined disables; else the enabled state, a byte or choice as the check, a list selection
    // as the radio state (on when it is the control's value) and a string as the text.
    void ApplyToCommandUI() override;

    // A command (code 0, no extra data) or a command update (code -1, extra the CCmdUI): false when
    // the command is not mapped, so that the window goes on routing it.
    bool RouteCommand(int commandId, int code, void* extra);

private:
    CCmdUI* m_commandUI = nullptr;  // while an update is answered
};
