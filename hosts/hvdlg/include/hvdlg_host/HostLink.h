// The host's side of the host link while a dialog of the library runs: which dialogs are open,
// host pages joined into them, values set and read by control id, a dialog ended from outside,
// and every notice the dialogs sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HvLink/HvLinkHost.h"
#include "hvdlg_host/HvDlgTypes.h"

namespace hvdlg_host {

struct LinkNotice {
    std::string kind;  // "load", "activate", "help", "standard", "subobject", "end"
    void* dialog = nullptr;
    std::vector<intptr_t> arguments;  // the notice's other arguments
};

class HostLink : public hvlink::HostListener {
public:
    HostLink();  // listens from now on
    ~HostLink() override;
    HostLink(const HostLink&) = delete;
    HostLink& operator=(const HostLink&) = delete;

    const std::vector<LinkNotice>& Notices() const { return m_notices; }
    // The open dialog of that resource id that loaded last; null when none is open.
    void* OpenDialog(int32_t resourceId) const;
    // Resource ids loaded since the last call, oldest first.
    std::vector<int32_t> TakeLoadedIds();

    // A host page: a dialog window of the host with a title, a label and an edit field (ids 1001
    // and 1002); destroyed with the link.
    HWND MakePage(const std::string& title);
    int32_t Join(void* dialog, HWND window, bool select, bool external = false);
    // Sets values inside one EnableCalculation bracket, so that the dialog recomputes once; the
    // number of values the dialog took.
    int32_t Set(void* dialog, const std::vector<std::pair<int32_t, DlgTransferVariant>>& values);
    // The value of a control; false when the dialog does not serve that id.
    bool Get(void* dialog, int32_t controlId, DlgTransferVariant& value);
    // Ends the dialog as the host's external window does: 1 as OK, 0 as cancel.
    int32_t End(void* dialog, int32_t result);

    static DlgTransferVariant Long(int32_t value);
    static DlgTransferVariant Float(float value);

private:
    void OnLoad(int32_t resourceId, void* dialog, int32_t context) override;
    void OnActivate(void* dialog, HWND window, int32_t zero, int32_t show) override;
    void OnHelp(void* dialog, HWND page) override;
    void OnAsStandard(void* dialog) override;
    void OnChangedSubObject(void* dialog, int32_t index) override;
    void OnEnd(void* dialog, int32_t result) override;

    std::vector<LinkNotice> m_notices;
    std::vector<int32_t> m_loaded;
    std::vector<HWND> m_pages;
};

}  // namespace hvdlg_host
