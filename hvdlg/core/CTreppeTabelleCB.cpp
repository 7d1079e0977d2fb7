#include "hvdlg/core/CTreppeTabelleCB.h"

#include "hvdlg/core/TabellenAufruf.h"

CTreppeTabelleCB::CTreppeTabelleCB(const tTreppenDialogCallBacks* table) : CTreppeCB(table) {}

int32_t CTreppeTabelleCB::InitDialogNew(CPreView*, int32_t, HWND*, HWND*) { return 0; }

int32_t CTreppeTabelleCB::InitDialog(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second)
{
    return hvdlg::RufeTabelle(Tabelle(), &tTreppenDialogCallBacks::InitDialog, hvdlg::kKeinHost, window, rect, count, first, second);
}

int32_t CTreppeTabelleCB::ExitDialog(int32_t result)
{
    return hvdlg::RufeTabelle(Tabelle(), &tTreppenDialogCallBacks::ExitDialog, hvdlg::kKeinHost, result);
}

int32_t CTreppeTabelleCB::SetHandle(TREPPE* stair)
{
    return hvdlg::RufeTabelle(Tabelle(), &tTreppenDialogCallBacks::SetHandle, hvdlg::kKeinHost, static_cast<void*>(stair));
}

int32_t CTreppeTabelleCB::SelChange(int32_t first, int32_t second)
{
    return hvdlg::RufeTabelle(Tabelle(), &tTreppenDialogCallBacks::SelChange, hvdlg::kKeinHost, first, second);
}

int32_t CTreppeTabelleCB::QueryTexture(int32_t part)
{
    return hvdlg::RufeTabelle(Tabelle(), &tTreppenDialogCallBacks::QueryTexture, hvdlg::kKeinHost, part);
}

int32_t CTreppeTabelleCB::SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value)
{
    return hvdlg::RufeTabelle(Tabelle(), &tTreppenDialogCallBacks::SetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CTreppeTabelleCB::GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value)
{
    return hvdlg::RufeTabelle(Tabelle(), &tTreppenDialogCallBacks::GetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CTreppeTabelleCB::GetTextures(char*** names, int32_t* count)
{
    return hvdlg::RufeTabelle(Tabelle(), &tTreppenDialogCallBacks::GetTextures, hvdlg::kKeinHost, names, count);
}

int32_t CTreppeTabelleCB::CanClose()
{
    return hvdlg::RufeTabelle(Tabelle(), &tTreppenDialogCallBacks::CanClose, hvdlg::kDarfSchliessen);
}

int32_t CTreppeTabelleCB::SetTexture(int32_t part, char* name)
{
    return hvdlg::RufeTabelle(Tabelle(), &tTreppenDialogCallBacks::SetTexture, hvdlg::kKeinHost, part, name);
}

int32_t CTreppeTabelleCB::QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props)
{
    return hvdlg::RufeTabelle(Tabelle(), &tTreppenDialogCallBacks::QueryTextureEx, hvdlg::kKeinHost, part, value, result, props);
}
