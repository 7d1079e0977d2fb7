#include "hvdlg/core/CDachTabelleCB.h"

#include "hvdlg/core/TabellenAufruf.h"

CDachTabelleCB::CDachTabelleCB(const tDachDialogCallBacks* table) : CDachCB(table) {}

int32_t CDachTabelleCB::InitDialogNew(CPreView*, int32_t, HWND*, HWND*) { return 0; }

int32_t CDachTabelleCB::InitDialog(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second)
{
    return hvdlg::RufeTabelle(Tabelle(), &tDachDialogCallBacks::InitDialog, hvdlg::kKeinHost, window, rect, count, first, second);
}

int32_t CDachTabelleCB::ExitDialog(int32_t result)
{
    return hvdlg::RufeTabelle(Tabelle(), &tDachDialogCallBacks::ExitDialog, hvdlg::kKeinHost, result);
}

int32_t CDachTabelleCB::SetHandle(DACH_Struktur* roof)
{
    return hvdlg::RufeTabelle(Tabelle(), &tDachDialogCallBacks::SetHandle, hvdlg::kKeinHost, static_cast<void*>(roof));
}

int32_t CDachTabelleCB::SelChange(int32_t first, int32_t second)
{
    return hvdlg::RufeTabelle(Tabelle(), &tDachDialogCallBacks::SelChange, hvdlg::kKeinHost, first, second);
}

int32_t CDachTabelleCB::QueryTexture(int32_t part)
{
    return hvdlg::RufeTabelle(Tabelle(), &tDachDialogCallBacks::QueryTexture, hvdlg::kKeinHost, part);
}

int32_t CDachTabelleCB::SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value)
{
    return hvdlg::RufeTabelle(Tabelle(), &tDachDialogCallBacks::SetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CDachTabelleCB::GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value)
{
    return hvdlg::RufeTabelle(Tabelle(), &tDachDialogCallBacks::GetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CDachTabelleCB::RotiereAnimiert(float angle, int32_t animate)
{
    return hvdlg::RufeTabelle(Tabelle(), &tDachDialogCallBacks::RotiereAnimiert, hvdlg::kKeinHost, angle, animate);
}

int32_t CDachTabelleCB::CanClose()
{
    return hvdlg::RufeTabelle(Tabelle(), &tDachDialogCallBacks::CanClose, hvdlg::kDarfSchliessen);
}

int32_t CDachTabelleCB::SetTexture(int32_t part, char* name)
{
    return hvdlg::RufeTabelle(Tabelle(), &tDachDialogCallBacks::SetTexture, hvdlg::kKeinHost, part, name);
}

int32_t CDachTabelleCB::QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props)
{
    return hvdlg::RufeTabelle(Tabelle(), &tDachDialogCallBacks::QueryTextureEx, hvdlg::kKeinHost, part, value, result, props);
}
