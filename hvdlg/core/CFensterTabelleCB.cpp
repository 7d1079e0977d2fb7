/*
 * Turns the virtual operations of a window link into calls of the host's function table. Each
 * forwarding method names the table entry as a member pointer and passes RufeTabelle the answer to
 * give when there is no host, followed by the arguments unchanged. The object keeps no state
 * beyond the base's pointer and flag, so the operations need no order of their own.
 */
#include "hvdlg/core/CFensterTabelleCB.h"

#include "hvdlg/core/TabellenAufruf.h"

using hvdlg::kKeinHost;
using hvdlg::RufeTabelle;
using FensterEintraege = tFensterDialogCallBacks;

CFensterTabelleCB::CFensterTabelleCB(const tFensterDialogCallBacks* table) : CFensterCB(table) {}

// Answers 0 without asking the table: the host behind a table is set up through InitDialog, with a
// window and a rectangle.
int32_t CFensterTabelleCB::InitDialogNew(CPreView*, int32_t, HWND*, HWND*) { return 0; }

int32_t CFensterTabelleCB::InitDialog(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second)
{
    return RufeTabelle(Tabelle(), &FensterEintraege::InitDialog, kKeinHost, window, rect, count, first, second);
}

int32_t CFensterTabelleCB::ExitDialog(int32_t result)
{
    return RufeTabelle(Tabelle(), &FensterEintraege::ExitDialog, kKeinHost, result);
}

int32_t CFensterTabelleCB::SetHandle(void* window)
{
    // The record travels as an untyped pointer; the host has to know which structure lies behind
    // it.
    return RufeTabelle(Tabelle(), &FensterEintraege::SetHandle, kKeinHost, static_cast<void*>(window));
}

int32_t CFensterTabelleCB::SelChange(int32_t first, int32_t second)
{
    return RufeTabelle(Tabelle(), &FensterEintraege::SelChange, kKeinHost, first, second);
}

int32_t CFensterTabelleCB::QueryTexture(int32_t part)
{
    return RufeTabelle(Tabelle(), &FensterEintraege::QueryTexture, kKeinHost, part);
}

int32_t CFensterTabelleCB::SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value)
{
    return RufeTabelle(Tabelle(), &FensterEintraege::SetData, kKeinHost, dialog, object, part, value);
}

int32_t CFensterTabelleCB::GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value)
{
    return RufeTabelle(Tabelle(), &FensterEintraege::GetData, kKeinHost, dialog, object, part, value);
}

int32_t CFensterTabelleCB::GetTextures(char*** names, int32_t* count)
{
    return RufeTabelle(Tabelle(), &FensterEintraege::GetTextures, kKeinHost, names, count);
}

int32_t CFensterTabelleCB::CanClose()
{
    // The one operation whose fallback is not kKeinHost: with no host to object, the dialog may
    // close.
    return RufeTabelle(Tabelle(), &FensterEintraege::CanClose, hvdlg::kDarfSchliessen);
}

int32_t CFensterTabelleCB::SetTexture(int32_t part, char* name)
{
    return RufeTabelle(Tabelle(), &FensterEintraege::SetTexture, kKeinHost, part, name);
}

int32_t CFensterTabelleCB::QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result,
                                          tDlgTextureProps* props)
{
    return RufeTabelle(Tabelle(), &FensterEintraege::QueryTextureEx, kKeinHost, part, value, result, props);
}
