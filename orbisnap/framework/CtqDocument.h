// A document of the class library that is also the framework's document and a command widget,
// so that menu commands reach the kernel through its command map first.
#pragma once

#include "CtqCommandWidget.h"
#include "core/CtvDocument.h"
#include "mfc/CDocument.h"

class CtqDocument : public CDocument, public CtvDocument, public CtqCommandWidget {
    DECLARE_DYNCREATE(CtqDocument)
public:
    CtqDocument();
    ~CtqDocument() override;

    CtvApplication* GetApplication() override;  // the application object's framework part
    void RegisterCommands() override {}  // a plain document maps no commands
    // Mapped commands and their updates, then the class library's document routing.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
};
