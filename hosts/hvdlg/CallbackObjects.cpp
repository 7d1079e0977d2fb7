#include "CallbackObjects.h"

#include "hvdlg_host/CallbackRecorder.h"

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

int32_t DoorCallbackObject::InitDialogNew(void* preview, int32_t parts, HWND*, HWND*)
{
    if (CallbackRecorder* recorder = CallbackRecorder::Active())
        recorder->Record(Table::Window, "InitDialogNew",
                         {static_cast<double>(reinterpret_cast<uintptr_t>(preview)), static_cast<double>(parts)});
    return 0;
}

int32_t DoorCallbackObject::InitDialog(HWND window, RECT* rect, int32_t parts, HWND* combos, HWND* buttons)
{
    return RecordingTable() ? RecordingTable()->InitDialog(window, rect, parts, combos, buttons) : kNoHost;
}

int32_t DoorCallbackObject::ExitDialog(int32_t result) { return RecordingTable() ? RecordingTable()->ExitDialog(result) : kNoHost; }

// The window table keeps a copy of each window it is handed; a door is no window, so its address
// alone is noted.
int32_t DoorCallbackObject::SetHandle(void* record)
{
    CallbackRecorder* recorder = CallbackRecorder::Active();
    if (!recorder)
        return kNoHost;
    recorder->Record(Table::Window, "SetHandle", {static_cast<double>(reinterpret_cast<uintptr_t>(record))});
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
