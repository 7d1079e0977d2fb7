// A dialog without a dialog resource: its template is built in memory and its whole client area is
// one root widget, which decides whether OK, Cancel, Escape and the close box end the dialog.
#pragma once

#include <cstdint>

#include "core/CtvRect.h"
#include "core/CtvString.h"
#include "mfc/CDialog.h"

class CtkDialogRoot_Itf;

class CtkDialog : public CDialog {
    DECLARE_DYNAMIC(CtkDialog)
public:
    // The fixed head of the template, in dialog units.
    struct TemplateHeader {
        uint32_t style = 0;
        uint32_t extendedStyle = 1;  // WS_EX_DLGMODALFRAME
        uint16_t itemCount = 0;
        int16_t x = 0;
        int16_t y = 0;
        int16_t cx = 0;
        int16_t cy = 0;
    };
    static constexpr size_t kTemplateHeaderSize = 18;

    // A 300 x 300 unit dialog at the origin with a caption and a modal frame.
    CtkDialog(int groupId, CtkDialogRoot_Itf* rootWidget, CWnd* parent);
    // The rectangle is in pixels; style 0 adds a system menu to the default style. The root
    // widget (which may be null) is owned from here on.
    CtkDialog(int groupId, CtkDialogRoot_Itf* rootWidget, const CtvRect& rect, DWORD style, CWnd* parent);
    ~CtkDialog() override;

    // Each time the modal loop turns idle.
    virtual void OnModalIdle() {}
    // The dialog's icon: a resource of the program (-1: none), else a file (empty: none).
    virtual void SetIconId(int id);
    virtual void SetIconFile(const CtvString& path);

    // Builds the template with the caption, disables the owner and creates the window; answers
    // the window's creation, or -1 when the template memory cannot be locked.
    int CreateFromTemplate(const CtvString& caption);
    // Runs the dialog made by CreateFromTemplate and destroys it: 0 when it ended with IDOK,
    // else 1.
    INT_PTR DoModal() override;
    // Ends with IDOK when ok, else IDCANCEL.
    void EndModal(bool ok);
    CtkDialogRoot_Itf* GetRootWidget() const { return m_rootWidget; }
    const TemplateHeader& GetTemplateHeader() const { return m_header; }

    // The root widget's window goes first.
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* message) override;

    // The program's arrow for the client area and the caption (hit-test codes 0 to 9, 18 and 20);
    // false for the other codes, which keep their default cursor.
    static bool SetCursorForHitTest(UINT hitTest);

protected:
    BOOL OnInitDialog() override;
    // The dialog manager's IDOK and IDCANCEL (Return, the close box) go through the root widget as
    // the keys do: nothing ends the dialog past its check.
    void OnOK() override {}
    void OnCancel() override { Close(); }

    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg BOOL OnNcActivate(BOOL active);
    afx_msg void OnInitMenu(CMenu* menu);
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    // The modal loop's idle kick runs OnModalIdle.
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM idleCount);
    DECLARE_MESSAGE_MAP()

private:
    void Close();
    void DestroyIcons();

    CtkDialogRoot_Itf* m_rootWidget = nullptr;  // owned
    TemplateHeader m_header;
    CWnd* m_parent = nullptr;
    HICON m_smallIcon = nullptr;  // both owned
    HICON m_bigIcon = nullptr;
    int m_iconId = -1;
    CtvString m_iconFile;
    HWND m_owner = nullptr;  // the window disabled while the dialog runs
    bool m_ownerDisabled = false;
};
