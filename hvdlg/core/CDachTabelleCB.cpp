/*
 * Passes the roof dialogs' calls on to a host that supplied plain functions instead of a derived
 * class. An operation hands RufeTabelle the table from Tabelle(), a pointer to the table member to
 * call, the answer to give when there is nothing to call, and then its own arguments unchanged.
 * Tabelle() yields null unless the object was built on a table, so the fallback answer also covers
 * that case. InitDialogNew is the exception and does not look at the table.
 */
#include "hvdlg/core/CDachTabelleCB.h"

#include "hvdlg/core/TabellenAufruf.h"

using hvdlg::kKeinHost;
using hvdlg::RufeTabelle;
using DachEintraege = tDachDialogCallBacks;

CDachTabelleCB::CDachTabelleCB(const tDachDialogCallBacks* table) : CDachCB(table) {}

// Answers 0 rather than the base class's -1, and leaves both window pointers unwritten.
int32_t CDachTabelleCB::InitDialogNew(CPreView*, int32_t, HWND*, HWND*) { return 0; }

int32_t CDachTabelleCB::InitDialog(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second)
{
    return RufeTabelle(Tabelle(), &DachEintraege::InitDialog, kKeinHost, window, rect, count, first, second);
}

int32_t CDachTabelleCB::ExitDialog(int32_t result)
{
    return RufeTabelle(Tabelle(), &DachEintraege::ExitDialog, kKeinHost, result);
}

int32_t CDachTabelleCB::SetHandle(DACH_Struktur* roof)
{
    // The table's entry takes an untyped pointer, so the roof is passed as void* here.
    return RufeTabelle(Tabelle(), &DachEintraege::SetHandle, kKeinHost, static_cast<void*>(roof));
}

int32_t CDachTabelleCB::SelChange(int32_t first, int32_t second)
{
    return RufeTabelle(Tabelle(), &DachEintraege::SelChange, kKeinHost, first, second);
}

int32_t CDachTabelleCB::QueryTexture(int32_t part)
{
    return RufeTabelle(Tabelle(), &DachEintraege::QueryTexture, kKeinHost, part);
}

int32_t CDachTabelleCB::SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value)
{
    return RufeTabelle(Tabelle(), &DachEintraege::SetData, kKeinHost, dialog, object, part, value);
}

int32_t CDachTabelleCB::GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value)
{
    return RufeTabelle(Tabelle(), &DachEintraege::GetData, kKeinHost, dialog, object, part, value);
}

int32_t CDachTabelleCB::RotiereAnimiert(float angle, int32_t animate)
{
    return RufeTabelle(Tabelle(), &DachEintraege::RotiereAnimiert, kKeinHost, angle, animate);
}

int32_t CDachTabelleCB::CanClose()
{
    // The fallback differs from the other operations: a host without this entry must not keep the
    // dialog open.
    return RufeTabelle(Tabelle(), &DachEintraege::CanClose, hvdlg::kDarfSchliessen);
}

int32_t CDachTabelleCB::SetTexture(int32_t part, char* name)
{
    return RufeTabelle(Tabelle(), &DachEintraege::SetTexture, kKeinHost, part, name);
}

int32_t CDachTabelleCB::QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props)
{
    return RufeTabelle(Tabelle(), &DachEintraege::QueryTextureEx, kKeinHost, part, value, result, props);
}
