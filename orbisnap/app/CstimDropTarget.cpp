#include "CstimDropTarget.h"

#include "CstimApp.h"
#include "com/ComRuntime.h"
#include "mfc/CFileFind.h"
#include "mfc/COleDataObject.h"
#include "mfc/CWnd.h"
#include "mosaic/CstkKernel.h"
#include "shell/DropTargetHelper.h"
#include "win/WinClipboard.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"

namespace {

constexpr UINT kNameBufferSize = 260;  // MAX_PATH
constexpr UINT kFileCount = 0xFFFFFFFF;  // asks DragQueryFile for the number of names

// The names of a dropped-file list, a block of our own for the time of the call (locked while
// read, freed at the end); none when the data holds no files.
class DroppedNames {
public:
    explicit DroppedNames(COleDataObject* data)
        : m_memory(data ? data->GetGlobalData(CF_HDROP) : nullptr), m_locked(m_memory && ::GlobalLock(m_memory))
    {
    }
    ~DroppedNames()
    {
        if (m_locked)
            ::GlobalUnlock(m_memory);
        if (m_memory)
            ::DragFinish(Drop());
    }
    DroppedNames(const DroppedNames&) = delete;
    DroppedNames& operator=(const DroppedNames&) = delete;

    bool IsValid() const { return m_locked; }
    UINT GetCount() const { return m_locked ? ::DragQueryFileA(Drop(), kFileCount, nullptr, 0) : 0; }
    // False when the name cannot be read into a path buffer.
    bool GetName(UINT index, CtvString& name) const
    {
        char buffer[kNameBufferSize] = {};
        if (!m_locked || ::DragQueryFileA(Drop(), index, buffer, kNameBufferSize) == 0)
            return false;
        name = buffer;
        return true;
    }

private:
    // The dropped-file list is the block itself.
    HDROP Drop() const { return static_cast<HDROP>(m_memory); }

    HGLOBAL m_memory;
    bool m_locked;
};

}  // namespace

CstimDropTarget::CstimDropTarget()
{
    void* helper = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper,
                                     &helper)) &&
        helper) {
        m_dragImage = static_cast<IDropTargetHelper*>(helper);
        m_hasDragImage = true;
    }
}

CstimDropTarget::~CstimDropTarget()
{
    if (m_dragImage)
        m_dragImage->Release();
}

DROPEFFECT CstimDropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD /*keyState*/, CPoint point)
{
    m_effect = DROPEFFECT_NONE;
    {
        const DroppedNames names(data);
        if (!names.IsValid())
            return DROPEFFECT_NONE;
        const UINT count = names.GetCount();
        CtvString name;
        for (UINT i = 0; i < count && m_effect == DROPEFFECT_NONE; ++i)
            if (names.GetName(i, name))
                m_effect = DROPEFFECT_COPY;
    }
    if (m_hasDragImage) {
        POINT p{point.x, point.y};
        m_dragImage->DragEnter(window ? window->m_hWnd : nullptr, data->GetIDataObject(FALSE), &p, m_effect);
    }
    return m_effect;
}

DROPEFFECT CstimDropTarget::OnDragOver(CWnd* /*window*/, COleDataObject* /*data*/, DWORD /*keyState*/, CPoint point)
{
    if (m_hasDragImage) {
        POINT p{point.x, point.y};
        m_dragImage->DragOver(&p, m_effect);
    }
    return m_effect;
}

void CstimDropTarget::OnDragLeave(CWnd* /*window*/)
{
    m_effect = DROPEFFECT_NONE;
    if (m_hasDragImage)
        m_dragImage->DragLeave();
}

std::vector<CtvString> CstimDropTarget::CollectFiles(const std::vector<CtvString>& droppedNames)
{
    std::vector<CtvString> files;
    for (const CtvString& name : droppedNames) {
        CFileFind finder;
        if (!finder.FindFile(name.ToStdString().c_str()))
            continue;  // a name the finder cannot resolve
        finder.FindNextFile();
        if (!finder.IsDirectory()) {
            files.push_back(name);
            continue;
        }
        // One level: the folder's files, not its sub-folders.
        CFileFind inside;
        const CtvString pattern = name + CtvString("\\*.*");
        for (BOOL more = inside.FindFile(pattern.ToStdString().c_str()); more;) {
            more = inside.FindNextFile();
            if (!inside.IsDots() && !inside.IsDirectory())
                files.push_back(CtvString(static_cast<const char*>(inside.GetFilePath())));
        }
    }
    return files;
}

BOOL CstimDropTarget::OnDrop(CWnd* /*window*/, COleDataObject* data, DROPEFFECT /*effect*/, CPoint point)
{
    std::vector<CtvString> names;
    {
        const DroppedNames dropped(data);
        if (!dropped.IsValid())
            return FALSE;
        const UINT count = dropped.GetCount();
        CtvString name;
        for (UINT i = 0; i < count; ++i)
            if (dropped.GetName(i, name))
                names.push_back(name);
    }
    const std::vector<CtvString> files = CollectFiles(names);
    if (m_hasDragImage) {
        POINT p{point.x, point.y};
        m_dragImage->Drop(data->GetIDataObject(FALSE), &p, m_effect);
    }
    CstkKernel* kernel = CstimApp::GetDocumentKernel();
    if (files.empty() || !kernel)
        return FALSE;
    // Dropped files leave the remembered folder of the Add button as it was.
    kernel->Seamer().LoadImages(files, 0, false);
    return TRUE;
}
