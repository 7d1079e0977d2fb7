/*
 * Holds a pointer to a callback table and supplies default answers for the stair dialog's
 * operations. They ignore their arguments and write no outputs, so a caller has to look at the
 * result before using any out parameter.
 */
#include "hvdlg/core/CTreppeCB.h"

#include "hvdlg/core/TabellenAufruf.h"

CTreppeCB::CTreppeCB() = default;

// m_tabelleGegeben records whether a table was passed: 1 for a pointer, 0 for null.
CTreppeCB::CTreppeCB(const tTreppenDialogCallBacks* table) : m_pTabelle(table), m_tabelleGegeben(table ? 1 : 0) {}

CTreppeCB::CTreppeCB(const CTreppeCB& other) : m_pTabelle(other.m_pTabelle), m_tabelleGegeben(other.m_tabelleGegeben) {}

// Copies the pointer, not the table, so both objects then share one table, and self-assignment
// changes nothing.
CTreppeCB& CTreppeCB::operator=(const CTreppeCB& other)
{
    m_pTabelle = other.m_pTabelle;
    m_tabelleGegeben = other.m_tabelleGegeben;
    return *this;
}

CTreppeCB::~CTreppeCB() = default;

// A host-built object that leaves an operation alone answers as no host would.
int32_t CTreppeCB::InitDialogNew(CPreView*, int32_t, HWND*, HWND*) { return hvdlg::kKeinHost; }
int32_t CTreppeCB::InitDialog(HWND, RECT*, int32_t, HWND*, HWND*) { return hvdlg::kKeinHost; }
int32_t CTreppeCB::ExitDialog(int32_t) { return hvdlg::kKeinHost; }
int32_t CTreppeCB::SetHandle(TREPPE*) { return hvdlg::kKeinHost; }
int32_t CTreppeCB::SelChange(int32_t, int32_t) { return hvdlg::kKeinHost; }
int32_t CTreppeCB::QueryTexture(int32_t) { return hvdlg::kKeinHost; }
int32_t CTreppeCB::SetData(void*, uint32_t, uint32_t, const DlgTransferVariant*) { return hvdlg::kKeinHost; }
int32_t CTreppeCB::GetData(void*, uint32_t, uint32_t, DlgTransferVariant*) { return hvdlg::kKeinHost; }
int32_t CTreppeCB::GetTextures(char***, int32_t*) { return hvdlg::kKeinHost; }
// Unlike the others, this default gives a real answer, so closing does not depend on an override.
int32_t CTreppeCB::CanClose() { return hvdlg::kDarfSchliessen; }
int32_t CTreppeCB::SetTexture(int32_t, char*) { return hvdlg::kKeinHost; }
int32_t CTreppeCB::QueryTextureEx(int32_t, int32_t, tDlgTextureResult, tDlgTextureProps*)
{
    return hvdlg::kKeinHost;
}
