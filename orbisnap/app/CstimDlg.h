// The wizard: one modal dialog of 600 x 480 pixels whose whole client area is the root widget
// with the six pages. It also shows the kernels' messages and questions, grants their requests to
// overwrite files, and tracks the view under the pointer while long work runs.
#pragma once

#include "core/CtvSubscriber.h"
#include "framework/CtkDialog.h"

class CstimModalWidget;

class CstimDlg : public CtkDialog, public CtvSubscriber {
    DECLARE_DYNAMIC(CstimDlg)
public:
    static constexpr DWORD kStyle = 0x90CA0080;  // popup, visible, caption, system menu, minimize box, modal frame
    static constexpr int kIconResource = 128;

    // Builds the root widget and creates the dialog window; the caller then runs DoModal.
    explicit CstimDlg(CWnd* parent);
    ~CstimDlg() override;

    // The root widget's window exists from the dialog's initialisation on.
    CstimModalWidget* GetModalWidget() const;
    // One step of the hover tracking of views: each idle turn of the wizard's loop, and between the
    // steps of long work.
    void TrackHoverView();
    void OnModalIdle() override { TrackHoverView(); }
    void Notify(const CtvNotifier& notifier) override;

    // A page was put on the screen (or the output page's Save became Cancel): from now on, presses,
    // releases and keys made before this moment (still waiting in the queue, as when the wizard was
    // busy) are dropped, as they were aimed at the page shown before. A click on the progress
    // page's Cancel as the run ends must not land on the button that takes its place.
    // So is the second click of a double click whose first click led to the page, and a Return
    // pressed again within the double-click time of the one that did: a double click on "Process >"
    // must not reach the progress page's Cancel, which stands at the same place.
    void NotePageShown();
    // All input passes here, in the wizard's loop (the application's pre-translation) and in the
    // pumping of long work: true when it is the wizard's own and was aimed at the page shown
    // before, and is dropped. A press or a key it takes ends the double click and the Return that
    // brought the page.
    bool DropsInput(const MSG& message);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

private:
    // A left press or a Return key, as the wizard took it.
    struct InputMoment {
        bool made = false;
        DWORD time = 0;  // GetTickCount's clock, as the input's times
        POINT point{0, 0};  // screen coordinates of a press
    };
    bool IsMadeBeforePage(const MSG& message) const;
    bool RepeatsLeadingInput(const MSG& message) const;

    bool m_pageShown = false;
    DWORD m_pageShownTime = 0;  // GetTickCount's clock, as the input's times
    InputMoment m_lastPress, m_lastReturn;  // the latest taken
    InputMoment m_leadingPress, m_leadingReturn;  // the latest taken before the page was shown
};

// The program's icon: "custom.ico" of the program folder when it holds an icon, else the icon
// resource; 32 x 32 or 16 x 16 by size. The caller destroys it.
HICON LoadStimIcon(int size);
// The program folder's "custom.ico" when an icon loads from it, else the empty text.
CtvString GetCustomIconPath();
