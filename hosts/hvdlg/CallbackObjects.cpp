#include "CallbackObjects.h"

#include "HvFitout/HvFitout.h"
#include "HvRender/HvRender.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/ElementOutline.h"
#include "hvdlg_host/HvDlgExports.h"

namespace hvdlg_host {

namespace {

constexpr int32_t kNoHost = -1;  // what a host that takes no part answers

// The active recorder's window table, or null without a recorder.
const tFensterDialogCallBacks* RecordingTable()
{
    const CallbackRecorder* recorder = CallbackRecorder::Active();
    return recorder ? recorder->Window() : nullptr;
}

}  // namespace

DoorCallbackObject::~DoorCallbackObject() { ReleaseOutline(); }

void DoorCallbackObject::ReleaseOutline()
{
    if (m_instances[0])
        lmDelIObj(&m_instances[0]);
    if (m_object)
        lmDelObj(&m_object);
}

int32_t DoorCallbackObject::InitDialogNew(void* preview, int32_t parts, HWND* combos, HWND*)
{
    m_preview = preview;
    CallbackRecorder* recorder = CallbackRecorder::Active();
    if (!recorder)
        return 0;
    recorder->Record(Table::Window, "InitDialogNew",
                     {static_cast<double>(reinterpret_cast<uintptr_t>(preview)), static_cast<double>(parts)});
    recorder->Textures().Offer(static_cast<int>(Table::Window), parts, combos);
    return 0;
}

int32_t DoorCallbackObject::InitDialog(HWND window, RECT* rect, int32_t parts, HWND* combos, HWND* buttons)
{
    return RecordingTable() ? RecordingTable()->InitDialog(window, rect, parts, combos, buttons) : kNoHost;
}

// The preview lets go of the outline before the host frees it.
int32_t DoorCallbackObject::ExitDialog(int32_t result)
{
    if (m_preview && m_members && m_members->closeVisu.Present())
        m_members->closeVisu(m_preview);
    m_preview = nullptr;
    ReleaseOutline();
    return RecordingTable() ? RecordingTable()->ExitDialog(result) : kNoHost;
}

// The window table keeps a copy of each window it is handed; a door is no window, so its address
// alone is noted. The door's outline goes into the library's preview in place of the one before.
int32_t DoorCallbackObject::SetHandle(void* record)
{
    CallbackRecorder* recorder = CallbackRecorder::Active();
    if (!recorder)
        return kNoHost;
    recorder->Record(Table::Window, "SetHandle", {static_cast<double>(reinterpret_cast<uintptr_t>(record))});
    if (!record || !m_preview || !m_members || !m_members->changeVisuObj.Present())
        return 1;
    lmobjtyp* object = nullptr;
    lmiobjtyp* instance = nullptr;
    if (!MakeOutlineObject(DoorOutline(*static_cast<const TUER*>(record)), &object))
        return 1;
    if (!lmMakeIObj(object, 0, nullptr, 0, 0, 0, 0, nullptr, &instance) || !instance) {
        lmDelObj(&object);
        return 1;
    }
    // The preview lets go of the outline before, then shows the list it is given for as long as
    // it shows it: the list stays where it is, in this object.
    if (m_members->closeVisu.Present())
        m_members->closeVisu(m_preview);
    ReleaseOutline();
    m_object = object;
    m_instances[0] = instance;
    m_members->changeVisuObj(m_preview, m_instances);
    return 1;
}

int32_t DoorCallbackObject::SelChange(int32_t part, int32_t index)
{
    return RecordingTable() ? RecordingTable()->SelChange(part, index) : kNoHost;
}

int32_t DoorCallbackObject::QueryTexture(int32_t part) { return RecordingTable() ? RecordingTable()->QueryTexture(part) : kNoHost; }

int32_t DoorCallbackObject::SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value)
{
    return RecordingTable() ? RecordingTable()->SetData(dialog, object, part, value) : kNoHost;
}

int32_t DoorCallbackObject::GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value)
{
    return RecordingTable() ? RecordingTable()->GetData(dialog, object, part, value) : kNoHost;
}

int32_t DoorCallbackObject::GetTextures(char*** names, int32_t* count)
{
    return RecordingTable() ? RecordingTable()->GetTextures(names, count) : kNoHost;
}

int32_t DoorCallbackObject::CanClose() { return RecordingTable() ? RecordingTable()->CanClose() : 1; }

int32_t DoorCallbackObject::SetTexture(int32_t part, char* name)
{
    return RecordingTable() ? RecordingTable()->SetTexture(part, name) : kNoHost;
}

int32_t DoorCallbackObject::QueryTextureEx(int32_t part, int32_t value, DlgTextureResult result,
                                             tDlgTextureProps* props)
{
    return RecordingTable() ? RecordingTable()->QueryTextureEx(part, value, result, props) : kNoHost;
}

}  // namespace hvdlg_host
