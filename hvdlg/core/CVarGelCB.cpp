#include "hvdlg/core/CVarGelCB.h"

#include "hvdlg/core/TabellenAufruf.h"

using hvdlg::RufeTabelle;
using Tabelle = tGelaenderDialogCallBacks;

CVarGelCB::CVarGelCB() = default;

CVarGelCB::CVarGelCB(const tGelaenderDialogCallBacks* table) : m_pTabelle(table) {}

CVarGelCB& CVarGelCB::operator=(const CVarGelCB& other)
{
    m_pTabelle = other.m_pTabelle;
    return *this;
}

int32_t CVarGelCB::InitDialog(HWND window, RECT* rect)
{
    return RufeTabelle(m_pTabelle, &Tabelle::InitDialog, hvdlg::kKeinHost, window, rect);
}

int32_t CVarGelCB::InitTexControls(HWND window, int32_t count, HWND* first, HWND* second)
{
    return RufeTabelle(m_pTabelle, &Tabelle::InitTexControls, hvdlg::kKeinHost, window, count, first, second);
}

int32_t CVarGelCB::ExitDialog(int32_t result)
{
    return RufeTabelle(m_pTabelle, &Tabelle::ExitDialog, hvdlg::kKeinHost, result);
}

int32_t CVarGelCB::SetHandle(void* railing)
{
    return RufeTabelle(m_pTabelle, &Tabelle::SetHandle, hvdlg::kKeinHost, railing);
}

int32_t CVarGelCB::SelChange(int32_t first, int32_t second)
{
    return RufeTabelle(m_pTabelle, &Tabelle::SelChange, hvdlg::kKeinHost, first, second);
}

int32_t CVarGelCB::QueryTexture(int32_t part)
{
    return RufeTabelle(m_pTabelle, &Tabelle::QueryTexture, hvdlg::kKeinHost, part);
}

int32_t CVarGelCB::SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value)
{
    return RufeTabelle(m_pTabelle, &Tabelle::SetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CVarGelCB::GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value)
{
    return RufeTabelle(m_pTabelle, &Tabelle::GetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CVarGelCB::GetTextures(char*** names, int32_t* count)
{
    return RufeTabelle(m_pTabelle, &Tabelle::GetTextures, hvdlg::kKeinHost, names, count);
}

int32_t CVarGelCB::SetTexture(int32_t part, char* name)
{
    return RufeTabelle(m_pTabelle, &Tabelle::SetTexture, hvdlg::kKeinHost, part, name);
}

int32_t CVarGelCB::CanClose() { return RufeTabelle(m_pTabelle, &Tabelle::CanClose, hvdlg::kDarfSchliessen); }

int32_t CVarGelCB::QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props)
{
    return RufeTabelle(m_pTabelle, &Tabelle::QueryTextureEx, hvdlg::kKeinHost, part, value, result, props);
}
