// The presenter under Xvfb: a 1280 x 1024 window sent whole, a 100 x 30 part of it sent alone, the
// time from a pointer motion on the display to its WM_MOUSEMOVE in the program, and from a key
// press to its WM_CHAR: a key of the layout, and a spare key another program binds to a character
// for that one press, as a typing tool does. The window's pixels change between frames, so every
// frame has something to send.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "VirtualDisplay.h"
#include "win/WinDC.h"
#include "win/WinGdi.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/X11Presenter.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

bool g_moved = false;
WPARAM g_character = 0;

LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE)
        g_moved = true;
    if (message == WM_CHAR)
        g_character = wParam;
    return DefWindowProcA(window, message, wParam, lParam);
}

struct Screen {
    x11test::VirtualDisplay server;
    win::X11Presenter presenter;
    HWND window = nullptr;
    Display* pointer = nullptr;  // a connection of another program, that moves the pointer

    Screen()
    {
        if (!server.Running() || !presenter.Open(server.Name().c_str()))
            return;
        WNDCLASSA c{};
        c.lpfnWndProc = Plain;
        c.lpszClassName = "X11PresentBench";
        RegisterClassA(&c);
        window = CreateWindowExA(0, "X11PresentBench", "", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 1024, nullptr, nullptr,
                                 nullptr, nullptr);
        Pump();
        pointer = XOpenDisplay(server.Name().c_str());
        // The keys go to the window, on the display and in the program.
        SetFocus(window);
        XSetInputFocus(pointer, presenter.XWindowOf(window), RevertToParent, CurrentTime);
        XSync(pointer, False);
    }
    ~Screen()
    {
        if (pointer)
            XCloseDisplay(pointer);
    }
    void Pump()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        presenter.Present();
    }
    void Fill(const RECT& area, COLORREF colour)
    {
        HDC dc = GetDC(window);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &area, brush);
        DeleteObject(brush);
        ReleaseDC(window, dc);
    }
};

Screen* TheScreen(benchmark::State& state)
{
    static Screen instance;  // stops its Xvfb when the program ends
    Screen* screen = &instance;
    if (!screen->window)
        state.SkipWithError("Xvfb could not be started, or the presenter could not open it");
    return screen->window ? screen : nullptr;
}

void Present(benchmark::State& state, const RECT& area)
{
    Screen* screen = TheScreen(state);
    if (!screen)
        return;
    int frame = 0;
    for (auto _ : state) {
        screen->Fill(area, (frame++ & 1) ? RGB(200, 30, 30) : RGB(30, 30, 200));
        screen->presenter.Present();
    }
}

void PresentWholeWindow(benchmark::State& state) { Present(state, RECT{0, 0, 1280, 1024}); }
void PresentSmallPart(benchmark::State& state) { Present(state, RECT{500, 500, 600, 530}); }

void PointerMotionToMessage(benchmark::State& state)
{
    Screen* screen = TheScreen(state);
    if (!screen)
        return;
    int step = 0;
    for (auto _ : state) {
        g_moved = false;
        XWarpPointer(screen->pointer, 0, DefaultRootWindow(screen->pointer), 0, 0, 0, 0, 300 + (step++ & 7), 300);
        XFlush(screen->pointer);
        while (!g_moved) {
            screen->presenter.ProcessEvents(100);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
        }
    }
}

// Presses the key on the display, the other program binding it to `symbol` for the press when
// asked, and waits for the character in the program.
void KeyToCharacter(benchmark::State& state, KeyCode key, KeySym symbol, WPARAM character)
{
    Screen* screen = TheScreen(state);
    if (!screen)
        return;
    Display* typist = screen->pointer;
    for (auto _ : state) {
        g_character = 0;
        if (symbol != NoSymbol) {
            KeySym bound[2] = {symbol, symbol};
            XChangeKeyboardMapping(typist, key, 2, bound, 1);
            XSync(typist, False);
        }
        XTestFakeKeyEvent(typist, key, True, CurrentTime);
        XTestFakeKeyEvent(typist, key, False, CurrentTime);
        if (symbol != NoSymbol) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(typist, key, 2, none, 1);
        }
        XFlush(typist);
        while (g_character != character) {
            screen->presenter.ProcessEvents(100);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }
}

void KeyOfTheLayoutToCharacter(benchmark::State& state)
{
    Screen* screen = TheScreen(state);
    if (screen)
        KeyToCharacter(state, XKeysymToKeycode(screen->pointer, XK_a), NoSymbol, 'a');
}

void KeyBoundForOnePressToCharacter(benchmark::State& state)
{
    Screen* screen = TheScreen(state);
    if (!screen)
        return;
    const auto spare = static_cast<KeyCode>(x11test::SpareKeycode(screen->server.Name()));
    if (!spare) {
        state.SkipWithError("every key of the display's keyboard types something");
        return;
    }
    KeyToCharacter(state, spare, XK_eacute, 0xE9);
}

}  // namespace

BENCHMARK(PresentWholeWindow)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(PresentSmallPart)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(PointerMotionToMessage)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(KeyOfTheLayoutToCharacter)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(KeyBoundForOnePressToCharacter)->Iterations(500)->Unit(benchmark::kMillisecond);
