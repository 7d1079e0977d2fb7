// The roof dialogs' link to their host. The host derives from it (object form) or the library
// wraps the host's table in a CDachTabelleCB (table form); the base bodies answer as a host that
// takes no part: -1, and 1 for CanClose.
#pragma once

#include <cstdint>

#include "hvdlg/core/DialogCallBacks.h"
#include "hvdlg/core/HvDlgApi.h"
#include "win/WinTypes.h"

class CPreView;
struct DACH_Struktur;

class HVDLG_API CDachCB {
public:
    CDachCB();
    explicit CDachCB(const tDachDialogCallBacks* table);
    CDachCB(const CDachCB& other);
    // Copies the table and its flag; the target keeps its own virtual operations.
    CDachCB& operator=(const CDachCB& other);

    // The virtual operations keep this order: the host's classes override them by slot.
    virtual ~CDachCB();
    virtual int32_t InitDialogNew(CPreView* preview, int32_t count, HWND* first, HWND* second);
    virtual int32_t InitDialog(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second);
    virtual int32_t ExitDialog(int32_t result);
    virtual int32_t SetHandle(DACH_Struktur* roof);
    virtual int32_t SelChange(int32_t first, int32_t second);
    virtual int32_t QueryTexture(int32_t part);
    virtual int32_t SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value);
    virtual int32_t GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value);
    virtual int32_t RotiereAnimiert(float angle, int32_t animate);
    virtual int32_t CanClose();
    virtual int32_t SetTexture(int32_t part, char* name);
    virtual int32_t QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props);

    // Nonzero when the object was built on a host table: the host then draws its own preview.
    int32_t IsOldVersion() const { return m_tabelleGegeben; }

protected:
    const tDachDialogCallBacks* m_pTabelle = nullptr;
    int32_t m_tabelleGegeben = 0;
};
