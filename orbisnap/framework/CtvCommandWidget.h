// A widget that maps window commands (menu items, control ids) to data ids of the kernel.
#pragma once

#include <map>

#include "CtvWidget.h"
#include "core/CtvString.h"

// A command runs by committing the entry's data id and value in place of the widget's own; its
// update asks the kernel for the state of that id and shows it on the command's user interface.
class CtvCommandWidget : public CtvWidget {
public:
    struct CommandEntry {
        int dataId = -1;
        int value = -1;
        bool waitCursor = false;
    };

    // Hooks that may take a command or its update before the map does: true when taken.
    virtual bool PreCommand(int /*dataId*/, int /*value*/) { return false; }
    virtual bool PreUpdateCommand(int /*dataId*/, int /*value*/) { return false; }
    virtual void BeginCommand() {}
    virtual void EndCommand() {}
    // The state of the command's user interface, while an update is answered.
    virtual void EnableCommandUI(bool /*enabled*/) {}
    virtual void SetCommandUICheck(int /*check*/) {}
    virtual void SetCommandUICheckBool(bool checked) { SetCommandUICheck(checked ? 1 : 0); }
    virtual void SetCommandUIRadio(bool /*on*/) {}
    virtual void SetCommandUIText(const CtvString& /*text*/) {}
    virtual void ExecuteMapped(int dataId, int value, bool waitCursor);
    virtual void UpdateMapped(int dataId, int value);
    // The concrete element maps its window commands here (MapCommand); its constructor calls it.
    virtual void RegisterCommands() = 0;
    // Shows the current control on the command's user interface.
    virtual void ApplyToCommandUI() = 0;

    CtvWidgetContainer* GetContainer() override { return nullptr; }
    void SetEnabled(bool) override {}
    void SetShown(bool) override {}
    // The state of a mapped command goes to its user interface, any other answer to the value.
    void UpdateFromData(int flags) override;

    // Inserts or replaces the entry of the command.
    void MapCommand(int commandId, int dataId, bool waitCursor, int value);
    // The entry, created empty when absent.
    CommandEntry& GetCommandEntry(int commandId) { return m_commands[commandId]; }
    bool IsMapped(int commandId) const { return m_commands.count(commandId) > 0; }
    bool HasCommand(int dataId) const;  // some entry routes to the data id
    void OnCommand(int dataId, int value, bool waitCursor);
    void OnUpdateCommand(int dataId, int value);

private:
    std::map<int, CommandEntry> m_commands;
};
