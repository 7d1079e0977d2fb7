// The set-up exports: paths, unit and number format, the start-up picture, strings, the storey
// block and the host's message-loop hooks.
#include <cstring>

#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/ExportGuard.h"
#include "hvdlg/core/GeschossInfo.h"
#include "hvdlg/core/HvDlgApi.h"
#include "mfc/AfxModuleState.h"
#include "win/WinMessage.h"

// The first argument is the product variant, which GetHalvoTyp answers (16 bits).
HVDLG_EXPORT int32_t HalvoDlgSetStartOptions(int32_t variant, const char* installFolder, const char* iniFolder,
                                             const char* helpPath)
{
    // Makes the library's module state current until the function returns, so that resources are
    // looked up in the library and not in the host's program.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CHvDlgApp* app = GetHvDlgApp();
    // Only the low 16 bits are kept: 70000 is stored as 4464.
    app->m_halvoTyp = static_cast<uint16_t>(variant);
    app->SetzeStartOptionen(installFolder, iniFolder, helpPath);
    return 1;
}

HVDLG_EXPORT int16_t GetHalvoTyp()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The stored value is unsigned and the answer signed, so a variant of 40000 comes back as
    // -25536.
    return static_cast<int16_t>(GetHvDlgApp()->m_halvoTyp);
}

HVDLG_EXPORT void HalvoDlgSetMassEinheit(int32_t unit)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    GetHvDlgApp()->SetzeMassEinheit(unit);
}

HVDLG_EXPORT int32_t DialogSetzeMassEinheitUndFormat(int32_t unit, int32_t format1, int32_t format2)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    GetHvDlgApp()->SetzeMassEinheitUndFormat(unit, format1, format2);
    return 1;
}

HVDLG_EXPORT int32_t DialogSetzeMassEinheit(int32_t unit)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Takes the path with formats, passing 0 for both, whereas HalvoDlgSetMassEinheit calls the
    // app's setter that has no formats.
    GetHvDlgApp()->SetzeMassEinheitUndFormat(unit, 0, 0);
    return 1;
}

HVDLG_EXPORT void ShowStartup(int32_t show, int32_t n, const char* text, const char* iniPath, const char* helpPath,
                              HBITMAP bitmap)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    GetHvDlgApp()->ShowStartup(show, n, text, iniPath, helpPath, bitmap);
}

HVDLG_EXPORT const char* GetIniPath()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Hands out the text held by the app object, not a copy made for the caller, so the host must
    // not free it or rely on it after the path is set again.
    return GetHvDlgApp()->m_iniPfad;
}

HVDLG_EXPORT const char* GetHelpPath()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return GetHvDlgApp()->m_hilfePfad;
}

HVDLG_EXPORT const char* LoadStringID(int32_t id)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return GetHvDlgApp()->LoadStringID(id);
}

HVDLG_EXPORT const char* LoadStrID_n(int32_t id, int32_t n)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return GetHvDlgApp()->LoadStrID_n(id, n);
}

HVDLG_EXPORT void SetGeschossInfo(const void* block)
{
    // A null block leaves the stored storey data as it is.
    if (block)
        GetHvDlgApp()->m_geschossInfo = GeschossInfoAusBlock(static_cast<const uint8_t*>(block));
}

HVDLG_EXPORT void GetGeschossInfo(void* block)
{
    // Writes into the host's memory, which must have room for the whole block; null is ignored.
    if (block)
        GeschossInfoInBlock(GetHvDlgApp()->m_geschossInfo, static_cast<uint8_t*>(block));
}

HVDLG_EXPORT int32_t IsGeschossAbOKRohdecke()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Reduces the bit to 1 or 0, whatever its position in the flag word.
    return (GetHvDlgApp()->m_geschossInfo.lFlags & kGeschossAbOKRohdecke) ? 1 : 0;
}

HVDLG_EXPORT void SetzeGeschossAbOKRohdecke(int32_t flag)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // A reference, so the stored flag word itself changes and IsGeschossAbOKRohdecke sees it at
    // once. The bit is cleared first and set again for any non-zero flag; the other bits keep
    // their values.
    int32_t& flags = GetHvDlgApp()->m_geschossInfo.lFlags;
    flags &= ~kGeschossAbOKRohdecke;
    if (flag)
        flags |= kGeschossAbOKRohdecke;
}

HVDLG_EXPORT int32_t FilterDllMsg(MSG* message)
{
    return hvdlg::Guarded("FilterDllMsg", nullptr, 0, [&](CWnd*) -> int32_t {
        // A null message gives 0 without reaching the app; otherwise 1 tells the host that the
        // message has been dealt with and needs no further dispatch.
        return message && GetHvDlgApp()->PreTranslateMessage(message) ? 1 : 0;
    });
}

HVDLG_EXPORT void ProcessDllIdle()
{
    hvdlg::Guarded("ProcessDllIdle", nullptr, 0, [](CWnd*) {
        CHvDlgApp* app = GetHvDlgApp();
        // OnIdle gets a rising count and is called until it answers that it has no more idle work,
        // so the host's call returns only then.
        for (LONG count = 0; app->OnIdle(count); ++count) {
        }
        return 0;
    });
}
