/*
 * Ties a document class, a frame class and a view class together and creates documents and frames
 * from them. The application keeps its templates in m_templateList, uses the first for a new file,
 * and closes documents and deletes templates through that list.
 */
#include "mfc/CDocTemplate.h"

#include "mfc/CDocument.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CWinApp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
}

void CDocTemplate::AddDocument(CDocument* document) { document->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* document)
{
    // A document that has since been given to another template keeps that link.
    if (document->m_pDocTemplate == this)
        document->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    // CreateObject returns a general object pointer, so this check is what makes the cast below
    // valid.
    if (!m_pDocClass || !m_pDocClass->IsDerivedFrom(RUNTIME_CLASS(CDocument)))
        return nullptr;
    auto* document = static_cast<CDocument*>(m_pDocClass->CreateObject());
    if (document)
        AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other)
{
    if (!m_pFrameClass || !m_pFrameClass->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)))
        return nullptr;
    // The context lives on the stack and serves only while LoadFrame runs; whoever needs its
    // contents later must copy them.
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* frame = static_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    if (!frame)
        return nullptr;
    // A frame that fails to load deletes itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible)
{
    frame->InitialUpdateFrame(document, makeVisible);
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    for (POSITION p = GetFirstDocPosition(); p;) {
        // GetNextDoc moves the position on before the document closes, since closing may take it
        // out of the list.
        CDocument* document = GetNextDoc(p);
        document->OnCloseDocument();
    }
}

// The list takes ownership: DeleteDocTemplates deletes each entry, so a template must come from
// new and be added only once.
void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    if (docTemplate)
        m_templateList.AddTail(docTemplate);
}

void CWinApp::CloseAllDocuments(BOOL endSession)
{
    for (POSITION p = m_templateList.GetHeadPosition(); p;)
        m_templateList.GetNext(p)->CloseAllDocuments(endSession);
}

void CWinApp::OnFileNew()
{
    // A null path asks the template for a new, empty document.
    if (!m_templateList.IsEmpty())
        m_templateList.GetHead()->OpenDocumentFile(nullptr);
}

void CWinApp::DeleteDocTemplates()
{
    // Each template leaves the list before it is deleted, so the list never holds a dead pointer,
    // and a second call finds nothing to do.
    while (!m_templateList.IsEmpty())
        delete m_templateList.RemoveHead();
}
