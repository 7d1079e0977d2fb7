/*
 * Forwards calls to the hvlink dialogs and records what they report back. An instance registers
 * itself as host listener for as long as it lives, and each callback appends a notice holding a
 * tag, the dialog pointer and its numbers, in order of arrival. Loads also queue their resource id
 * until the caller collects it. Pages made here are remembered and destroyed with the instance.
 */
#include "hvdlg_host/HostLink.h"

#include <utility>

#include "DialogTemplateBuilder.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinWindow.h"

namespace hvdlg_host {

namespace {

constexpr WORD kStaticClass = 0x82;
constexpr WORD kEditClass = 0x81;

// Reinterprets the pointer without converting anything, so this namespace's variant and the global
// one must keep the same memory layout.
const ::DlgTransferVariant* ToLink(const DlgTransferVariant* value)
{
    return reinterpret_cast<const ::DlgTransferVariant*>(value);
}

// TRUE on WM_INITDIALOG lets the system set the default focus; FALSE leaves other messages to the
// standard dialog handling.
INT_PTR PageProcedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

}  // namespace

HostLink::HostLink() { hvlink::SetHostListener(this); }

HostLink::~HostLink()
{
    // Unregistered before the pages go, so nothing their destruction sets off is reported to this
    // object.
    hvlink::SetHostListener(nullptr);
    // A page joined to a dialog may already have been destroyed with its parent, hence the check
    // on each handle.
    for (HWND page : m_pages)
        if (IsWindow(page))
            DestroyWindow(page);
}

void* HostLink::OpenDialog(int32_t resourceId) const
{
    for (const hvlink::OpenDialog& open : hvlink::GetOpenDialogs())
        if (open.resourceId == resourceId)
            return open.dialog;
    return nullptr;
}

// The exchange leaves the queue empty, so each load is handed out once.
std::vector<int32_t> HostLink::TakeLoadedIds() { return std::exchange(m_loaded, {}); }

HWND HostLink::MakePage(const std::string& title)
{
    testdialogs::DialogTemplateBuilder page(false, WS_POPUP | WS_CAPTION, 0, 0, 0, 160, 60, title);
    page.Item(kStaticClass, "", "Valeur :", 1001, WS_CHILD | WS_VISIBLE, 6, 8, 40, 10);
    page.Item(kEditClass, "", "", 1002, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 50, 6, 100, 12);
    const testdialogs::TemplateInMemory bytes(page.Bytes());
    HWND window = CreateDialogIndirectParamA(nullptr, bytes.As<DLGTEMPLATE>(), nullptr, PageProcedure, 0);
    if (window)
        m_pages.push_back(window);
    return window;
}

int32_t HostLink::Join(void* dialog, HWND window, bool select, bool external)
{
    return hvlink::Join(dialog, window, nullptr, select ? 1 : 0, external ? 1 : 0);
}

int32_t HostLink::Set(void* dialog, const std::vector<std::pair<int32_t, DlgTransferVariant>>& values)
{
    // Calculation stays off until the last value is in.
    hvlink::EnableCalculation(dialog, 0);
    int32_t taken = 0;
    // Each accepted value adds one: three values with one refused give 2.
    for (const auto& [controlId, value] : values)
        taken += hvlink::SetData(dialog, 0, controlId, ToLink(&value)) != 0;
    hvlink::EnableCalculation(dialog, 1);
    return taken;
}

bool HostLink::Get(void* dialog, int32_t controlId, DlgTransferVariant& value)
{
    value = {};
    return hvlink::GetData(dialog, 0, controlId, reinterpret_cast<::DlgTransferVariant*>(&value)) != 0;
}

int32_t HostLink::End(void* dialog, int32_t result) { return hvlink::ExternalDlgClosed(dialog, result); }

DlgTransferVariant HostLink::Long(int32_t value)
{
    DlgTransferVariant variant{1, kTransferLong, {}};
    variant.value.integer = value;
    return variant;
}

DlgTransferVariant HostLink::Float(float value)
{
    DlgTransferVariant variant{1, kTransferFloat, {}};
    variant.value.real = value;
    return variant;
}

void HostLink::OnLoad(int32_t resourceId, void* dialog, int32_t context)
{
    m_notices.push_back({"load", dialog, {resourceId, context}});
    m_loaded.push_back(resourceId);
}

void HostLink::OnActivate(void* dialog, HWND window, int32_t zero, int32_t show)
{
    // The handle is widened to an integer to share one list with the plain numbers.
    m_notices.push_back({"activate", dialog, {reinterpret_cast<intptr_t>(window), zero, show}});
}

void HostLink::OnHelp(void* dialog, HWND page)
{
    m_notices.push_back({"help", dialog, {reinterpret_cast<intptr_t>(page)}});
}

void HostLink::OnAsStandard(void* dialog) { m_notices.push_back({"standard", dialog, {}}); }

void HostLink::OnChangedSubObject(void* dialog, int32_t index) { m_notices.push_back({"subobject", dialog, {index}}); }

void HostLink::OnEnd(void* dialog, int32_t result) { m_notices.push_back({"end", dialog, {result}}); }

}  // namespace hvdlg_host
