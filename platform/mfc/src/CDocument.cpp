/*
 * Ties a document to the views that show it and carries its contents to and from disk. AddView and
 * RemoveView keep the view list and each view's back pointer in step, and both report to
 * OnChangedViewList, which may close and delete the document once the list is empty. Loading
 * serializes straight from the file, whereas saving serializes into memory first and then replaces
 * the file in one go. Archive and file exceptions are reported here and turned into FALSE.
 */
#include "mfc/CDocument.h"

#include <cstdlib>
#include <string>

#include "mfc/CArchive.h"
#include "mfc/CDocTemplate.h"
#include "mfc/CException.h"
#include "mfc/CFile.h"
#include "mfc/CFileException.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CMemFile.h"
#include "mfc/CView.h"
#include "mfc/CWinApp.h"
#include "win/AtomicFile.h"
#include "win/WinPath.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument()
{
    // Views that outlive the document no longer show it.
    for (POSITION p = m_viewList.GetHeadPosition(); p;)
        m_viewList.GetNext(p)->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::AddView(CView* view)
{
    if (!view || view->m_pDocument == this)
        return;
    // A view belongs to one document at a time. Leaving the old one may delete that document, if
    // this was its last view and it deletes itself.
    if (view->m_pDocument)
        view->m_pDocument->RemoveView(view);
    m_viewList.AddTail(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view)
{
    for (POSITION p = m_viewList.GetHeadPosition(); p;) {
        // GetNext moves p on, so the position of the view just looked at is kept for RemoveAt.
        const POSITION at = p;
        if (m_viewList.GetNext(p) == view) {
            m_viewList.RemoveAt(at);
            view->m_pDocument = nullptr;
            // This call can delete the document, so no member may be touched after it.
            OnChangedViewList();
            return;
        }
    }
}

void CDocument::OnChangedViewList()
{
    // A document nobody shows any more goes, unless its owner keeps it.
    if (m_viewList.IsEmpty() && m_bAutoDelete)
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    for (POSITION p = m_viewList.GetHeadPosition(); p;) {
        // The position moves on before OnUpdate runs. The sender is skipped because it already
        // shows its own change; a null sender updates every view.
        CView* view = m_viewList.GetNext(p);
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
    }
}

void CDocument::SetTitle(LPCSTR title) { m_strTitle = title ? title : ""; }

void CDocument::SetPathName(LPCSTR path, BOOL)
{
    m_strPathName = path ? path : "";
    // The title is the file's name, after the last folder separator.
    std::string name = static_cast<LPCSTR>(m_strPathName);
    // Either separator counts: "C:\docs/a.txt" gives the title "a.txt", and a bare name is used
    // whole.
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    SetTitle(name.c_str());
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR path)
{
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
        DeleteContents();
        CArchive archive(&file, CArchive::load);
        Serialize(archive);
        // Closed explicitly so that an error in closing is thrown inside the try block and
        // reported.
        archive.Close();
    } catch (CException* error) {
        error->ReportError();
        error->Delete();
        // Serialize may have failed half-way, so what was read so far is dropped.
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR path)
{
    std::string posixPath;
    if (!path || !win::ToPosixPath(path, posixPath)) {
        AfxMessageBox(CString("The document cannot be saved as ") + (path ? path : "") + ".", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Serializing into memory leaves the existing file untouched if Serialize throws.
    CMemFile memory;
    try {
        CArchive archive(&memory, CArchive::store);
        Serialize(archive);
        // Closing flushes the archive's buffer; the length taken below would otherwise miss the
        // last bytes.
        archive.Close();
    } catch (CException* error) {
        error->ReportError();
        error->Delete();
        return FALSE;
    }
    const DWORD length = memory.GetLength();
    // Detach hands the buffer over to this function, which must free it whether or not the write
    // succeeds.
    BYTE* bytes = memory.Detach();
    const bool written =
        win::WriteFileAtomically(posixPath, std::string_view(reinterpret_cast<const char*>(bytes), length));
    std::free(bytes);
    if (!written) {
        AfxMessageBox(CString("The document could not be written to ") + path + ".", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The modified flag is cleared only after the write succeeded, so a failed save still counts
    // as unsaved.
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // The frames of the views go first; a view's going must not delete the document under us.
    const BOOL autoDelete = m_bAutoDelete;
    // With the flag off, the RemoveView calls below cannot re-enter this method through
    // OnChangedViewList.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        CView* view = m_viewList.GetHead();
        // The frame is looked up before it is destroyed, as the view may go with it. RemoveView
        // takes the head off the list, so each pass brings the loop nearer its end.
        CWnd* frame = view->GetParentFrame();
        RemoveView(view);
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // An owner that cleared m_bAutoDelete gets back an empty document that is still alive.
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The document's own handlers come first; the template sees only commands they did not take.
    if (CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, extra, handlerInfo);
}
