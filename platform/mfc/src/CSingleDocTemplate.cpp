/*
 * Keeps at most one document and opens files into it. OpenDocumentFile either builds the document
 * with its frame or, when one exists, loads into that same object and reuses the frame showing it.
 * AddDocument and RemoveDocument maintain m_pOnlyDoc, which the position walk, the open path and
 * the destructor read.
 */
#include "mfc/CSingleDocTemplate.h"

#include "mfc/CDocument.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CView.h"
#include "mfc/CWinApp.h"

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                                       CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, documentClass, frameClass, viewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The document is not deleted here; clearing its back pointer keeps it from reaching a
    // destroyed template.
    if (m_pOnlyDoc) {
        m_pOnlyDoc->m_pDocTemplate = nullptr;
        m_pOnlyDoc->m_bAutoDelete = FALSE;
    }
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    // One position stands for the one document.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(const_cast<CSingleDocTemplate*>(this)) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& position) const
{
    // Position is only tested for null, and clearing it ends the caller's loop after one document.
    CDocument* document = position ? m_pOnlyDoc : nullptr;
    position = nullptr;
    return document;
}

void CSingleDocTemplate::AddDocument(CDocument* document)
{
    CDocTemplate::AddDocument(document);
    m_pOnlyDoc = document;
}

void CSingleDocTemplate::RemoveDocument(CDocument* document)
{
    CDocTemplate::RemoveDocument(document);
    // Removing some other document leaves the current one in place.
    if (m_pOnlyDoc == document)
        m_pOnlyDoc = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible)
{
    CDocument* document = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    const bool created = document == nullptr;
    if (created) {
        document = CreateNewDocument();
        if (!document)
            return nullptr;
        // The document stays while its frame is being made, even when a view comes and goes.
        const BOOL autoDelete = document->m_bAutoDelete;
        document->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(document, nullptr);
        document->m_bAutoDelete = autoDelete;
        // Auto-delete was off while the frame was tried, so the document still exists and is
        // deleted here.
        if (!frame) {
            delete document;
            return nullptr;
        }
    } else {
        // The frame showing the document is reused.
        for (POSITION p = document->GetFirstViewPosition(); p && !frame;)
            frame = document->GetNextView(p)->GetParentFrame();
    }
    // A null path means a new, empty document.
    const BOOL ok = path ? document->OnOpenDocument(path) : document->OnNewDocument();
    if (!ok) {
        if (created && frame)
            frame->DestroyWindow();  // its view goes, and with it the document
        return nullptr;
    }
    if (path)
        document->SetPathName(path);
    else if (document->GetTitle().IsEmpty())
        document->SetTitle("Untitled");
    if (CWinApp* app = AfxGetApp(); created && app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    // A reused document without a view yields no frame, and then there is nothing to update.
    if (frame)
        InitialUpdateFrame(frame, document, makeVisible);
    return document;
}
