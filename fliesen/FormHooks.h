// The engine's watch over the host's editor form: the form's window procedure and those of the
// host's manufacturer and series selectors are replaced, a keyboard hook of the user-interface
// thread steers the tile window, and a registered message asks for a fresh quantities file.
#pragma once

#include <cstdint>

#include "win/WinMessage.h"
#include "win/WinTypes.h"

namespace fliesen {

// The request another program posts to the editor form, and the answer it gets.
constexpr const char* kWriteMengenMessageName = "FPMSG_WRITE_FLIESEN_MEN";
constexpr const char* kWriteOkMessageName = "FPMSG_WRITE_OK";
// Posted by the form to itself for a right click on one of its children.
constexpr UINT kFormRightClickMessage = 2044;

class FormHooks {
public:
    enum Slot { kEditorForm, kManufacturerSelector, kSeriesSelector, kSlotCount };

    // Registers the two messages.
    FormHooks();
    // Takes the keyboard hook away; the windows may already be gone.
    ~FormHooks();
    FormHooks(const FormHooks&) = delete;
    FormHooks& operator=(const FormHooks&) = delete;

    // With a window: replaces its procedure when the slot holds none yet. With null: gives the
    // remembered window (when it still exists) its procedure back. 1 when done, else 0.
    int32_t Subclass(Slot slot, HWND window);
    HWND Window(Slot slot) const { return m_windows[slot]; }
    // On: installs the thread's keyboard hook when none is; off: removes it.
    void InstallKeyboardHook(bool on);
    bool KeyboardHookInstalled() const { return m_hook != nullptr; }

    UINT WriteMengenMessage() const { return m_writeMengen; }
    UINT WriteOkMessage() const { return m_writeOk; }

private:
    static LRESULT FPMainFormWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT ManufacturerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT SeriesWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
    // The previous procedure of `slot` when `window` is its window, else null.
    WNDPROC PreviousFor(Slot slot, HWND window) const;
    LRESULT OnFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectorMessage(Slot slot, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // True when the key was swallowed.
    bool OnKey(int virtualKey, LPARAM lParam);

    UINT m_writeMengen = 0;
    UINT m_writeOk = 0;
    HWND m_windows[kSlotCount] = {};
    WNDPROC m_previous[kSlotCount] = {};
    HHOOK m_hook = nullptr;
};

}  // namespace fliesen
