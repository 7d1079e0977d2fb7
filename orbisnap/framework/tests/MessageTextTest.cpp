// The parts of message texts, access keys, and menus translated through the message server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CtvMessageServer.h"
#include "framework/CtkTranslateMenu.h"
#include "framework/CtvLabel.h"
#include "win/WinMenu.h"

namespace message_text_test {
namespace {

// The message server and the command map are shared by the whole process. Messages are cleared
// before and after each test, and the map after it, so that the mappings registered by the menu
// test do not reach another one.
class MessageTexts : public ::testing::Test {
protected:
    void SetUp() override { Messages().Clear(); }
    void TearDown() override
    {
        Messages().Clear();
        CtkClearCommandMessages();
    }
    static CtvMessageServer& Messages() { return *CtvMessageServer::GetInstance(); }
};

TEST_F(MessageTexts, EachPartOfAMessageTextIsFound)
{
    struct Case {
        const char* text;  // null: no message
        bool hasLabel;
        const char* label;
        bool hasShortcut;
        const char* shortcut;
        const char* status;
        const char* tooltip;
    };
    // The first line of a text splits into label and shortcut, the second is the status text, and
    // the rest is the tooltip, whose own line breaks stay, as in "c\nd". A backslash followed by
    // the letter t also separates the shortcut and is looked for before a real tab, so the real
    // tab in the &Print row stays in its shortcut.
    const Case cases[] = {
        {"&Open...\nOpen an existing document\nOpen", true, "&Open...", false, "", "Open an existing document", "Open"},
        {"Ready", true, "Ready", false, "", "", ""},
        {"#\nExpands this button\nExpand", true, "#", false, "", "Expands this button", "Expand"},
        {"&Save\tCtrl+S\nSave it", true, "&Save", true, "Ctrl+S", "Save it", ""},
        {"&Print\\tCtrl+P\tx\nPrint it", true, "&Print", true, "Ctrl+P\tx", "Print it", ""},  // the written marker first
        {"Tab\tonly", true, "Tab", true, "only", "", ""},
        {"a\nb\nc\nd", true, "a", false, "", "b", "c\nd"},
        {"", true, "", false, "", "", ""},
        {nullptr, false, "", false, "", "", ""},
    };
    constexpr int kId = 4242;
    for (const Case& c : cases) {
        Messages().Clear();
        if (c.text)
            Messages().Add(kId, c.text);
        const std::string name = c.text ? c.text : "(none)";
        CtvString out = "unchanged";
        EXPECT_EQ(CtvLabel::GetLabelText(kId, out), c.hasLabel) << name;
        EXPECT_EQ(CtvLabel::GetLabelText(kId), c.label) << name;
        EXPECT_EQ(CtvLabel::GetShortcutText(kId, out), c.hasShortcut) << name;
        EXPECT_EQ(CtvLabel::GetShortcutText(kId), c.shortcut) << name;
        // Unlike the shortcut, the status text counts as found whenever the message exists, even
        // if it has no second line and the result is empty.
        EXPECT_EQ(CtvLabel::GetStatusText(kId, out), c.text != nullptr) << name;
        EXPECT_EQ(CtvLabel::GetStatusText(kId), c.status) << name;
        EXPECT_EQ(CtvLabel::MessageTooltipText(kId), c.tooltip) << name;
    }
    // The id -1 means no message, so a text stored under it must not be found.
    Messages().Add(-1, "never");
    CtvString out;
    EXPECT_FALSE(CtvLabel::GetLabelText(-1, out));
    EXPECT_EQ(CtvLabel::MessageTooltipText(-1), "");
}

TEST_F(MessageTexts, AccessKeyMarksAreStripped)
{
    struct Case {
        const char* text;
        const char* stripped;
    };
    // Marks are read from left to right: in "&&&Open" the first two become one literal ampersand
    // and the third is dropped as the mark of O. An ampersand with nothing after it marks nothing
    // and stays.
    const Case cases[] = {
        {"Save &As...", "Save As..."},
        {"Fish && Chips", "Fish & Chips"},
        {"&&&Open", "&Open"},
        {"Trailing&", "Trailing&"},
        {"&", "&"},
        {"", ""},
    };
    for (const Case& c : cases) {
        CtvString text = c.text;
        CtvStripAmpersands(text);
        EXPECT_EQ(text, c.stripped) << c.text;
    }
}

std::string ItemText(HMENU menu, int position)
{
    char text[256] = {};
    // Items are read by position because separators and popups have no command id to look them up
    // by.
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST_F(MessageTexts, MenusTakeTheirTextsFromTheMessageServer)
{
    HMENU menu = CreatePopupMenu();
    HMENU submenu = CreatePopupMenu();
    AppendMenuA(submenu, MF_STRING, 57601, "Open\tCtrl+O");
    // A popup has no command id, so its text carries the message id as a number. The "-5" popup
    // below shows that a negative number is left as it is.
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), "100006");
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 815, "&Layout\tF3");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "-5");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 900, "Plain");

    // With the command map empty, 815 is translated only through a message 815.
    Messages().Add(100006, "Full screen toolbar\nShows or hides the full screen toolbar\nFull screen toolbar");
    Messages().Add(100007, "Full &screen\tF11\nWhole screen");
    Messages().Add(100009, "&Open...\nOpen an existing document\nOpen");
    Messages().Add(900, "&Plain text\tCtrl+T");
    // The popup takes its whole message, line breaks included, while a command item such as 900
    // takes only the label and shortcut.
    EXPECT_TRUE(CtkTranslateMenu(menu));
    EXPECT_EQ(ItemText(menu, 0), "Full screen toolbar\nShows or hides the full screen toolbar\nFull screen toolbar");
    EXPECT_EQ(ItemText(menu, 1), "&Layout\tF3");
    EXPECT_EQ(ItemText(menu, 3), "-5");
    EXPECT_EQ(ItemText(menu, 4), "&Plain text\tCtrl+T");
    EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED) << "the state stays";
    EXPECT_EQ(GetSubMenu(menu, 0), submenu) << "the submenu stays";
    EXPECT_EQ(ItemText(submenu, 0), "Open\tCtrl+O") << "57601 has no message of its own";

    Messages().Add(815, "Lay&out");
    CtkTranslateMenu(menu);
    EXPECT_EQ(ItemText(menu, 1), "Lay&out\tF3") << "no shortcut in the message: the resource's stays";
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);

    // The standard commands go through their messages once the map is filled.
    EXPECT_EQ(CtkCommandMessageId(815), 815);
    CtkRegisterCommandMessages();
    struct Mapped {
        int command, message;
    };
    // The last row is a command without a mapping, which is its own message id, just as 815 was
    // before the map was filled.
    const Mapped mapped[] = {{57600, 100008}, {57616, 100013}, {57631, 100028}, {57665, 100037}, {802, 100006},
                             {815, 100007},   {57632, 100046}, {12345, 12345}};
    for (const Mapped& m : mapped)
        EXPECT_EQ(CtkCommandMessageId(m.command), m.message) << m.command;
    // Command 815 now leads to message 100007, which wins over the message stored under 815
    // itself. Command 57601 gets its label from 100009, which has no shortcut, so the item keeps
    // its Ctrl+O.
    CtkTranslateMenu(menu);
    EXPECT_EQ(ItemText(menu, 1), "Full &screen\tF11");
    EXPECT_EQ(ItemText(submenu, 0), "&Open...\tCtrl+O");
    // Destroying the menu also destroys its submenus, so those must not be destroyed separately.
    DestroyMenu(menu);
}

}  // namespace
}  // namespace message_text_test
