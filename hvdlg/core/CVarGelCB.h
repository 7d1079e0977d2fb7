// The railing dialogs' link to their host: always the host's table of plain functions, called
// entry by entry. Without a table each operation answers -1, and CanClose 1.
#pragma once

#include <cstdint>

#include "hvdlg/core/DialogCallBacks.h"
#include "hvdlg/core/HvDlgApi.h"
#include "win/WinTypes.h"

class HVDLG_API CVarGelCB {
public:
    CVarGelCB();
    explicit CVarGelCB(const tGelaenderDialogCallBacks* table);
    CVarGelCB& operator=(const CVarGelCB& other);

    int32_t InitDialog(HWND window, RECT* rect);
    int32_t InitTexControls(HWND window, int32_t count, HWND* first, HWND* second);
    int32_t ExitDialog(int32_t result);
    int32_t SetHandle(void* railing);
    int32_t SelChange(int32_t first, int32_t second);
    int32_t QueryTexture(int32_t part);
    int32_t SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value);
    int32_t GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value);
    int32_t GetTextures(char*** names, int32_t* count);
    int32_t SetTexture(int32_t part, char* name);
    int32_t CanClose();
    int32_t QueryTextureEx(int32_t part, int32_t value, tDlgTextureResult result, tDlgTextureProps* props);

private:
    const tGelaenderDialogCallBacks* m_pTabelle = nullptr;
};
