// The host's tables of plain callback functions, one per element family. Each entry is called with
// the arguments of the class operation of the same name and answers a 32-bit result. The order
// of the entries is the host's; the assertions below tie each to its 32-bit byte offset / 4.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hvdlg/core/DlgTransferVariant.h"
#include "win/WinTypes.h"

extern "C" {

struct tDlgTextureProps;  // the host's texture properties, passed through
// A function that travels the other way: it is handed to the host as an argument of
// QueryTextureEx, so that the host can call it with two numbers and the properties.
typedef int32_t (*tDlgTextureResult)(int32_t, int32_t, tDlgTextureProps*);

// None of these types names a calling convention, so the host's functions have to use the one this
// header is compiled with; on 32-bit x86 a mismatch would upset the stack.
typedef int32_t (*tCbInitDialog)(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second);
typedef int32_t (*tCbExitDialog)(int32_t result);
// The untyped pointer lets one type serve every family with a SetHandle entry; the compiler
// therefore cannot notice a record of the wrong family.
typedef int32_t (*tCbSetHandle)(void* record);
typedef int32_t (*tCbSelChange)(int32_t first, int32_t second);
typedef int32_t (*tCbQueryTexture)(int32_t part);
// The value is const here and writable in tCbGetData: SetData carries it to the host, GetData lets
// the host fill it in.
typedef int32_t (*tCbSetData)(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value);
typedef int32_t (*tCbGetData)(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value);
// Both parameters are addresses of the caller's variables, through which the host can hand back a
// list of strings and its length.
typedef int32_t (*tCbGetTextures)(char*** names, int32_t* count);
typedef int32_t (*tCbRotiereAnimiert)(float angle, int32_t animate);
typedef int32_t (*tCbCanClose)();
typedef int32_t (*tCbSetTexture)(int32_t part, char* name);
typedef int32_t (*tCbQueryTextureEx)(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props);

// The general roof settings' texture table: no preview, so the host gets the dialog window itself.
struct tDachGenerellCallBacks {
    // Written out because the parameters differ from tCbInitDialog: there is no rectangle, and the
    // count follows the window directly.
    int32_t (*InitDialog)(HWND dialog, int32_t count, HWND* combos, HWND* buttons);
    tCbExitDialog ExitDialog;
    // Entry 2 here but entry 3 in the roof, window, dormer and stair tables, since this table has
    // no SetHandle.
    tCbSelChange SelChange;
    tCbQueryTexture QueryTexture;
};

// Eleven entries. They match the window and dormer tables except for entry 7, which takes an angle
// and a flag in place of two pointers, so a roof table cannot stand in for one of those.
struct tDachDialogCallBacks {
    tCbInitDialog InitDialog;
    tCbExitDialog ExitDialog;
    tCbSetHandle SetHandle;
    tCbSelChange SelChange;
    tCbQueryTexture QueryTexture;
    tCbSetData SetData;
    tCbGetData GetData;
    tCbRotiereAnimiert RotiereAnimiert;  // where the other tables list their textures
    tCbCanClose CanClose;
    tCbSetTexture SetTexture;
    tCbQueryTextureEx QueryTextureEx;
};

// Entry for entry the same layout as the dormer table. The two stay separate types, so the
// compiler refuses a table of one family where the other is expected.
struct tFensterDialogCallBacks {
    tCbInitDialog InitDialog;
    tCbExitDialog ExitDialog;
    tCbSetHandle SetHandle;
    tCbSelChange SelChange;
    tCbQueryTexture QueryTexture;
    tCbSetData SetData;
    tCbGetData GetData;
    tCbGetTextures GetTextures;
    tCbCanClose CanClose;
    tCbSetTexture SetTexture;
    tCbQueryTextureEx QueryTextureEx;
};

struct tGaubenDialogCallBacks {
    tCbInitDialog InitDialog;
    tCbExitDialog ExitDialog;
    tCbSetHandle SetHandle;
    tCbSelChange SelChange;
    tCbQueryTexture QueryTexture;
    tCbSetData SetData;
    tCbGetData GetData;
    tCbGetTextures GetTextures;
    tCbCanClose CanClose;
    tCbSetTexture SetTexture;
    tCbQueryTextureEx QueryTextureEx;
};

// The stair table has SetTexture before CanClose, the other way round from the others.
struct tTreppenDialogCallBacks {
    tCbInitDialog InitDialog;
    tCbExitDialog ExitDialog;
    tCbSetHandle SetHandle;
    tCbSelChange SelChange;
    tCbQueryTexture QueryTexture;
    tCbSetData SetData;
    tCbGetData GetData;
    tCbGetTextures GetTextures;
    // Reading a stair table through the window layout would call this function without arguments
    // when CanClose is meant, so the two entries must not be brought into line with the others.
    tCbSetTexture SetTexture;
    tCbCanClose CanClose;
    tCbQueryTextureEx QueryTextureEx;
};

struct tGelaenderDialogCallBacks {
    int32_t (*InitDialog)(HWND window, RECT* rect);
    // The additional entry moves all later ones down by one: ExitDialog is entry 2 here and entry
    // 1 in the other tables.
    int32_t (*InitTexControls)(HWND window, int32_t count, HWND* first, HWND* second);
    tCbExitDialog ExitDialog;
    tCbSetHandle SetHandle;
    tCbSelChange SelChange;
    tCbQueryTexture QueryTexture;
    tCbSetData SetData;
    tCbGetData GetData;
    tCbGetTextures GetTextures;
    // Comes before CanClose here too, as in the stair table.
    tCbSetTexture SetTexture;
    tCbCanClose CanClose;
    tCbQueryTextureEx QueryTextureEx;
};

}  // extern "C"

