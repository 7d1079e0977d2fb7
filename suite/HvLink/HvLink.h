// HvLink: the link between the element dialogs that are open and the host program.
//
// The dialog library registers its five host-connection functions here once, and announces every
// dialog it opens and closes. The host (see HvLinkHost.h) learns which dialogs are open, calls those
// functions for them and is told of activations, help requests, "as standard" notices, changes of
// the edited sub-object and dialog ends. Both sides link this one library, so they share its state.
//
// Results are 1 when the call was taken and 0 when it was refused; the dialog library examines none.
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

#define HVLINK_API __attribute__((visibility("default")))

extern "C" {

// The host's value record for SetData/GetData; passed through untouched.
struct DlgTransferVariant;

// The dialog library's host-connection functions, in the order of the table it registers. The
// first argument of each is a dialog pointer that came through lmConLoadDialog.
using HvLinkJoinDialog = int32_t (*)(void* dialog, HWND window, HICON icon, int32_t select, int32_t external);
using HvLinkSetData = int32_t (*)(void* dialog, int32_t object, int32_t controlId, const DlgTransferVariant* value);
using HvLinkGetData = int32_t (*)(void* dialog, int32_t object, int32_t controlId, DlgTransferVariant* value);
using HvLinkExternalDlgClosed = int32_t (*)(void* dialog, int32_t result);
using HvLinkEnableCalculation = int32_t (*)(void* dialog, int32_t flag);

struct HvLinkDialogCallbacks {
    HvLinkJoinDialog JoinDialog;
    HvLinkSetData SetData;
    HvLinkGetData GetData;
    HvLinkExternalDlgClosed ExternalDlgClosed;
    HvLinkEnableCalculation EnableCalculation;
};

// Registers a table until lmConRemoveDialogCallbacks with the same pointer. The two numbers are
// kept with the table and have no further use.
HVLINK_API int32_t lmConAddDialogCallbacks(int32_t first, int32_t second, const HvLinkDialogCallbacks* table);
HVLINK_API int32_t lmConRemoveDialogCallbacks(const HvLinkDialogCallbacks* table);

// A dialog (by its resource id) is open from lmConLoadDialog to lmConDlgEnd; dialogs nest.
HVLINK_API int32_t lmConLoadDialog(int32_t resourceId, void* dialog, int32_t context);
HVLINK_API int32_t lmConDlgEnd(void* dialog, int32_t result);

// Notices of an open dialog, passed on to the host.
HVLINK_API int32_t lmConDlgActivateWnd(void* dialog, HWND window, int32_t zero, int32_t show);
HVLINK_API int32_t lmConDlgHelp(void* dialog, HWND page);
HVLINK_API int32_t lmConDlgAsStandard(void* dialog);
HVLINK_API int32_t lmConDlgChangedSubObject(void* dialog, int32_t index);

}  // extern "C"
