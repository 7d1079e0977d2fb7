/*
 * Gives the neutral answers of a host link: apart from CanClose, an operation that is not
 * overridden returns kKeinHost. The object carries only a pointer to the host's table and a flag,
 * which IsOldVersion reports.
 */
#include "hvdlg/core/CFensterCB.h"

#include "hvdlg/core/TabellenAufruf.h"

CFensterCB::CFensterCB() = default;

// The flag follows the pointer: a null table gives 0, the same state as the default constructor.
CFensterCB::CFensterCB(const tFensterDialogCallBacks* table) : m_pTabelle(table), m_tabelleGegeben(table ? 1 : 0) {}

CFensterCB::CFensterCB(const CFensterCB& other)
    : m_pTabelle(other.m_pTabelle), m_tabelleGegeben(other.m_tabelleGegeben)
{
}

// Copies the pointer and not the table, so both objects need the host's table to stay alive.
CFensterCB& CFensterCB::operator=(const CFensterCB& other)
{
    m_pTabelle = other.m_pTabelle;
    m_tabelleGegeben = other.m_tabelleGegeben;
    return *this;
}

CFensterCB::~CFensterCB() = default;

// A host-built object that leaves an operation alone answers as no host would.
int32_t CFensterCB::InitDialogNew(CPreView*, int32_t, HWND*, HWND*) { return hvdlg::kKeinHost; }
int32_t CFensterCB::InitDialog(HWND, RECT*, int32_t, HWND*, HWND*) { return hvdlg::kKeinHost; }
int32_t CFensterCB::ExitDialog(int32_t) { return hvdlg::kKeinHost; }
int32_t CFensterCB::SetHandle(void*) { return hvdlg::kKeinHost; }
int32_t CFensterCB::SelChange(int32_t, int32_t) { return hvdlg::kKeinHost; }
int32_t CFensterCB::QueryTexture(int32_t) { return hvdlg::kKeinHost; }
int32_t CFensterCB::SetData(void*, uint32_t, uint32_t, const DlgTransferVariant*) { return hvdlg::kKeinHost; }
int32_t CFensterCB::GetData(void*, uint32_t, uint32_t, DlgTransferVariant*) { return hvdlg::kKeinHost; }
int32_t CFensterCB::GetTextures(char***, int32_t*) { return hvdlg::kKeinHost; }
// Agrees to closing, so that a host with no say here does not hold the dialog open.
int32_t CFensterCB::CanClose() { return hvdlg::kDarfSchliessen; }
int32_t CFensterCB::SetTexture(int32_t, char*) { return hvdlg::kKeinHost; }
int32_t CFensterCB::QueryTextureEx(int32_t, int32_t, tDlgTextureResult, tDlgTextureProps*)
{
    return hvdlg::kKeinHost;
}
