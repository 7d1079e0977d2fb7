// The host's own callback objects, for the object-form exports (ShowTuerenDialog and its kin). A
// host derives them from the library's exported classes. This host binds the library by name and
// links nothing of it, so it declares the class it derives from itself, as the library lays it
// out: the virtual operations in slot order (the window class has no virtual destructor, so its
// first slot is InitDialogNew), then the table pointer and its flag, 0 for a host-built object.
// The bodies are those of a host that takes no part. The declaration is hidden, so that the
// library's own class keeps binding to the library; the two agree by name and layout only.
//
// Built into the runner alone: a program that links the library has the library's class.
#pragma once

#include <cstdint>

#include "hvdlg_host/HvDlgTypes.h"
#include "win/WinTypes.h"

struct lmiobjtyp;
struct lmobjtyp;

class __attribute__((visibility("hidden"))) CFensterCB {
public:
    CFensterCB() = default;
    CFensterCB(const CFensterCB&) = delete;
    CFensterCB& operator=(const CFensterCB&) = delete;

    // The preview is the library's own window (CPreView).
    virtual int32_t InitDialogNew(void*, int32_t, HWND*, HWND*) { return -1; }
    virtual int32_t InitDialog(HWND, RECT*, int32_t, HWND*, HWND*) { return -1; }
    virtual int32_t ExitDialog(int32_t) { return -1; }
    virtual int32_t SetHandle(void*) { return -1; }
    virtual int32_t SelChange(int32_t, int32_t) { return -1; }
    virtual int32_t QueryTexture(int32_t) { return -1; }
    virtual int32_t SetData(void*, uint32_t, uint32_t, const hvdlg_host::DlgTransferVariant*) { return -1; }
    virtual int32_t GetData(void*, uint32_t, uint32_t, hvdlg_host::DlgTransferVariant*) { return -1; }
    virtual int32_t GetTextures(char***, int32_t*) { return -1; }
    virtual int32_t CanClose() { return 1; }
    virtual int32_t SetTexture(int32_t, char*) { return -1; }
    virtual int32_t QueryTextureEx(int32_t, int32_t, hvdlg_host::DlgTextureResult, hvdlg_host::tDlgTextureProps*)
    {
        return -1;
    }

protected:
    const void* m_pTabelle = nullptr;  // the library's table pointer: none for a host-built object
    int32_t m_tabelleGegeben = 0;
};

namespace hvdlg_host {

struct PreviewMembers;

// The host's callback for the door dialog: each operation answers through the recording window
// table, so the calls land with the table form's; SetHandle is handed a door, whose outline the
// host shows in the library's preview the dialog handed it.
class __attribute__((visibility("hidden"))) DoorCallbackObject : public CFensterCB {
public:
    DoorCallbackObject() = default;
    ~DoorCallbackObject();
    // The library's preview members the host shows the door through; none: nothing is shown.
    void UsePreview(const PreviewMembers* members) { m_members = members; }

    int32_t InitDialogNew(void* preview, int32_t parts, HWND* combos, HWND* buttons) override;
    int32_t InitDialog(HWND window, RECT* rect, int32_t parts, HWND* combos, HWND* buttons) override;
    int32_t ExitDialog(int32_t result) override;
    int32_t SetHandle(void* record) override;
    int32_t SelChange(int32_t part, int32_t index) override;
    int32_t QueryTexture(int32_t part) override;
    int32_t SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value) override;
    int32_t GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value) override;
    int32_t GetTextures(char*** names, int32_t* count) override;
    int32_t CanClose() override;
    int32_t SetTexture(int32_t part, char* name) override;
    int32_t QueryTextureEx(int32_t part, int32_t value, DlgTextureResult result, tDlgTextureProps* props) override;

private:
    void ReleaseOutline();

    const PreviewMembers* m_members = nullptr;
    void* m_preview = nullptr;  // the library's CPreView
    lmobjtyp* m_object = nullptr;  // the outline shown, and its one instance in a null-terminated list
    lmiobjtyp* m_instances[2] = {nullptr, nullptr};
};

}  // namespace hvdlg_host
