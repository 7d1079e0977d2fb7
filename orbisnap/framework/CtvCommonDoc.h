// The document of a program built around one top kernel and one tool controller, both embedded in
// the program's document; the class library's save of the document is the project's save.
#pragma once

#include "CtqDocument.h"
#include "core/CtvString.h"
#include "mfc/AfxModuleState.h"

template <class TApplication, class TKernel, class TToolController>
class CtvCommonDoc : public CtqDocument {
public:
    virtual TKernel& GetKernel() = 0;
    virtual TToolController& GetToolController() = 0;
    // Writes the project file at the path; false when it could not be written.
    virtual bool SaveProject(const CtvString& path) = 0;

    BOOL OnSaveDocument(LPCSTR path) override { return SaveProject(CtvString(path ? path : "")) ? TRUE : FALSE; }

    // The program's application object.
    static TApplication* GetApp() { return static_cast<TApplication*>(AfxGetApp()); }
};
