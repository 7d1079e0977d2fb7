// The operations of the tool event that match it against event descriptions, and the lookup of
// the view under it.
#include "framework/CtvToolEvent.h"

#include "CtvView.h"
#include "win/WinInput.h"

namespace {

// The internal key code of a virtual key (see CtvEventDescription); 0 when it has none.
int InternalKeyCode(int key)
{
    if (key >= 'A' && key <= 'Z')
        return 0;
    if (key >= '0' && key <= '9')
        return 25 + (key - '0');

    // Keys found through the keyboard layout, so that they follow it.
    struct ScannedKey {
        char character;
        int code;
    };
    static const ScannedKey kScanned[] = {
        {'*', 35}, {'+', 36}, {'-', 37}, {'.', 38}, {'/', 39}, {'\t', 4}, {'=', 40}, {'?', 41},
    };
    for (const ScannedKey& scanned : kScanned) {
        if (key == VkKeyScanA(scanned.character))
            return scanned.code;
    }

    struct FixedKey {
        int virtualKey;
        int code;
    };
    static const FixedKey kFixed[] = {
        {VK_BACK, 1},      {VK_DELETE, 2},   {VK_INSERT, 3},   {VK_TAB, 4},        {VK_CONTROL, 5},
        {VK_MENU, 6},      {VK_SHIFT, 7},    {VK_CAPITAL, 9},  {VK_RETURN, 10},    {VK_PAUSE, 11},
        {VK_ESCAPE, 12},   {VK_SPACE, 13},   {VK_PRIOR, 14},   {VK_NEXT, 15},      {VK_END, 16},
        {VK_HOME, 17},     {VK_LEFT, 18},    {VK_UP, 19},      {VK_RIGHT, 20},     {VK_DOWN, 21},
        {VK_PRINT, 22},    {VK_EXECUTE, 23}, {VK_HELP, 24},    {VK_MULTIPLY, 35},  {VK_ADD, 36},
        {VK_SUBTRACT, 37}, {VK_DECIMAL, 38}, {VK_DIVIDE, 39},
    };
    for (const FixedKey& fixed : kFixed) {
        if (key == fixed.virtualKey)
            return fixed.code;
    }
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return 25 + (key - VK_NUMPAD0);
    if (key >= VK_F1 && key <= VK_F12)
        return 42 + (key - VK_F1);
    return 0;
}

// Lower-case letters count as upper-case.
int FoldCase(int key)
{
    const auto value = static_cast<unsigned>(key);
    return value >= 'a' && value <= 'z' ? key - ('a' - 'A') : key;
}

}  // namespace

CtvView* CtvToolEvent::GetViewAtPoint() const
{
    if (!m_view)
        return nullptr;
    CtvPoint screen = m_current;
    m_view->ClientToScreen(screen);
    return dynamic_cast<CtvView*>(m_view->PaneFromScreenPoint(screen));
}

bool CtvToolEvent::MatchesChar(char character, bool exact) const
{
    const int scan = VkKeyScanA(character);  // shift state in the high byte; -1 when no key types it
    return exact ? m_key == scan : FoldCase(m_key) == FoldCase(scan);
}

bool CtvToolEvent::MatchesKeyCode(int code) const
{
    const int own = InternalKeyCode(m_key);
    return own != 0 && own == code;
}
