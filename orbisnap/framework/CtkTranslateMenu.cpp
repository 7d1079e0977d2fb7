/*
 * Puts message-server texts into a menu, in place. CtkTranslateMenu walks the items and calls
 * itself on submenus: a submenu finds its message through the number its own text starts with, a
 * command through the map from command ids to message ids. That map is one process-wide object
 * which registration fills, lookup reads and clearing empties, so it has to be filled before a
 * menu is translated for its entries to take effect.
 */
#include "CtkTranslateMenu.h"

#include <cstdlib>
#include <map>
#include <string>

#include "CtvLabel.h"
#include "core/CtvMessageServer.h"
#include "core/CtvString.h"
#include "win/WinMenu.h"

namespace {

std::map<int, int>& CommandMessages()
{
    static std::map<int, int> messages;  // command id -> message id
    return messages;
}

// The item flags that a new text must not lose.
constexpr UINT kKeptState = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_MENUBREAK | MF_MENUBARBREAK |
                            MF_RIGHTJUSTIFY;

std::string ItemText(HMENU menu, int position)
{
    const int length = GetMenuStringA(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return std::string();
    // The size given to GetMenuStringA includes the closing null: "Open" has length 4, needs 5 and
    // is cut back to 4 below.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetMenuStringA(menu, static_cast<UINT>(position), text.data(), length + 1, MF_BYPOSITION);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The number a text starts with, as "%d" reads it; 0 when it starts with none.
int LeadingNumber(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

void SetItemText(HMENU menu, int position, UINT_PTR idOrSubmenu, UINT kind, CtvString text)
{
    // ModifyMenuA replaces the item's flags as a whole, so the state is read first and passed
    // again; a checked item would otherwise lose its mark.
    const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & kKeptState;
    ModifyMenuA(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | kind | state, idOrSubmenu,
                text.GetMultiByte());
}

}  // namespace

bool CtkTranslateMenu(HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    // A failed count is -1, and the loop then does not run.
    for (int position = 0; position < count; ++position) {
        if (HMENU submenu = GetSubMenu(menu, position)) {
            const int messageId = LeadingNumber(ItemText(menu, position));
            CtvString message;
            if (messageId > 0 && CtvMessageServer::GetInstance()->Lookup(messageId, message) && !message.IsEmpty())
                SetItemText(menu, position, reinterpret_cast<UINT_PTR>(submenu), MF_POPUP, message);
            // Submenus are entered even when their own text led to no message.
            CtkTranslateMenu(submenu);
            continue;
        }
        const UINT id = GetMenuItemID(menu, position);
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;  // a separator
        const int messageId = CtkCommandMessageId(static_cast<int>(id));
        CtvString label;
        if (!CtvLabel::GetLabelText(messageId, label))
            continue;
        CtvString shortcut;
        if (!CtvLabel::GetShortcutText(messageId, shortcut)) {
            const std::string current = ItemText(menu, position);
            // From "Save\tCtrl+S" the part kept is "Ctrl+S".
            const size_t tab = current.rfind('\t');
            if (tab != std::string::npos)
                shortcut = current.substr(tab + 1);
        }
        if (!shortcut.IsEmpty()) {
            label += CtvString("\t");
            label += shortcut;
        }
        SetItemText(menu, position, id, 0, label);
    }
    return true;
}

int CtkCommandMessageId(int commandId)
{
    const auto& messages = CommandMessages();
    auto found = messages.find(commandId);
    // After registration 57600 gives 100008, while an id without an entry comes back unchanged.
    return found == messages.end() ? commandId : found->second;
}

void CtkRegisterCommandMessages()
{
    static const std::pair<int, int> kPairs[] = {
        {57600, 100008}, {57601, 100009}, {57602, 100010}, {57603, 100011}, {57604, 100012},  // file
        {57634, 100029}, {57635, 100030}, {57637, 100031}, {57632, 100046}, {57642, 100047},  // edit
        {57643, 100032}, {57644, 100033}, {57664, 100036}, {59392, 100034}, {59393, 100035},
        {802, 100006},   {815, 100007},   {57665, 100037},
    };
    auto& messages = CommandMessages();
    for (const auto& [command, message] : kPairs)
        messages[command] = message;
    constexpr int kRecentFiles = 16;  // the recent-file commands 57616... and their messages
    // Consecutive ids take consecutive messages: 57616 gives 100013, and the last one, 57631,
    // gives 100028.
    for (int i = 0; i < kRecentFiles; ++i)
        messages[57616 + i] = 100013 + i;
}

void CtkClearCommandMessages()
{
    CommandMessages().clear();
}
