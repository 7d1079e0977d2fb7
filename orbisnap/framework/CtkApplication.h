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
};

// Around long work: the application's wait cursor, counted, so that the pairs nest.
void CtkBeginWaitCursor();
void CtkEndWaitCursor();
