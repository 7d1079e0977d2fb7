// A document: the data a program's views show. It knows its views, its title and path, whether it
// was changed, and the template that made it; commands a view does not take come to it.
#pragma once

#include "mfc/CCmdTarget.h"
#include "mfc/CList.h"
#include "mfc/CString.h"

class CArchive;
class CDocTemplate;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    // Views: a view added here shows the document until it is removed (or destroyed).
    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& position) const { return m_viewList.GetNext(position); }
    // Calls OnUpdate of every view but `sender`.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    // The path (its file name becomes the title when addToMRU's caller has none).
    virtual void SetPathName(LPCSTR path, BOOL addToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    // A new, empty document: DeleteContents, not modified.
    virtual BOOL OnNewDocument();
    // Reads the file through Serialize; FALSE (the person told why) when it cannot be read.
    virtual BOOL OnOpenDocument(LPCSTR path);
    // Writes the file through Serialize, atomically: a failed save leaves the old file.
    virtual BOOL OnSaveDocument(LPCSTR path);
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    void Serialize(CArchive&) override {}
    virtual void OnChangedViewList();

    // Commands: the document's map, then its template's.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    CList<CView*, CView*> m_viewList;
    BOOL m_bModified = FALSE;
    BOOL m_bAutoDelete = TRUE;  // deleted when its last view goes
};
