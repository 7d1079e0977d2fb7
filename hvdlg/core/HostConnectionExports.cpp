// The host-connection exports HvLink calls for an open dialog.
#include "HvLink/HvLink.h"
#include "hvdlg/core/CHvDialog.h"
#include "hvdlg/core/HvDlgApi.h"

// Hands the handle and all arguments on unchanged and returns the answer of HostJoinDialog as it
// is; nothing is tested here.
HVDLG_EXPORT int32_t JoinDialog(void* dialog, HWND window, HICON icon, int32_t select, int32_t external)
{
    return hvdlg::HostJoinDialog(dialog, window, icon, select, external);
}

// The value is const on this way in; GetData takes the same type writable, since there the
// caller's record is to be filled.
HVDLG_EXPORT int32_t SetData(void* dialog, int32_t object, int32_t controlId, const DlgTransferVariant* value)
{
    return hvdlg::HostSetData(dialog, object, controlId, value);
}

HVDLG_EXPORT int32_t GetData(void* dialog, int32_t object, int32_t controlId, DlgTransferVariant* value)
{
    return hvdlg::HostGetData(dialog, object, controlId, value);
}

HVDLG_EXPORT int32_t ExternalDlgClosed(void* dialog, int32_t result)
{
    return hvdlg::HostExternalDlgClosed(dialog, result);
}

HVDLG_EXPORT int32_t EnableCalculation(void* dialog, int32_t flag)
{
    return hvdlg::HostEnableCalculation(dialog, flag);
}
