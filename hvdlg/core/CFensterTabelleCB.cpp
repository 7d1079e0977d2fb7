#include "hvdlg/core/CFensterTabelleCB.h"

#include "hvdlg/core/TabellenAufruf.h"

CFensterTabelleCB::CFensterTabelleCB(const tFensterDialogCallBacks* table) : CFensterCB(table) {}

int32_t CFensterTabelleCB::InitDialogNew(CPreView*, int32_t, HWND*, HWND*) { return 0; }

int32_t CFensterTabelleCB::InitDialog(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second)
{
    return hvdlg::RufeTabelle(Tabelle(), &tFensterDialogCallBacks::InitDialog, hvdlg::kKeinHost, window, rect, count, first, second);
}

int32_t CFensterTabelleCB::ExitDialog(int32_t result)
{
    return hvdlg::RufeTabelle(Tabelle(), &tFensterDialogCallBacks::ExitDialog, hvdlg::kKeinHost, result);
}

int32_t CFensterTabelleCB::SetHandle(void* window)
{
    return hvdlg::RufeTabelle(Tabelle(), &tFensterDialogCallBacks::SetHandle, hvdlg::kKeinHost, static_cast<void*>(window));
}

int32_t CFensterTabelleCB::SelChange(int32_t first, int32_t second)
{
    return hvdlg::RufeTabelle(Tabelle(), &tFensterDialogCallBacks::SelChange, hvdlg::kKeinHost, first, second);
}

int32_t CFensterTabelleCB::QueryTexture(int32_t part)
{
    return hvdlg::RufeTabelle(Tabelle(), &tFensterDialogCallBacks::QueryTexture, hvdlg::kKeinHost, part);
}

int32_t CFensterTabelleCB::SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value)
{
    return hvdlg::RufeTabelle(Tabelle(), &tFensterDialogCallBacks::SetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CFensterTabelleCB::GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value)
{
    return hvdlg::RufeTabelle(Tabelle(), &tFensterDialogCallBacks::GetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CFensterTabelleCB::GetTextures(char*** names, int32_t* count)
{
    return hvdlg::RufeTabelle(Tabelle(), &tFensterDialogCallBacks::GetTextures, hvdlg::kKeinHost, names, count);
}

int32_t CFensterTabelleCB::CanClose()
{
    return hvdlg::RufeTabelle(Tabelle(), &tFensterDialogCallBacks::CanClose, hvdlg::kDarfSchliessen);
}

int32_t CFensterTabelleCB::SetTexture(int32_t part, char* name)
{
    return hvdlg::RufeTabelle(Tabelle(), &tFensterDialogCallBacks::SetTexture, hvdlg::kKeinHost, part, name);
}

int32_t CFensterTabelleCB::QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props)
{
    return hvdlg::RufeTabelle(Tabelle(), &tFensterDialogCallBacks::QueryTextureEx, hvdlg::kKeinHost, part, value, result, props);
}
