/*
 * Gives the neutral answers of the dormer dialogs' host link: apart from CanClose, an operation
 * that is not overridden returns kKeinHost. State is a pointer to the host's table and a flag
 * telling whether one was given.
 */
#include "hvdlg/core/CGaubeCB.h"

#include "hvdlg/core/TabellenAufruf.h"

CGaubeCB::CGaubeCB() = default;

// A null table leaves the flag at 0, so the object counts as one built without a table.
CGaubeCB::CGaubeCB(const tGaubenDialogCallBacks* table) : m_pTabelle(table), m_tabelleGegeben(table ? 1 : 0) {}

CGaubeCB::CGaubeCB(const CGaubeCB& other) : m_pTabelle(other.m_pTabelle), m_tabelleGegeben(other.m_tabelleGegeben) {}

// Both objects share the one table afterwards; nothing in it is duplicated, and the host must keep
// it alive.
CGaubeCB& CGaubeCB::operator=(const CGaubeCB& other)
{
    m_pTabelle = other.m_pTabelle;
    m_tabelleGegeben = other.m_tabelleGegeben;
    return *this;
}

CGaubeCB::~CGaubeCB() = default;

// A host-built object that leaves an operation alone answers as no host would.
int32_t CGaubeCB::InitDialogNew(CPreView*, int32_t, HWND*, HWND*) { return hvdlg::kKeinHost; }
int32_t CGaubeCB::InitDialog(HWND, RECT*, int32_t, HWND*, HWND*) { return hvdlg::kKeinHost; }
int32_t CGaubeCB::ExitDialog(int32_t) { return hvdlg::kKeinHost; }
int32_t CGaubeCB::SetHandle(GAUBE*) { return hvdlg::kKeinHost; }
int32_t CGaubeCB::SelChange(int32_t, int32_t) { return hvdlg::kKeinHost; }
int32_t CGaubeCB::QueryTexture(int32_t) { return hvdlg::kKeinHost; }
int32_t CGaubeCB::SetData(void*, uint32_t, uint32_t, const DlgTransferVariant*) { return hvdlg::kKeinHost; }
int32_t CGaubeCB::GetData(void*, uint32_t, uint32_t, DlgTransferVariant*) { return hvdlg::kKeinHost; }
int32_t CGaubeCB::GetTextures(char***, int32_t*) { return hvdlg::kKeinHost; }
// Without an override the dialog is free to close.
int32_t CGaubeCB::CanClose() { return hvdlg::kDarfSchliessen; }
int32_t CGaubeCB::SetTexture(int32_t, char*) { return hvdlg::kKeinHost; }
int32_t CGaubeCB::QueryTextureEx(int32_t, int32_t, tDlgTextureResult, tDlgTextureProps*)
{
    return hvdlg::kKeinHost;
}