// Entry `member` of `Table` sits at byte `offset` of the host's 32-bit table.
#define HVDLG_TABELLEN_EINTRAG(Table, member, offset) \
    static_assert(offsetof(Table, member) / sizeof(void*) == (offset) / 4, #Table "::" #member)

// Both sides of the assertion are entry numbers, so it holds for either pointer size. CanClose at
// byte 32 is entry 32 / 4 = 8; in a 64-bit build its offset is 64, and 64 / 8 is 8 again. A moved
// entry stops the build with the table and member as the message.
HVDLG_TABELLEN_EINTRAG(tDachDialogCallBacks, InitDialog, 0);
HVDLG_TABELLEN_EINTRAG(tDachDialogCallBacks, ExitDialog, 4);
HVDLG_TABELLEN_EINTRAG(tDachDialogCallBacks, SetHandle, 8);
HVDLG_TABELLEN_EINTRAG(tDachDialogCallBacks, SelChange, 12);
HVDLG_TABELLEN_EINTRAG(tDachDialogCallBacks, QueryTexture, 16);
HVDLG_TABELLEN_EINTRAG(tDachDialogCallBacks, SetData, 20);
HVDLG_TABELLEN_EINTRAG(tDachDialogCallBacks, GetData, 24);
HVDLG_TABELLEN_EINTRAG(tDachDialogCallBacks, RotiereAnimiert, 28);
HVDLG_TABELLEN_EINTRAG(tDachDialogCallBacks, CanClose, 32);
HVDLG_TABELLEN_EINTRAG(tDachDialogCallBacks, SetTexture, 36);
HVDLG_TABELLEN_EINTRAG(tDachDialogCallBacks, QueryTextureEx, 40);
// Eleven entries, 44 / 4. The size check catches an entry added at the end, which the offset
// checks above would let through.
static_assert(sizeof(tDachDialogCallBacks) / sizeof(void*) == 44 / 4);

// Swapping entries of the same type, such as ExitDialog and QueryTexture, which both take one
// int32_t, would compile without complaint at the calls; these offsets are what reveals it.
HVDLG_TABELLEN_EINTRAG(tFensterDialogCallBacks, InitDialog, 0);
HVDLG_TABELLEN_EINTRAG(tFensterDialogCallBacks, ExitDialog, 4);
HVDLG_TABELLEN_EINTRAG(tFensterDialogCallBacks, SetHandle, 8);
HVDLG_TABELLEN_EINTRAG(tFensterDialogCallBacks, SelChange, 12);
HVDLG_TABELLEN_EINTRAG(tFensterDialogCallBacks, QueryTexture, 16);
HVDLG_TABELLEN_EINTRAG(tFensterDialogCallBacks, SetData, 20);
HVDLG_TABELLEN_EINTRAG(tFensterDialogCallBacks, GetData, 24);
HVDLG_TABELLEN_EINTRAG(tFensterDialogCallBacks, GetTextures, 28);
HVDLG_TABELLEN_EINTRAG(tFensterDialogCallBacks, CanClose, 32);
HVDLG_TABELLEN_EINTRAG(tFensterDialogCallBacks, SetTexture, 36);
HVDLG_TABELLEN_EINTRAG(tFensterDialogCallBacks, QueryTextureEx, 40);
static_assert(sizeof(tFensterDialogCallBacks) / sizeof(void*) == 44 / 4);

HVDLG_TABELLEN_EINTRAG(tGaubenDialogCallBacks, InitDialog, 0);
HVDLG_TABELLEN_EINTRAG(tGaubenDialogCallBacks, ExitDialog, 4);
HVDLG_TABELLEN_EINTRAG(tGaubenDialogCallBacks, SetHandle, 8);
HVDLG_TABELLEN_EINTRAG(tGaubenDialogCallBacks, SelChange, 12);
HVDLG_TABELLEN_EINTRAG(tGaubenDialogCallBacks, QueryTexture, 16);
HVDLG_TABELLEN_EINTRAG(tGaubenDialogCallBacks, SetData, 20);
HVDLG_TABELLEN_EINTRAG(tGaubenDialogCallBacks, GetData, 24);
HVDLG_TABELLEN_EINTRAG(tGaubenDialogCallBacks, GetTextures, 28);
HVDLG_TABELLEN_EINTRAG(tGaubenDialogCallBacks, CanClose, 32);
HVDLG_TABELLEN_EINTRAG(tGaubenDialogCallBacks, SetTexture, 36);
HVDLG_TABELLEN_EINTRAG(tGaubenDialogCallBacks, QueryTextureEx, 40);
static_assert(sizeof(tGaubenDialogCallBacks) / sizeof(void*) == 44 / 4);

HVDLG_TABELLEN_EINTRAG(tTreppenDialogCallBacks, InitDialog, 0);
HVDLG_TABELLEN_EINTRAG(tTreppenDialogCallBacks, ExitDialog, 4);
HVDLG_TABELLEN_EINTRAG(tTreppenDialogCallBacks, SetHandle, 8);
HVDLG_TABELLEN_EINTRAG(tTreppenDialogCallBacks, SelChange, 12);
HVDLG_TABELLEN_EINTRAG(tTreppenDialogCallBacks, QueryTexture, 16);
HVDLG_TABELLEN_EINTRAG(tTreppenDialogCallBacks, SetData, 20);
HVDLG_TABELLEN_EINTRAG(tTreppenDialogCallBacks, GetData, 24);
HVDLG_TABELLEN_EINTRAG(tTreppenDialogCallBacks, GetTextures, 28);
// SetTexture is entry 32 / 4 = 8 and CanClose entry 36 / 4 = 9, the reverse of the roof, window
// and dormer checks.
HVDLG_TABELLEN_EINTRAG(tTreppenDialogCallBacks, SetTexture, 32);
HVDLG_TABELLEN_EINTRAG(tTreppenDialogCallBacks, CanClose, 36);
HVDLG_TABELLEN_EINTRAG(tTreppenDialogCallBacks, QueryTextureEx, 40);
static_assert(sizeof(tTreppenDialogCallBacks) / sizeof(void*) == 44 / 4);

HVDLG_TABELLEN_EINTRAG(tGelaenderDialogCallBacks, InitDialog, 0);
// This entry pushes ExitDialog to byte 8, and so on down to QueryTextureEx at 44, which makes
// twelve entries and 48 bytes in the host's table.
HVDLG_TABELLEN_EINTRAG(tGelaenderDialogCallBacks, InitTexControls, 4);
HVDLG_TABELLEN_EINTRAG(tGelaenderDialogCallBacks, ExitDialog, 8);
HVDLG_TABELLEN_EINTRAG(tGelaenderDialogCallBacks, SetHandle, 12);
HVDLG_TABELLEN_EINTRAG(tGelaenderDialogCallBacks, SelChange, 16);
HVDLG_TABELLEN_EINTRAG(tGelaenderDialogCallBacks, QueryTexture, 20);
HVDLG_TABELLEN_EINTRAG(tGelaenderDialogCallBacks, SetData, 24);
HVDLG_TABELLEN_EINTRAG(tGelaenderDialogCallBacks, GetData, 28);
HVDLG_TABELLEN_EINTRAG(tGelaenderDialogCallBacks, GetTextures, 32);
HVDLG_TABELLEN_EINTRAG(tGelaenderDialogCallBacks, SetTexture, 36);
HVDLG_TABELLEN_EINTRAG(tGelaenderDialogCallBacks, CanClose, 40);
HVDLG_TABELLEN_EINTRAG(tGelaenderDialogCallBacks, QueryTextureEx, 44);
static_assert(sizeof(tGelaenderDialogCallBacks) / sizeof(void*) == 48 / 4);

HVDLG_TABELLEN_EINTRAG(tDachGenerellCallBacks, InitDialog, 0);
HVDLG_TABELLEN_EINTRAG(tDachGenerellCallBacks, ExitDialog, 4);
// Byte 8 is entry 2, the place that SetHandle has in the roof table.
HVDLG_TABELLEN_EINTRAG(tDachGenerellCallBacks, SelChange, 8);
HVDLG_TABELLEN_EINTRAG(tDachGenerellCallBacks, QueryTexture, 12);
static_assert(sizeof(tDachGenerellCallBacks) / sizeof(void*) == 16 / 4);

#undef HVDLG_TABELLEN_EINTRAG
