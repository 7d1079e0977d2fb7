/*
 * Passes the dormer dialogs' virtual operations on to the host's function table. RufeTabelle
 * receives the table, the member pointer of the entry, the fallback answer for a missing host and
 * then the arguments in their order. A new operation needs the matching entry in
 * tGaubenDialogCallBacks and a fallback that lets the dialog carry on without a host.
 */
#include "hvdlg/core/CGaubeTabelleCB.h"

#include "hvdlg/core/TabellenAufruf.h"

using hvdlg::kKeinHost;
using hvdlg::RufeTabelle;
using GaubenEintraege = tGaubenDialogCallBacks;

CGaubeTabelleCB::CGaubeTabelleCB(const tGaubenDialogCallBacks* table) : CGaubeCB(table) {}

// Reports 0 and leaves the table alone; InitDialog is the call that reaches the host, and it
// brings no CPreView.
int32_t CGaubeTabelleCB::InitDialogNew(CPreView*, int32_t, HWND*, HWND*) { return 0; }

int32_t CGaubeTabelleCB::InitDialog(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second)
{
    return RufeTabelle(Tabelle(), &GaubenEintraege::InitDialog, kKeinHost, window, rect, count, first, second);
}

int32_t CGaubeTabelleCB::ExitDialog(int32_t result)
{
    return RufeTabelle(Tabelle(), &GaubenEintraege::ExitDialog, kKeinHost, result);
}

int32_t CGaubeTabelleCB::SetHandle(GAUBE* dormer)
{
    // The GAUBE type is dropped for the table's call, so the host must turn the pointer back into
    // the same type.
    return RufeTabelle(Tabelle(), &GaubenEintraege::SetHandle, kKeinHost, static_cast<void*>(dormer));
}

int32_t CGaubeTabelleCB::SelChange(int32_t first, int32_t second)
{
    return RufeTabelle(Tabelle(), &GaubenEintraege::SelChange, kKeinHost, first, second);
}

int32_t CGaubeTabelleCB::QueryTexture(int32_t part)
{
    return RufeTabelle(Tabelle(), &GaubenEintraege::QueryTexture, kKeinHost, part);
}

int32_t CGaubeTabelleCB::SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value)
{
    return RufeTabelle(Tabelle(), &GaubenEintraege::SetData, kKeinHost, dialog, object, part, value);
}

int32_t CGaubeTabelleCB::GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value)
{
    return RufeTabelle(Tabelle(), &GaubenEintraege::GetData, kKeinHost, dialog, object, part, value);
}

int32_t CGaubeTabelleCB::GetTextures(char*** names, int32_t* count)
{
    return RufeTabelle(Tabelle(), &GaubenEintraege::GetTextures, kKeinHost, names, count);
}

int32_t CGaubeTabelleCB::CanClose()
{
    // The fallback permits closing, unlike the kKeinHost of the other forwarded operations.
    return RufeTabelle(Tabelle(), &GaubenEintraege::CanClose, hvdlg::kDarfSchliessen);
}

int32_t CGaubeTabelleCB::SetTexture(int32_t part, char* name)
{
    return RufeTabelle(Tabelle(), &GaubenEintraege::SetTexture, kKeinHost, part, name);
}

int32_t CGaubeTabelleCB::QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props)
{
    return RufeTabelle(Tabelle(), &GaubenEintraege::QueryTextureEx, kKeinHost, part, value, result, props);
}
