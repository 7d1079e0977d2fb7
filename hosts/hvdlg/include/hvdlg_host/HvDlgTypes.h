// What the host hands the dialog library and gets back, as the host declares it: the value record of
// the host link, the callback tables of the element dialogs and the callback types of the title
// block. The library's own declarations of these are its business; the two meet only in memory.
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

namespace hvdlg_host {

// One value the host and a dialog exchange: `present` 1 once filled, `type` 1 long or 2 float.
struct DlgTransferVariant {
    int32_t present;
    int32_t type;
    union {
        int32_t integer;
        float real;
    } value;
};
constexpr int32_t kTransferLong = 1;
constexpr int32_t kTransferFloat = 2;

struct tDlgTextureProps;  // the host's own texture properties, passed through
using DlgTextureResult = int32_t (*)(int32_t, int32_t, tDlgTextureProps*);

// The callbacks of the tables, by their operation.
using CbInitDialog = int32_t (*)(HWND window, RECT* rect, int32_t parts, HWND* combos, HWND* buttons);
using CbExitDialog = int32_t (*)(int32_t result);
using CbSetHandle = int32_t (*)(void* record);
using CbSelChange = int32_t (*)(int32_t part, int32_t index);
using CbQueryTexture = int32_t (*)(int32_t part);
using CbSetData = int32_t (*)(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value);
using CbGetData = int32_t (*)(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value);
using CbGetTextures = int32_t (*)(char*** names, int32_t* count);
using CbRotiereAnimiert = int32_t (*)(float angle, int32_t animate);
using CbCanClose = int32_t (*)();
using CbSetTexture = int32_t (*)(int32_t part, char* name);
using CbQueryTextureEx = int32_t (*)(int32_t part, int32_t value, DlgTextureResult result, tDlgTextureProps* props);

// Roof, window and dormer tables share their first seven slots; slot 7 is the roof's turn of the
// preview where the others list textures.
struct tDachDialogCallBacks {
    CbInitDialog InitDialog;
    CbExitDialog ExitDialog;
    CbSetHandle SetHandle;
    CbSelChange SelChange;
    CbQueryTexture QueryTexture;
    CbSetData SetData;
    CbGetData GetData;
    CbRotiereAnimiert RotiereAnimiert;
    CbCanClose CanClose;
    CbSetTexture SetTexture;
    CbQueryTextureEx QueryTextureEx;
};

struct tFensterDialogCallBacks {
    CbInitDialog InitDialog;
    CbExitDialog ExitDialog;
    CbSetHandle SetHandle;
    CbSelChange SelChange;
    CbQueryTexture QueryTexture;
    CbSetData SetData;
    CbGetData GetData;
    CbGetTextures GetTextures;
    CbCanClose CanClose;
    CbSetTexture SetTexture;
    CbQueryTextureEx QueryTextureEx;
};
using tGaubenDialogCallBacks = tFensterDialogCallBacks;

// The stair table swaps SetTexture and CanClose.
struct tTreppenDialogCallBacks {
    CbInitDialog InitDialog;
    CbExitDialog ExitDialog;
    CbSetHandle SetHandle;
    CbSelChange SelChange;
    CbQueryTexture QueryTexture;
    CbSetData SetData;
    CbGetData GetData;
    CbGetTextures GetTextures;
    CbSetTexture SetTexture;
    CbCanClose CanClose;
    CbQueryTextureEx QueryTextureEx;
};

struct tGelaenderDialogCallBacks {
    int32_t (*InitDialog)(HWND window, RECT* rect);
    int32_t (*InitTexControls)(HWND window, int32_t parts, HWND* combos, HWND* buttons);
    CbExitDialog ExitDialog;
    CbSetHandle SetHandle;
    CbSelChange SelChange;
    CbQueryTexture QueryTexture;
    CbSetData SetData;
    CbGetData GetData;
    CbGetTextures GetTextures;
    CbSetTexture SetTexture;
    CbCanClose CanClose;
    CbQueryTextureEx QueryTextureEx;
};

// The general roof settings' texture table; its results are not read.
struct tDachGenerellCallBacks {
    int32_t (*InitDialog)(HWND dialog, int32_t parts, HWND* combos, HWND* buttons);
    CbExitDialog ExitDialog;
    CbSelChange SelChange;
    CbQueryTexture QueryTexture;
};

}  // namespace hvdlg_host

struct RB_Personendaten_TYP;
struct RB_Projektdaten_TYP;

namespace hvdlg_host {

// The title block's "edit project data" callback: nonzero when the host filled the three records.
using SchriftfeldEditCallback = int32_t (*)(RB_Personendaten_TYP* client, RB_Personendaten_TYP* planner,
                                            RB_Projektdaten_TYP* project);

}  // namespace hvdlg_host
