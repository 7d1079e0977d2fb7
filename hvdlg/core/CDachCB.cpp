/*
 * Supplies the default behaviour of the roof dialogs' callback object. The constructors and the
 * assignment only carry the table pointer and its flag along; the default operations use neither
 * and return fixed answers, so a derived class overrides those it supports.
 */
#include "hvdlg/core/CDachCB.h"

#include "hvdlg/core/TabellenAufruf.h"

CDachCB::CDachCB() = default;

// The flag records whether a table was given: null yields 0. Copies take over both values and
// share the same table.
CDachCB::CDachCB(const tDachDialogCallBacks* table) : m_pTabelle(table), m_tabelleGegeben(table ? 1 : 0) {}

CDachCB::CDachCB(const CDachCB& other) : m_pTabelle(other.m_pTabelle), m_tabelleGegeben(other.m_tabelleGegeben) {}

CDachCB& CDachCB::operator=(const CDachCB& other)
{
    m_pTabelle = other.m_pTabelle;
    m_tabelleGegeben = other.m_tabelleGegeben;
    return *this;
}

CDachCB::~CDachCB() = default;

// A host-built object that leaves an operation alone answers as no host would.
int32_t CDachCB::InitDialogNew(CPreView*, int32_t, HWND*, HWND*) { return hvdlg::kKeinHost; }
int32_t CDachCB::InitDialog(HWND, RECT*, int32_t, HWND*, HWND*) { return hvdlg::kKeinHost; }
int32_t CDachCB::ExitDialog(int32_t) { return hvdlg::kKeinHost; }
int32_t CDachCB::SetHandle(DACH_Struktur*) { return hvdlg::kKeinHost; }
int32_t CDachCB::SelChange(int32_t, int32_t) { return hvdlg::kKeinHost; }
int32_t CDachCB::QueryTexture(int32_t) { return hvdlg::kKeinHost; }
int32_t CDachCB::SetData(void*, uint32_t, uint32_t, const DlgTransferVariant*) { return hvdlg::kKeinHost; }
// The output is left unwritten, so a caller must check the result before reading it.
int32_t CDachCB::GetData(void*, uint32_t, uint32_t, DlgTransferVariant*) { return hvdlg::kKeinHost; }
int32_t CDachCB::RotiereAnimiert(float, int32_t) { return hvdlg::kKeinHost; }
// Unlike its neighbours this one agrees, so an object without its own check does not keep the
// dialog open.
int32_t CDachCB::CanClose() { return hvdlg::kDarfSchliessen; }
int32_t CDachCB::SetTexture(int32_t, char*) { return hvdlg::kKeinHost; }
int32_t CDachCB::QueryTextureEx(int32_t, int32_t, tDlgTextureResult, tDlgTextureProps*)
{
    return hvdlg::kKeinHost;
}
