/*
 * Forwards the stair dialogs' operations, except InitDialogNew, to the host functions of the same
 * name in a tTreppenDialogCallBacks table. The constructor hands the table to CTreppeCB; each
 * forwarding method takes it from Tabelle() and gives RufeTabelle a member pointer to the entry, a
 * fallback answer and its own arguments. Because the entry is chosen by member, the code here does
 * not depend on the order of the table.
 */
#include "hvdlg/core/CTreppeTabelleCB.h"

#include "hvdlg/core/TabellenAufruf.h"

using hvdlg::kKeinHost;
using hvdlg::RufeTabelle;
using TreppenEintraege = tTreppenDialogCallBacks;

CTreppeTabelleCB::CTreppeTabelleCB(const tTreppenDialogCallBacks* table) : CTreppeCB(table) {}

// The table has no entry of this name, so the host is not asked: the answer is a fixed 0 and the
// arguments are ignored.
int32_t CTreppeTabelleCB::InitDialogNew(CPreView*, int32_t, HWND*, HWND*) { return 0; }

int32_t CTreppeTabelleCB::InitDialog(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second)
{
    return RufeTabelle(Tabelle(), &TreppenEintraege::InitDialog, kKeinHost, window, rect, count, first, second);
}

int32_t CTreppeTabelleCB::ExitDialog(int32_t result)
{
    return RufeTabelle(Tabelle(), &TreppenEintraege::ExitDialog, kKeinHost, result);
}

int32_t CTreppeTabelleCB::SetHandle(TREPPE* stair)
{
    // The entry takes a void*, so the record's type is lost here and the host function has to know
    // that it receives a TREPPE.
    return RufeTabelle(Tabelle(), &TreppenEintraege::SetHandle, kKeinHost, static_cast<void*>(stair));
}

int32_t CTreppeTabelleCB::SelChange(int32_t first, int32_t second)
{
    return RufeTabelle(Tabelle(), &TreppenEintraege::SelChange, kKeinHost, first, second);
}

int32_t CTreppeTabelleCB::QueryTexture(int32_t part)
{
    return RufeTabelle(Tabelle(), &TreppenEintraege::QueryTexture, kKeinHost, part);
}

int32_t CTreppeTabelleCB::SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value)
{
    return RufeTabelle(Tabelle(), &TreppenEintraege::SetData, kKeinHost, dialog, object, part, value);
}

int32_t CTreppeTabelleCB::GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value)
{
    return RufeTabelle(Tabelle(), &TreppenEintraege::GetData, kKeinHost, dialog, object, part, value);
}

int32_t CTreppeTabelleCB::GetTextures(char*** names, int32_t* count)
{
    return RufeTabelle(Tabelle(), &TreppenEintraege::GetTextures, kKeinHost, names, count);
}

int32_t CTreppeTabelleCB::CanClose()
{
    // The fallback is kDarfSchliessen, not the kKeinHost of the other forwarded calls.
    return RufeTabelle(Tabelle(), &TreppenEintraege::CanClose, hvdlg::kDarfSchliessen);
}

int32_t CTreppeTabelleCB::SetTexture(int32_t part, char* name)
{
    return RufeTabelle(Tabelle(), &TreppenEintraege::SetTexture, kKeinHost, part, name);
}

int32_t CTreppeTabelleCB::QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props)
{
    return RufeTabelle(Tabelle(), &TreppenEintraege::QueryTextureEx, kKeinHost, part, value, result, props);
}
