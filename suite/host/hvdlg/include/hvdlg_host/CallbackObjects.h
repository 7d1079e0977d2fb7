// The host's own callback objects, for the object-form exports (ShowTuerenDialog and its kin). A
// host derives them from the library's exported classes; this host, which binds the library by
// name, lays them out as those classes are: the virtual operations in the library's slot order
// (the window class has no virtual destructor, so its first slot is InitDialogNew), then the table
// pointer and its flag, 0 for a host-built object. Each operation answers through the recording
// window table, so the calls land with the table form's.
#pragma once

#include <cstdint>

#include "hvdlg_host/HvDlgTypes.h"
#include "win/WinTypes.h"

namespace hvdlg_host {

class WindowCallbackObject {
public:
    WindowCallbackObject() = default;
    WindowCallbackObject(const WindowCallbackObject&) = delete;
    WindowCallbackObject& operator=(const WindowCallbackObject&) = delete;

    // The preview is the library's own window (CPreView); the host only notes it.
    virtual int32_t InitDialogNew(void* preview, int32_t parts, HWND* combos, HWND* buttons);
    virtual int32_t InitDialog(HWND window, RECT* rect, int32_t parts, HWND* combos, HWND* buttons);
    virtual int32_t ExitDialog(int32_t result);
    virtual int32_t SetHandle(void* record);
    virtual int32_t SelChange(int32_t part, int32_t index);
    virtual int32_t QueryTexture(int32_t part);
    virtual int32_t SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value);
    virtual int32_t GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value);
    virtual int32_t GetTextures(char*** names, int32_t* count);
    virtual int32_t CanClose();
    virtual int32_t SetTexture(int32_t part, char* name);
    virtual int32_t QueryTextureEx(int32_t part, int32_t value, DlgTextureResult result, tDlgTextureProps* props);

private:
    const void* m_table = nullptr;  // the library's table pointer: none for a host-built object
    int32_t m_tableGiven = 0;
};

}  // namespace hvdlg_host
