// A document template: which document, frame and view classes belong together, and the resource
// id of the frame's menu, icon and strings. The application keeps its templates
// (CWinApp::AddDocTemplate) and opens documents through them.
#pragma once

#include "mfc/CArray.h"  // POSITION
#include "mfc/CCmdTarget.h"
#include "mfc/CString.h"

class CDocument;
class CFrameWnd;
struct CRuntimeClass;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    ~CDocTemplate() override = default;

    // The template's documents.
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& position) const = 0;
    virtual void AddDocument(CDocument* document);
    virtual void RemoveDocument(CDocument* document);

    virtual CDocument* CreateNewDocument();
    // A frame of the frame class with a view of the view class showing `document`.
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);
    // Opens the file (null: a new document) in a frame; null when it cannot be read.
    virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) = 0;
    virtual void CloseAllDocuments(BOOL endSession);

    UINT GetResourceID() const { return m_nIDResource; }

    UINT m_nIDResource = 0;
    CRuntimeClass* m_pDocClass = nullptr;
    CRuntimeClass* m_pFrameClass = nullptr;
    CRuntimeClass* m_pViewClass = nullptr;

protected:
    CDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);
};
