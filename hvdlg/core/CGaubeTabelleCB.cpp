#include "hvdlg/core/CGaubeTabelleCB.h"

#include "hvdlg/core/TabellenAufruf.h"

CGaubeTabelleCB::CGaubeTabelleCB(const tGaubenDialogCallBacks* table) : CGaubeCB(table) {}

int32_t CGaubeTabelleCB::InitDialogNew(CPreView*, int32_t, HWND*, HWND*) { return 0; }

int32_t CGaubeTabelleCB::InitDialog(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second)
{
    return hvdlg::RufeTabelle(Tabelle(), &tGaubenDialogCallBacks::InitDialog, hvdlg::kKeinHost, window, rect, count, first, second);
}

int32_t CGaubeTabelleCB::ExitDialog(int32_t result)
{
    return hvdlg::RufeTabelle(Tabelle(), &tGaubenDialogCallBacks::ExitDialog, hvdlg::kKeinHost, result);
}

int32_t CGaubeTabelleCB::SetHandle(GAUBE* dormer)
{
    return hvdlg::RufeTabelle(Tabelle(), &tGaubenDialogCallBacks::SetHandle, hvdlg::kKeinHost, static_cast<void*>(dormer));
}

int32_t CGaubeTabelleCB::SelChange(int32_t first, int32_t second)
{
    return hvdlg::RufeTabelle(Tabelle(), &tGaubenDialogCallBacks::SelChange, hvdlg::kKeinHost, first, second);
}

int32_t CGaubeTabelleCB::QueryTexture(int32_t part)
{
    return hvdlg::RufeTabelle(Tabelle(), &tGaubenDialogCallBacks::QueryTexture, hvdlg::kKeinHost, part);
}

int32_t CGaubeTabelleCB::SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value)
{
    return hvdlg::RufeTabelle(Tabelle(), &tGaubenDialogCallBacks::SetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CGaubeTabelleCB::GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value)
{
    return hvdlg::RufeTabelle(Tabelle(), &tGaubenDialogCallBacks::GetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CGaubeTabelleCB::GetTextures(char*** names, int32_t* count)
{
    return hvdlg::RufeTabelle(Tabelle(), &tGaubenDialogCallBacks::GetTextures, hvdlg::kKeinHost, names, count);
}

int32_t CGaubeTabelleCB::CanClose()
{
    return hvdlg::RufeTabelle(Tabelle(), &tGaubenDialogCallBacks::CanClose, hvdlg::kDarfSchliessen);
}

int32_t CGaubeTabelleCB::SetTexture(int32_t part, char* name)
{
    return hvdlg::RufeTabelle(Tabelle(), &tGaubenDialogCallBacks::SetTexture, hvdlg::kKeinHost, part, name);
}

int32_t CGaubeTabelleCB::QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props)
{
    return hvdlg::RufeTabelle(Tabelle(), &tGaubenDialogCallBacks::QueryTextureEx, hvdlg::kKeinHost, part, value, result, props);
}
