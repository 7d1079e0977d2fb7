// A bar of buttons, bitmap buttons, separators and embedded widgets, each standing for a command
// that a click sends to the application's main frame. Pointing at a button shows its status text
// in the frame; the class library's idle update enables and checks the buttons from the frame's
// command handlers.
#pragma once

#include <map>

#include "core/CtvSize.h"
#include "widgets/CtwWidget.h"

class CFrameWnd;
class CtvBitmapInfo;
class CtwBitmapButton;
class CtwButton;

// Children made with id -1 get the ids 2, 4, 6 ... The bar never takes the keyboard focus.
class CtwToolBarCtrl : public CtwWidget {
public:
    // Commands with a fixed meaning in the command map.
    static constexpr int kExpandCommand = 1000000;  // a multi-choice button's expand button
    static constexpr int kNoCommand = 1000001;  // an embedded widget that sends nothing
    static constexpr int kVertical = 0;
    static constexpr int kHorizontal = 1;
    static constexpr int kWrapped = 2;
    static constexpr unsigned kStylePalette = 0x2;  // shown in a pop-up that a click closes
    static constexpr int kIdleMessage = 57345;  // the frame's idle prompt

    CtwToolBarCtrl();
    ~CtwToolBarCtrl() override;

    // The application's main window when it is a frame window, else null.
    virtual CFrameWnd* GetFrame();

    // Buttons created afterwards take this size.
    void SetButtonSize(const CtvSize& size) { m_buttonSize = size; }
    const CtvSize& GetButtonSize() const { return m_buttonSize; }
    void SetSeparatorSize(int size) { m_separatorSize = size; }
    // Applied by the next Relayout.
    void SetArrangement(int arrangement) { m_arrangement = arrangement; }
    int GetArrangement() const { return m_arrangement; }

    // A flat button with the bitmap; null when its window could not be made.
    CtwButton* AddButton(int command, const CtvBitmapInfo& bitmap, const char* name, int messageId, int id = -1);
    CtwBitmapButton* AddBitmapButton(int command, const CtvBitmapInfo& normal, const CtvBitmapInfo& disabled,
                                     const CtvBitmapInfo& hot, const CtvBitmapInfo& checked, const char* name,
                                     int messageId, int id = -1);
    // A separator as wide as the separator size; it carries no command.
    CtwWidget* AddSeparator(int id = -1);
    // Maps the child to the command, keeps it from the focus, lays the bar out again and gives the
    // child the message's tooltip.
    void Register(int command, CtwWidget* widget, int messageId);
    // The same for a child that has its place already: only the command and the tooltip change.
    void RegisterExisting(int command, CtwWidget* widget, int messageId);
    // The command of the child; a child without one is mapped to 0.
    int GetCommand(int childId) { return m_commands[childId]; }
    void Relayout();
    int NextId();

    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
    using CWnd::OnChildNotify;
    void OnIdleUpdate() override;

private:
    // Creates the child in the bar; false when it could not be made.
    bool Adopt(CtwWidget* child, const char* name, const CtvRect& rect, int id);
    void MapAndTip(int command, CtwWidget* widget, int messageId);

    std::map<int, int> m_commands;  // child control id to command
    CtvSize m_buttonSize{32, 32};
    int m_separatorSize = 6;
    int m_arrangement = kHorizontal;
    int m_nextId = 0;
};
