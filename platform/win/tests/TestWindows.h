// Windows for the tests: a class whose procedure records the messages it receives (by the names
// the test gave its windows) and lets a test answer some of them itself.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinWindow.h"

// Rectangles compared and printed whole in the tests' expectations.
inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace testwindows {

inline const char* MessageName(UINT m)
{
    static const std::map<UINT, const char*> names = {
        {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"}, {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"}, {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCPAINT, "WM_NCPAINT"}, {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"}, {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"}, {WM_TIMER, "WM_TIMER"},
        {WM_COMMAND, "WM_COMMAND"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
        {WM_RBUTTONUP, "WM_RBUTTONUP"}, {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"}, {WM_MOUSELEAVE, "WM_MOUSELEAVE"}, {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
        {WM_INITDIALOG, "WM_INITDIALOG"}, {WM_DROPFILES, "WM_DROPFILES"}, {WM_USER, "WM_USER"},
        {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"}, {WM_ENTERMENULOOP, "WM_ENTERMENULOOP"},
        {WM_EXITMENULOOP, "WM_EXITMENULOOP"}, {WM_STYLECHANGING, "WM_STYLECHANGING"},
        {WM_STYLECHANGED, "WM_STYLECHANGED"}, {WM_SETTEXT, "WM_SETTEXT"}};
    auto it = names.find(m);
    return it == names.end() ? "other" : it->second;
}

// What the recorder leaves out: questions the system asks all the time.
inline bool IsNoise(UINT m)
{
    return m == WM_NCHITTEST || m == WM_SETCURSOR || m == WM_GETTEXT || m == WM_GETTEXTLENGTH || m == WM_GETICON ||
           m == WM_GETMINMAXINFO || m == WM_NULL;
}

struct Log {
    std::vector<std::string> entries;  // "name:WM_X"
    std::map<HWND, std::string> names;
    std::vector<MSG> messages;  // the recorded messages themselves
    // A test's own answer to a message; nullopt lets the window do the default.
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;

    void Clear()
    {
        entries.clear();
        messages.clear();
    }
};

inline Log*& CurrentLog()
{
    static Log* log = nullptr;
    return log;
}

inline LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Log* log = CurrentLog()) {
        if (message == WM_NCCREATE && !log->names.count(window))
            log->names[window] = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpszName;
        if (!IsNoise(message)) {
            auto name = log->names.find(window);
            log->entries.push_back((name == log->names.end() ? std::string("?") : name->second) + ":" +
                                   MessageName(message));
            log->messages.push_back(MSG{window, message, wParam, lParam, 0, {}});
        }
        if (log->handler)
            if (auto answer = log->handler(window, message, wParam, lParam))
                return *answer;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

constexpr const char* kClass = "TestRecorder";

inline void RegisterRecorderClass()
{
    WNDCLASSA c{};
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = RecordingProcedure;
    c.lpszClassName = kClass;
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    RegisterClassA(&c);  // fails harmlessly when already there
}

// A window of the recording class; its text is its name in the log.
inline HWND Make(const std::string& name, DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr, int id = 0,
                 DWORD exStyle = 0)
{
    RegisterRecorderClass();
    return CreateWindowExA(exStyle, kClass, name.c_str(), style, x, y, cx, cy, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

}  // namespace testwindows
