/*
 * Passes each operation of the railing dialogs to the host function of the same name in the table
 * behind m_pTabelle. Every such method gives RufeTabelle the table, a member pointer to the entry,
 * the answer for a missing table and its own arguments, and returns the result unchanged. The
 * object holds no other state, so assigning another object is enough to switch it to that object's
 * host.
 */
#include "hvdlg/core/CVarGelCB.h"

#include "hvdlg/core/TabellenAufruf.h"

using hvdlg::RufeTabelle;
using GelaenderTabelle = tGelaenderDialogCallBacks;

CVarGelCB::CVarGelCB() = default;

// Only the pointer is kept, so the host's table has to outlive this object and the objects
// assigned from it.
CVarGelCB::CVarGelCB(const tGelaenderDialogCallBacks* table) : m_pTabelle(table) {}

// Both objects then share one table; assigning a default-constructed object takes the table away
// again.
CVarGelCB& CVarGelCB::operator=(const CVarGelCB& other)
{
    m_pTabelle = other.m_pTabelle;
    return *this;
}

int32_t CVarGelCB::InitDialog(HWND window, RECT* rect)
{
    return RufeTabelle(m_pTabelle, &GelaenderTabelle::InitDialog, hvdlg::kKeinHost, window, rect);
}

// The railing table splits the start in two: InitDialog gets the window and rectangle, this call
// the count and the two HWND pointers. The stair table takes all of them in one InitDialog.
int32_t CVarGelCB::InitTexControls(HWND window, int32_t count, HWND* first, HWND* second)
{
    return RufeTabelle(m_pTabelle, &GelaenderTabelle::InitTexControls, hvdlg::kKeinHost, window, count, first, second);
}

int32_t CVarGelCB::ExitDialog(int32_t result)
{
    return RufeTabelle(m_pTabelle, &GelaenderTabelle::ExitDialog, hvdlg::kKeinHost, result);
}

int32_t CVarGelCB::SetHandle(void* railing)
{
    return RufeTabelle(m_pTabelle, &GelaenderTabelle::SetHandle, hvdlg::kKeinHost, railing);
}

int32_t CVarGelCB::SelChange(int32_t first, int32_t second)
{
    return RufeTabelle(m_pTabelle, &GelaenderTabelle::SelChange, hvdlg::kKeinHost, first, second);
}

int32_t CVarGelCB::QueryTexture(int32_t part)
{
    return RufeTabelle(m_pTabelle, &GelaenderTabelle::QueryTexture, hvdlg::kKeinHost, part);
}

int32_t CVarGelCB::SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value)
{
    return RufeTabelle(m_pTabelle, &GelaenderTabelle::SetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CVarGelCB::GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value)
{
    return RufeTabelle(m_pTabelle, &GelaenderTabelle::GetData, hvdlg::kKeinHost, dialog, object, part, value);
}

int32_t CVarGelCB::GetTextures(char*** names, int32_t* count)
{
    return RufeTabelle(m_pTabelle, &GelaenderTabelle::GetTextures, hvdlg::kKeinHost, names, count);
}

int32_t CVarGelCB::SetTexture(int32_t part, char* name)
{
    return RufeTabelle(m_pTabelle, &GelaenderTabelle::SetTexture, hvdlg::kKeinHost, part, name);
}

int32_t CVarGelCB::CanClose() { return RufeTabelle(m_pTabelle, &GelaenderTabelle::CanClose, hvdlg::kDarfSchliessen); }

int32_t CVarGelCB::QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props)
{
    return RufeTabelle(m_pTabelle, &GelaenderTabelle::QueryTextureEx, hvdlg::kKeinHost, part, value, result, props);
}
