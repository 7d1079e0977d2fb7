// The roof dialogs' link to a host that passed a table of plain functions: each operation calls
// the table's entry of the same name with the same arguments. Without a table (or for an entry
// the host left empty) it answers as no host would: -1, and 1 for CanClose.
#pragma once

#include <cstdint>

#include "hvdlg/core/CDachCB.h"
#include "hvdlg/core/HvDlgApi.h"

class HVDLG_API CDachTabelleCB : public CDachCB {
public:
    explicit CDachTabelleCB(const tDachDialogCallBacks* table);

    // The library never shows its own preview for a table host.
    int32_t InitDialogNew(CPreView* preview, int32_t count, HWND* first, HWND* second) override;
    int32_t InitDialog(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second) override;
    int32_t ExitDialog(int32_t result) override;
    int32_t SetHandle(DACH_Struktur* roof) override;
    int32_t SelChange(int32_t first, int32_t second) override;
    int32_t QueryTexture(int32_t part) override;
    int32_t SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value) override;
    int32_t GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value) override;
    int32_t RotiereAnimiert(float angle, int32_t animate) override;
    int32_t CanClose() override;
    int32_t SetTexture(int32_t part, char* name) override;
    int32_t QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props) override;

private:
    const tDachDialogCallBacks* Tabelle() const { return m_tabelleGegeben ? m_pTabelle : nullptr; }
};
