// The window dialogs' link to their host (see CDachCB): the host derives from it or the library
// wraps the host's table in a CFensterTabelleCB. Its destructor is not virtual, so its virtual
// operations begin with InitDialogNew; an object is never deleted through this class.
#pragma once

#include <cstdint>

#include "hvdlg/core/DialogCallBacks.h"
#include "hvdlg/core/HvDlgApi.h"
#include "win/WinTypes.h"

class CPreView;

class HVDLG_API CFensterCB {
public:
    CFensterCB();
    explicit CFensterCB(const tFensterDialogCallBacks* table);
    CFensterCB(const CFensterCB& other);
    CFensterCB& operator=(const CFensterCB& other);
    ~CFensterCB();

    // The virtual operations keep this order: the host's classes override them by slot.
    virtual int32_t InitDialogNew(CPreView* preview, int32_t count, HWND* first, HWND* second);
    virtual int32_t InitDialog(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second);
    virtual int32_t ExitDialog(int32_t result);
    virtual int32_t SetHandle(void* window);  // a FENSTERALLG
    virtual int32_t SelChange(int32_t first, int32_t second);
    virtual int32_t QueryTexture(int32_t part);
    virtual int32_t SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value);
    virtual int32_t GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value);
    virtual int32_t GetTextures(char*** names, int32_t* count);
    virtual int32_t CanClose();
    virtual int32_t SetTexture(int32_t part, char* name);
    virtual int32_t QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props);

    int32_t IsOldVersion() const { return m_tabelleGegeben; }

protected:
    const tFensterDialogCallBacks* m_pTabelle = nullptr;
    int32_t m_tabelleGegeben = 0;
};
