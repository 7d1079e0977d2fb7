/*
 * Forwards calls to an ActiveX control through MFC's late-bound dispatch. Create makes the control
 * from its class id and has to succeed first. After that, the other wrappers hand a dispatch id, a
 * parameter type string and their arguments to Rufe, which makes the call and reports a
 * COleException instead of passing it on. Since the wrappers return nothing, their callers can't
 * tell whether a call went through.
 */
#include "hvdlg/window/CFenZeiCtrl.h"

#include <string>

#include "HvCommon/HvCommon.h"
#include "com/Dispatch.h"
#include "com/Variant.h"
#include "mfc/AfxControlContainer.h"
#include "mfc/COleException.h"

IMPLEMENT_DYNCREATE(CFenZeiCtrl, CWnd)

namespace {

// The control's methods by dispatch id.
enum FenZeiMethode : LONG {
    // These ids must match the control's own dispatch interface, so the gaps can't be closed by
    // renumbering.
    kSetProgramPath = 2,
    kLoadMakroFiles = 5,
    kSaveMakroFile = 6,
    kEndUpdate = 8,
    kBeginUpdate = 9,
    kSetEditMode = 10,
    kRefresh = 12,
    kSetActiveFluegel = 13,
    kSetMassEinheit = 15,
    kSetActiveZMasz = 16,
};

// One type code per argument, in call order: LoadMakroFiles passes two strings, hence two
// VTS_BSTR. InvokeHelper reads its variable arguments by these codes, so a mismatch is undefined
// behaviour the compiler won't catch.
constexpr BYTE kKeine[] = VTS_NONE;
constexpr BYTE kZahl[] = VTS_I4;
constexpr BYTE kText[] = VTS_BSTR;
constexpr BYTE kZweiTexte[] = VTS_BSTR VTS_BSTR;

// The drawing is a view of the editor's model: a call it refuses is reported, and the editor goes
// on without it.
template <class... Arguments>
void Rufe(CFenZeiCtrl& control, LONG id, const BYTE* types, Arguments... arguments)
{
    if (!control.m_hWnd)
        return;
    try {
        control.InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, types, arguments...);
    } catch (COleException* e) {
        const std::string text = "the window-drawing control refused its method " + std::to_string(id);
        HvCommon_Message(text.c_str(), 0, 0, "CFenZeiCtrl.cpp", __LINE__);
        // MFC throws exceptions by pointer, so the handler that ends one must free it.
        e->Delete();
    }
}

}  // namespace

BOOL CFenZeiCtrl::Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(kFenZeiCtrlClass, windowName, style, rect, parent, id);
}

void CFenZeiCtrl::SetProgramPath(const char* path)
{
    Rufe(*this, kSetProgramPath, kText, path);
}

void CFenZeiCtrl::LoadMakroFiles(const char* file, const char* saveFile)
{
    Rufe(*this, kLoadMakroFiles, kZweiTexte, file, saveFile);
}

void CFenZeiCtrl::SaveMakroFile(int32_t flags)
{
    Rufe(*this, kSaveMakroFile, kZahl, flags);
}

void CFenZeiCtrl::EndUpdate()
{
    Rufe(*this, kEndUpdate, kKeine);
}

void CFenZeiCtrl::BeginUpdate()
{
    Rufe(*this, kBeginUpdate, kKeine);
}

void CFenZeiCtrl::SetEditMode(int32_t mode)
{
    Rufe(*this, kSetEditMode, kZahl, mode);
}

void CFenZeiCtrl::Refresh()
{
    Rufe(*this, kRefresh, kKeine);
}

void CFenZeiCtrl::SetActiveFluegel(int32_t sash)
{
    Rufe(*this, kSetActiveFluegel, kZahl, sash);
}

void CFenZeiCtrl::SetMassEinheit(int32_t unit)
{
    Rufe(*this, kSetMassEinheit, kZahl, unit);
}

void CFenZeiCtrl::SetActiveZMasz(int32_t dimension)
{
    Rufe(*this, kSetActiveZMasz, kZahl, dimension);
}
