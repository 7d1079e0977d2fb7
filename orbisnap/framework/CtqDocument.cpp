#include "CtqDocument.h"

#include "CtvApplication.h"

IMPLEMENT_DYNCREATE(CtqDocument, CDocument)

CtqDocument::CtqDocument() = default;

CtqDocument::~CtqDocument() = default;

CtvApplication* CtqDocument::GetApplication() { return CtvApplication::Instance(); }

BOOL CtqDocument::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (handlerInfo) {
        // Only asked whether someone carries the command out: a mapped command is carried out here.
        if (code == CN_COMMAND && IsMapped(static_cast<int>(id))) {
            handlerInfo->pTarget = this;
            handlerInfo->pmf = nullptr;
            return TRUE;
        }
    } else if (RouteCommand(static_cast<int>(id), code, extra)) {
        return TRUE;
    }
    return CDocument::OnCmdMsg(id, code, extra, handlerInfo);
}
