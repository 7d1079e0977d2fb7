// The toolkit application: the class library's application that holds the painter for its whole
// life.
#pragma once

#include "ClfLookAndFeelHandler.h"
#include "CtqIconChooser.h"
#include "mfc/CWinApp.h"

class CtkApplication : public CWinApp, public ClfLookAndFeelHandler, public CtqIconChooser {
    DECLARE_DYNCREATE(CtkApplication)
public:
    explicit CtkApplication(LPCSTR appName = nullptr);
    ~CtkApplication() override;

    // Outside menus, the navigation keys (Tab, Return, Escape, the arrows) and every character
    // meant for a view inside a control bar go straight to that view: a modal loop's dialog
    // navigation would take them otherwise.
    BOOL ProcessMessageFilter(int code, LPMSG message) override;
    // Keys meant for a widget that takes its keys itself are not pre-translated.
    BOOL PreTranslateMessage(MSG* message) override;
};

// Around long work: the application's wait cursor, counted, so that the pairs nest.
void CtkBeginWaitCursor();
void CtkEndWaitCursor();
