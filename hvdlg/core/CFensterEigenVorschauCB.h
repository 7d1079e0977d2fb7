// The window callback that draws its preview itself: the host's table serves the host's part
// (textures, values, closing), while each SetHandle computes the window with HvFitout and shows
// its parts in the dialog's own CPreView. Its flag says "object form", so that the dialogs make
// that preview. Without a table it answers as no host would.
#pragma once

#include <cstdint>

#include "hvdlg/core/CFensterCB.h"
#include "hvdlg/core/HvDlgApi.h"

struct lmiobjtyp;

class HVDLG_API CFensterEigenVorschauCB : public CFensterCB {
public:
    explicit CFensterEigenVorschauCB(const tFensterDialogCallBacks* table);
    ~CFensterEigenVorschauCB();
    CFensterEigenVorschauCB(const CFensterEigenVorschauCB&) = delete;
    CFensterEigenVorschauCB& operator=(const CFensterEigenVorschauCB&) = delete;

    int32_t InitDialogNew(CPreView* preview, int32_t count, HWND* first, HWND* second) override;
    int32_t InitDialog(HWND window, RECT* rect, int32_t count, HWND* first, HWND* second) override;
    int32_t ExitDialog(int32_t result) override;
    int32_t SetHandle(void* window) override;
    int32_t SelChange(int32_t first, int32_t second) override;
    int32_t QueryTexture(int32_t part) override;
    int32_t SetData(void* dialog, uint32_t object, uint32_t part, const DlgTransferVariant* value) override;
    int32_t GetData(void* dialog, uint32_t object, uint32_t part, DlgTransferVariant* value) override;
    int32_t GetTextures(char*** names, int32_t* count) override;
    int32_t CanClose() override;

    static constexpr int kMeisteObjekte = 4;  // parts of a window shown at once
    CPreView* Vorschau() const { return m_pVorschau; }
    lmiobjtyp* const* Objekte() const { return m_objekte; }

private:
    void GibObjekteFrei();

    CPreView* m_pVorschau = nullptr;
    // A null-terminated list for the preview: the last slot stays null.
    lmiobjtyp* m_objekte[kMeisteObjekte + 1] = {};
};
