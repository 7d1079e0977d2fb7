// The title block's exports for the host: handles are CSchriftfeldDlg objects, opaque to it.
#include <new>

#include "hvdlg/core/CSchriftfeldDlg.h"
#include "hvdlg/core/ExportGuard.h"
#include "hvdlg/core/HvDlgApi.h"
#include "win/WinDialog.h"

namespace {

// An unchecked cast: the handle must come from ErzeugeSchriftfeld or EinlesenSchriftfeld.
CSchriftfeldDlg* Block(void* handle) { return static_cast<CSchriftfeldDlg*>(handle); }

}  // namespace

// The block belongs to the host until VernichteSchriftfeld. The old content of *handle is
// overwritten without a delete, so a block held there has to be destroyed first.
HVDLG_EXPORT int32_t ErzeugeSchriftfeld(void** handle)
{
    if (!handle)
        return 0;
    return hvdlg::Guarded("ErzeugeSchriftfeld", nullptr, int32_t{0}, [&](CWnd*) {
        *handle = new CSchriftfeldDlg;
        return int32_t{1};
    });
}

HVDLG_EXPORT int32_t VernichteSchriftfeld(void** handle)
{
    // Nothing to destroy counts as success, here and for a null *handle, where the delete has no
    // effect. The handle is cleared afterwards, so a repeated call does no harm.
    if (!handle)
        return 1;
    return hvdlg::Guarded("VernichteSchriftfeld", nullptr, int32_t{1}, [&](CWnd*) {
        delete Block(*handle);
        *handle = nullptr;
        return int32_t{1};
    });
}

HVDLG_EXPORT int32_t EinlesenSchriftfeld(void** handle, const void* buffer, int32_t size)
{
    if (!handle || !buffer)
        return 0;
    return hvdlg::Guarded("EinlesenSchriftfeld", nullptr, int32_t{0}, [&](CWnd*) {
        CSchriftfeldDlg* block = Block(*handle);
        // Remembers who owns the block: one created here is deleted again if reading fails, while
        // one the host passed in stays alive and stays its own. *handle is set only after success.
        const bool created = !block;
        if (created)
            block = new CSchriftfeldDlg;
        if (!block->Einlesen(buffer, size)) {
            if (created)
                delete block;
            return int32_t{0};
        }
        *handle = block;
        return int32_t{1};
    });
}

HVDLG_EXPORT int32_t SpeichereSchriftfeld(void* handle, void* buffer, int32_t size)
{
    if (!handle || !buffer)
        return 0;
    // The return value is that of Speichere, passed through unchanged together with the host's
    // buffer size.
    return hvdlg::Guarded("SpeichereSchriftfeld", nullptr, int32_t{0},
                          [&](CWnd*) { return Block(handle)->Speichere(buffer, size); });
}

// Height comes before width in the argument list. The three outputs are independent, and a null
// one is skipped.
HVDLG_EXPORT int32_t GroesseSchriftfeld(void* handle, int32_t* height, int32_t* width, int32_t* storedSize)
{
    if (!handle)
        return 0;
    return hvdlg::Guarded("GroesseSchriftfeld", nullptr, int32_t{0}, [&](CWnd*) {
        CSchriftfeldDlg* block = Block(handle);
        if (height)
            *height = block->m_hoehe;
        if (width)
            *width = block->m_breite;
        if (storedSize)
            *storedSize = block->SpeicherGroesse();
        return int32_t{1};
    });
}

HVDLG_EXPORT int32_t SetzeAngabenSchriftfeld(void* handle, const RB_Personendaten_TYP* client,
                                             const RB_Personendaten_TYP* planner, const RB_Projektdaten_TYP* project,
                                             const char* fileName, const char* storey, const char* scale)
{
    if (!handle)
        return 0;
    return hvdlg::Guarded("SetzeAngabenSchriftfeld", nullptr, int32_t{0}, [&](CWnd*) {
        // Null for a person, the project or a text is not caught here but goes on to SetzeAngaben.
        Block(handle)->SetzeAngaben(client, planner, project, fileName, storey, scale);
        return int32_t{1};
    });
}

HVDLG_EXPORT int32_t SetzeBlattgroesseSchriftfeld(void* handle, double first, double second)
{
    if (!handle)
        return 0;
    return hvdlg::Guarded("SetzeBlattgroesseSchriftfeld", nullptr, int32_t{0}, [&](CWnd*) {
        Block(handle)->SetzeBlattgroesse(first, second);
        return int32_t{1};
    });
}

HVDLG_EXPORT int32_t ZeichneSchriftfeld(void* handle, HDC dc, int32_t highlight, int32_t dimmed)
{
    // Both the block and the device context are required. The fourth argument of Zeichne is fixed
    // at 0, so the host has no influence on it.
    if (!handle || !dc)
        return 0;
    return hvdlg::Guarded("ZeichneSchriftfeld", nullptr, int32_t{0},
                          [&](CWnd*) { return Block(handle)->Zeichne(dc, highlight, dimmed, 0); });
}

HVDLG_EXPORT int32_t ExportiereSchriftfeld(void* handle, void* hostContext, const tSFExportCallBacks* table)
{
    if (!handle)
        return 0;
    // The host context and the callback table go through untested; Exportiere supplies the return
    // value.
    return hvdlg::Guarded("ExportiereSchriftfeld", nullptr, int32_t{0},
                          [&](CWnd*) { return Block(handle)->Exportiere(hostContext, table); });
}

HVDLG_EXPORT int32_t DialogSchriftfeld(void* handle, int32_t* visible, SchriftfeldEditCallback editCallback,
                                       int32_t connection)
{
    if (!handle)
        return 0;
    return hvdlg::Guarded("DialogSchriftfeld", nullptr, int32_t{0}, [&](CWnd*) {
        CSchriftfeldDlg* block = Block(handle);
        // The host speaks of visible, the block of invisible, so the flag is turned round:
        // *visible 1 gives m_unsichtbar 0, and *visible 0 gives 1. With a null pointer the block
        // keeps its own setting.
        if (visible)
            block->m_unsichtbar = *visible ? 0 : 1;
        // Any end other than IDOK gives 0 and leaves the host's *visible alone, although
        // m_unsichtbar was already set before the dialog ran.
        if (block->Dialog(editCallback, connection) != IDOK)
            return int32_t{0};
        // Turned round again on the way out, so the host gets back plain 0 or 1 even if it passed
        // another nonzero value.
        if (visible)
            *visible = block->m_unsichtbar ? 0 : 1;
        return int32_t{1};
    });
}
