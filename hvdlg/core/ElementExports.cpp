// The element exports: each wraps the host's callbacks (a table, or the host's own object), and
// the application's dispatcher opens the element's dialog. A failure is a 0 result with the
// host's record as it was; no exception leaves the library.
#include <cstdint>

#include "hvdlg/core/CDachTabelleCB.h"
#include "hvdlg/core/CFensterEigenVorschauCB.h"
#include "hvdlg/core/CFensterTabelleCB.h"
#include "hvdlg/core/CGaubeTabelleCB.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CTreppeTabelleCB.h"
#include "hvdlg/core/CVarGelCB.h"
#include "hvdlg/core/ExportGuard.h"
#include "hvdlg/core/HvDlgApi.h"

using hvdlg::Guarded;

// The host's window is wrapped for the call; the int after the callbacks has no effect.
HVDLG_EXPORT int32_t DachEditDialog(HWND parentWindow, DACH_Struktur** roof, const tDachDialogCallBacks* table,
                                    int32_t, int32_t verbindung)
{
    return Guarded("DachEditDialog", parentWindow, 0, [&](CWnd* parent) {
        CDachTabelleCB callback(table);
        return GetHvDlgApp()->DachEditDialog(parent, roof, &callback, verbindung);
    });
}

HVDLG_EXPORT int32_t ShowDachEditDialog(CWnd* parent, DACH_Struktur** roof, CDachCB* callback)
{
    return Guarded("ShowDachEditDialog", nullptr, 0,
                   [&](CWnd*) { return GetHvDlgApp()->DachEditDialog(parent, roof, callback, 0); });
}

HVDLG_EXPORT int32_t DachGenerellDialog(HWND parentWindow, const tDachGenerellCallBacks* texturen, int32_t verbindung)
{
    return Guarded("DachGenerellDialog", parentWindow, 0, [&](CWnd* parent) {
        return GetHvDlgApp()->DachGenerellDialog(parent, texturen, verbindung);
    });
}

HVDLG_EXPORT int32_t FensterPromptDialog(HWND parentWindow, FENSTERALLG** window, const tFensterDialogCallBacks* table,
                                         int32_t verbindung)
{
    return Guarded("FensterPromptDialog", parentWindow, 0, [&](CWnd* parent) {
        CFensterTabelleCB callback(table);
        return GetHvDlgApp()->FensterDialog(parent, window, &callback, verbindung);
    });
}

// The same dialogs with the library's own preview of the window.
HVDLG_EXPORT int32_t FensterSpiritPromptDialog(HWND parentWindow, FENSTERALLG** window,
                                               const tFensterDialogCallBacks* table, int32_t verbindung)
{
    return Guarded("FensterSpiritPromptDialog", parentWindow, 0, [&](CWnd* parent) {
        CFensterEigenVorschauCB callback(table);
        return GetHvDlgApp()->FensterDialog(parent, window, &callback, verbindung);
    });
}

HVDLG_EXPORT int32_t ShowFensterDialog(CWnd* parent, FENSTERALLG** window, CFensterCB* callback)
{
    return Guarded("ShowFensterDialog", nullptr, 0,
                   [&](CWnd*) { return GetHvDlgApp()->FensterDialog(parent, window, callback, 0); });
}

HVDLG_EXPORT int32_t ShowTuerenDialog(CWnd* parent, TUER** door, CFensterCB* callback)
{
    return Guarded("ShowTuerenDialog", nullptr, 0,
                   [&](CWnd*) { return GetHvDlgApp()->TuerenDialog(parent, door, callback); });
}

HVDLG_EXPORT int32_t GaubenPromptDialog(HWND parentWindow, GAUBE** dormer, const tGaubenDialogCallBacks* table,
                                        int32_t a, int32_t b, int32_t verbindung)
{
    return Guarded("GaubenPromptDialog", parentWindow, 0, [&](CWnd* parent) {
        CGaubeTabelleCB callback(table);
        return GetHvDlgApp()->GaubenDialog(parent, dormer, &callback, a, b, verbindung);
    });
}

HVDLG_EXPORT int32_t ShowGaubenDialog(CWnd* parent, GAUBE** dormer, CGaubeCB* callback, int32_t a, int32_t b)
{
    return Guarded("ShowGaubenDialog", nullptr, 0,
                   [&](CWnd*) { return GetHvDlgApp()->GaubenDialog(parent, dormer, callback, a, b, 0); });
}

HVDLG_EXPORT int32_t TreppenPromptDialog(HWND parentWindow, TREPPE* stair, const tTreppenDialogCallBacks* table,
                                         int32_t wert, int32_t verbindung)
{
    return Guarded("TreppenPromptDialog", parentWindow, 0, [&](CWnd* parent) {
        CTreppeTabelleCB callback(table);
        return GetHvDlgApp()->TreppenDialog(parent, stair, &callback, wert, verbindung);
    });
}

HVDLG_EXPORT int32_t ShowTreppenDialog(CWnd* parent, TREPPE* stair, CTreppeCB* callback, int32_t wert)
{
    return Guarded("ShowTreppenDialog", nullptr, 0,
                   [&](CWnd*) { return GetHvDlgApp()->TreppenDialog(parent, stair, callback, wert, 0); });
}

// Railings are edited from the stair dialogs: the host's table is wrapped and nothing is shown.
HVDLG_EXPORT int32_t VarGelPromptDialog(HWND, int32_t, const tGelaenderDialogCallBacks* table)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const CVarGelCB callback(table);
    return 0;
}
