// Sending and posting messages, the message loop, modal loops and the thread's hooks.
#include <algorithm>
#include <atomic>
#include <chrono>

#include "WindowManager.h"
#include "win/WinError.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinThread.h"
#include "win/WinTime.h"
#include "win/WinTimer.h"

namespace win::detail {

namespace {

// Both bounds at 0 mean no filtering. Otherwise the range includes both its ends, so 0x100 to
// 0x109 lets 0x100 and 0x109 through and stops 0x10A.
bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

bool MatchesWindow(HWND window, HWND filter)
{
    if (!filter)
        return true;
    // The handle value -1 asks for messages posted to no window at all; they carry a null hwnd.
    if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
        return window == nullptr;
    // A filter window also takes the messages of its children, so a loop filtered on a dialog sees
    // those of its controls.
    return window == filter || IsChild(filter, window);
}

// Looks through the posted messages from the front and takes the first that passes both filters. A
// peek (`remove` false) copies the message and leaves it in place, but messages to destroyed
// windows are dropped on the way even then.
bool TakePosted(MSG& message, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    State& state = Manager();
    std::lock_guard lock(state.queueMutex);
    for (auto it = state.posted.begin(); it != state.posted.end();) {
        // A null hwnd is not looked up, so messages posted to no window stay in the queue.
        if (it->hwnd && !Find(it->hwnd)) {  // its window is gone
            it = state.posted.erase(it);
            continue;
        }
        if (MatchesWindow(it->hwnd, filter) && InRange(it->message, filterMin, filterMax)) {
            message = *it;
            if (remove)
                state.posted.erase(it);
            return true;
        }
        ++it;
    }
    return false;
}

// A quit is a flag with a code, not a queue entry, so several PostQuitMessage calls before it is
// taken yield one WM_QUIT with the last code. There is no window filter here: a loop that filters
// on one window still gets it.
bool TakeQuit(MSG& message, UINT filterMin, UINT filterMax, bool remove)
{
    State& state = Manager();
    std::lock_guard lock(state.queueMutex);
    if (!state.quitPosted || !InRange(WM_QUIT, filterMin, filterMax))
        return false;
    message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(state.quitCode), 0, GetTickCount(), state.cursor};
    if (remove)
        state.quitPosted = false;
    return true;
}

// Makes up a WM_PAINT for the window NextWindowToPaint names. Nothing is taken from a queue, hence
// no `remove` parameter: the message comes again for as long as that window is named.
bool TakePaint(MSG& message, HWND filter, UINT filterMin, UINT filterMax)
{
    if (!InRange(WM_PAINT, filterMin, filterMax))
        return false;
    Window* w = NextWindowToPaint();
    if (!w || !MatchesWindow(w->handle, filter))
        return false;
    message = MSG{w->handle, WM_PAINT, 0, 0, GetTickCount(), Manager().cursor};
    return true;
}

// The order of the sources is their priority, and the first that delivers stops the search. Posted
// messages come before a quit, so those already queued are handled before the loop ends; painting
// waits until no input matches, and timers come last.
bool Retrieve(MSG& message, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    bool found = TakePosted(message, filter, filterMin, filterMax, remove) ||
                 TakeQuit(message, filterMin, filterMax, remove) ||
                 TakeInput(message, filter, filterMin, filterMax, remove) ||
                 TakePaint(message, filter, filterMin, filterMax) ||
                 TakeDueTimer(message, filter, filterMin, filterMax, remove);
    if (!found)
        return false;
    State& state = Manager();
    // The hooks get a pointer to the message and may change it. They run before it is recorded and
    // returned, so the caller and GetMessageTime see what the hooks left.
    if (state.hooks.count(WH_GETMESSAGE))
        CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&message), nullptr);
    // A mere peek leaves the record alone: GetMessageTime and GetMessagePos speak of the last
    // message removed.
    if (remove)
        state.currentMessage = message;
    return true;
}

// A loop kept busy by a stream of input, or by work of its own between peeks, still shows its
// windows once a frame.
void PresentWhileBusy()
{
    State& state = Manager();
    if (!state.display)
        return;
    // One clock serves GetMessageA and PeekMessageA, so together they present at most once in 16
    // ms. The first call only starts it.
    static auto last = std::chrono::steady_clock::now();
    const auto now = std::chrono::steady_clock::now();
    if (now - last >= std::chrono::milliseconds(16)) {
        last = now;
        state.display->Present();
    }
}

bool ValidFilter(HWND filter)
{
    if (!filter || filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
        return true;
    return FindOrFail(filter) != nullptr;
}

// Adds a message at the back, or with `front` ahead of everything waiting, as TranslateMessage
// needs for its characters. The lock is released before the wake-up, so the woken thread can take
// it at once.
void Post(const MSG& message, bool front = false)
{
    State& state = Manager();
    {
        std::lock_guard lock(state.queueMutex);
        if (front)
            state.posted.push_front(message);
        else
            state.posted.push_back(message);
    }
    // Both wake-ups are needed: WaitForMore sleeps on the signal without a display and in the
    // display's Wait with one.
    state.queueSignal.notify_all();
    if (state.display)
        state.display->Wake();
}

// Waits for a post from another thread, for the next timer, and on a display for its events too.
void WaitForMore()
{
    State& state = Manager();
    const int64_t toTimer = win::MillisecondsToNextTimer();
    if (state.display) {
        {
            std::lock_guard lock(state.queueMutex);
            if (!state.posted.empty() || state.quitPosted || !state.input.empty())
                return;
        }
        // What has been painted is shown before sleeping; otherwise it could stay unseen until the
        // next event.
        state.display->Present();
        state.display->Wait(toTimer);
        return;
    }
    // The check and the wait share this lock. A post can't slip in between them unnoticed, since
    // Post needs the same lock to add its message.
    std::unique_lock lock(state.queueMutex);
    if (!state.posted.empty() || state.quitPosted || !state.input.empty())
        return;
    // A negative time means no timer is running, so the wait has no limit. With 0 a timer is due
    // already and the function returns at once.
    if (toTimer < 0)
        state.queueSignal.wait(lock);
    else if (toTimer > 0)
        state.queueSignal.wait_for(lock, std::chrono::milliseconds(toTimer));
}

}  // namespace

// The character a virtual key types on a US keyboard, or 0 for none. The order of the tests
// matters: the number pad and the keys of the first switch are settled before Control rules out
// the rest.
char CharacterOfKey(int vk, bool shift, bool caps, bool control)
{
    if (vk >= 'A' && vk <= 'Z') {
        // Control with a letter gives the control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3.
        if (control)
            return static_cast<char>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other: either alone gives a capital, both together a
        // small letter.
        return static_cast<char>((shift != caps) ? vk : vk - 'A' + 'a');
    }
    // The string is indexed by the digit: Shift+2 picks index 2, '@'. With Control a digit falls
    // through to the 0 below.
    if (vk >= '0' && vk <= '9' && !control)
        return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<char>('0' + vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return control ? '\n' : '\r';
    case VK_ESCAPE: return 27;
    case VK_BACK: return control ? 127 : 8;
    case VK_TAB: return control ? 0 : 9;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    }
    // This has to come before the table, or Ctrl+; would type a semicolon. Ctrl+[ gives 27, the
    // same as Escape.
    if (control) {
        switch (vk) {
        case VK_OEM_4: return 27;
        case VK_OEM_5: return 28;
        case VK_OEM_6: return 29;
        default: return 0;
        }
    }
    struct Oem {
        int vk;
        char plain, shifted;
    };
    static const Oem oem[] = {{VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
                              {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
                              {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},    {VK_OEM_5, '\\', '|'},
                              {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'}};
    for (const Oem& o : oem)
        if (o.vk == vk)
            return shift ? o.shifted : o.plain;
    return 0;
}

// Only the pointer is kept, so the display must outlive its use here or be replaced by null first.
// Null makes waiting rely on the queue's signal alone.
void SetDisplayLink(DisplayLink* display) { Manager().display = display; }

// Ends every loop still running for the window with -1, whereas EndModalLoop ends just the
// innermost. A loop that has ended already keeps its result.
void EndModalLoopsOf(HWND window)
{
    for (auto& loop : Manager().modalLoops)
        if (loop->window == window && !loop->ended) {
            loop->ended = true;
            loop->result = -1;
            Post(MSG{nullptr, WM_NULL, 0, 0, 0, {}});  // wakes a loop that waits
        }
}

// Pumps messages until EndModalLoop or EndModalLoopsOf marks the loop as ended, and answers the
// result set there: -1 when the window is missing or goes away, 0 on a quit. Each message is
// offered to the message filter hooks, then to `preTranslate`, and is dispatched only if neither
// takes it. Loops may nest, as a dispatched message can open another.
INT_PTR RunModalLoop(HWND window, int filterCode, const std::function<bool(MSG&)>& preTranslate,
                     const std::function<void()>& onIdle)
{
    if (!FindOrFail(window))
        return -1;
    State& state = Manager();
    // Shared, so the loop's state stays valid while nested loops grow or shrink the list.
    auto loop = std::make_shared<ModalLoop>();
    loop->window = window;
    state.modalLoops.push_back(loop);
    // Takes the loop off the list on every way out, exceptions included. It removes this very
    // entry rather than the last one.
    struct Pop {
        std::shared_ptr<ModalLoop> loop;
        ~Pop()
        {
            auto& loops = Manager().modalLoops;
            loops.erase(std::remove(loops.begin(), loops.end(), loop), loops.end());
        }
    } pop{loop};
    while (!loop->ended) {
        // Checked on each pass, because the message just dispatched may have destroyed the window.
        if (!Find(window)) {
            loop->result = -1;
            break;
        }
        MSG message{};
        // Idle work runs only when the queue is empty, and once before each wait, since
        // GetMessageA below then blocks until something arrives.
        if (onIdle && !PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            onIdle();
            // The idle work may have ended the loop or destroyed the window. Going back to the top
            // notices that instead of blocking for another message.
            if (loop->ended || !Find(window))
                continue;
        }
        // No window filter: the rest of the program's windows keep painting and getting their
        // timers while the loop runs.
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) {
            // The quit was taken from the queue here, so it is posted again with its code; without
            // that the outer loop would go on running.
            PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
            loop->result = 0;
            break;
        }
        if (got < 0)
            break;
        if (CallMsgFilterA(&message, filterCode))
            continue;
        if (preTranslate && preTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return loop->result;
}

}  // namespace win::detail

using namespace win::detail;

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == HWND_BROADCAST) {
        // The handles are copied first, because a window procedure may create or destroy top-level
        // windows and so change the list during the walk.
        std::vector<HWND> tops;
        for (Window* t : Manager().topLevels)
            tops.push_back(t->handle);
        for (HWND t : tops)
            Send(t, message, wParam, lParam);
        return 0;
    }
    auto w = FindOrFail(window);
    return w ? Send(*w, message, wParam, lParam) : 0;
}

BOOL SendNotifyMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != HWND_BROADCAST && !FindOrFail(window))
        return FALSE;
    // The message is delivered before this returns, just as with SendMessageA; only the result is
    // dropped.
    SendMessageA(window, message, wParam, lParam);
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& state = Manager();
    if (window == HWND_BROADCAST) {
        std::vector<HWND> tops;
        {
            // The lock covers just the copying of the handles and is released before the recursive
            // calls.
            std::lock_guard lock(state.windowsMutex);
            for (Window* t : state.topLevels)
                tops.push_back(t->handle);
        }
        for (HWND t : tops)
            PostMessageA(t, message, wParam, lParam);
        return TRUE;
    }
    // A null window is allowed and queues a message for no window, which DispatchMessageA ignores
    // unless it is a timer with a callback.
    if (window && !FindOrFail(window))
        return FALSE;
    // Time and cursor are those of the posting, not of the retrieval.
    Post(MSG{window, message, wParam, lParam, GetTickCount(), state.cursor});
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    State& state = Manager();
    {
        std::lock_guard lock(state.queueMutex);
        state.quitPosted = true;
        state.quitCode = exitCode;
    }
    state.queueSignal.notify_all();
    if (state.display)
        state.display->Wake();
}

// Blocks until a message passes the filters. Answers 0 for WM_QUIT and -1 for a null `message` or
// a bad window, so a caller that tests only for non-zero would keep looping on an error.
BOOL GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax)
{
    if (!message || !ValidFilter(window))
        return -1;
    State& state = Manager();
    for (;;) {
        if (Retrieve(*message, window, filterMin, filterMax, true)) {
            PresentWhileBusy();
            return message->message == WM_QUIT ? FALSE : TRUE;
        }
        // The idle handler runs whenever nothing is found. While it answers true the queue is
        // searched again without waiting; on false the thread goes to sleep.
        if (state.idleHandler && state.idleHandler(state.idleContext)) {
            // The idle work may have ended a modal loop: let it see so at once.
            for (const auto& loop : state.modalLoops)
                if (loop->ended) {
                    *message = MSG{nullptr, WM_NULL, 0, 0, GetTickCount(), state.cursor};
                    return TRUE;
                }
            continue;
        }
        WaitForMore();
    }
}

BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!message || !ValidFilter(window))
        return FALSE;
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    if (Retrieve(*message, window, filterMin, filterMax, remove))
        return TRUE;
    // On a display, what the person did since is input too.
    if (DisplayLink* display = Manager().display) {
        // A wait of 0 gives the display its turn without blocking. The queue is then searched a
        // second time for whatever that brought in.
        display->Wait(0);
        if (Retrieve(*message, window, filterMin, filterMax, remove))
            return TRUE;
        // A loop that only peeks (long work pumping between its steps) never waits, and would
        // never show what it painted: the queue ran dry, so its pixels go to the display now.
        PresentWhileBusy();
    }
    return FALSE;
}

BOOL WaitMessage()
{
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
        WaitForMore();
    return TRUE;
}

BOOL TranslateMessage(const MSG* message)
{
    if (!message)
        return FALSE;
    const UINT m = message->message;
    // Releasing a key types nothing, yet it answers TRUE as a key message.
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN)
        return m == WM_KEYUP || m == WM_SYSKEYUP;
    const State& state = Manager();
    const bool shift = (state.keyState[VK_SHIFT] & 0x80) != 0;
    // Control held together with Alt doesn't count as Control, so Ctrl+Alt+A types a letter and
    // not code 1. Bit 0x80 of a key's state means it is down.
    const bool control = (state.keyState[VK_CONTROL] & 0x80) != 0 && !(state.keyState[VK_MENU] & 0x80);
    // Plain F1 asks for help; Shift+F1 is left to the program's accelerators (context help mode).
    if (m == WM_KEYDOWN && message->wParam == VK_F1 && !shift && !(state.keyState[VK_CONTROL] & 0x80) &&
        !(state.keyState[VK_MENU] & 0x80)) {
        Post(MSG{message->hwnd, WM_KEYF1, 0, 0, message->time, message->pt}, true);
        return TRUE;
    }
    // Bit 0x01 is the toggle: whether Caps Lock is on, not whether its key is held.
    const bool caps = (state.keyState[VK_CAPITAL] & 0x01) != 0;
    const char c = CharacterOfKey(static_cast<int>(message->wParam), shift, caps, control);
    if (c == 0 && !(message->wParam == VK_TAB && !control))
        return TRUE;
    // Posted at the front, so the character comes before keys already waiting and typing keeps its
    // order. It bears the time and position of its key press. The cast to unsigned char keeps
    // codes above 127 from turning into huge values.
    Post(MSG{message->hwnd, m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)),
             message->lParam, message->time, message->pt},
         true);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (!message)
        return 0;
    // A timer with a callback never reaches a window procedure, and its window may be null, so it
    // is handled before the window is looked up.
    if (message->message == WM_TIMER && message->lParam) {
        const auto callback = reinterpret_cast<TIMERPROC>(message->lParam);
        // Only a timer that still runs with this callback is called.
        const auto& timers = Manager().timers;
        const bool live = std::any_of(timers.begin(), timers.end(), [&](const Timer& t) {
            return t.window == message->hwnd && t.id == message->wParam && t.callback == callback;
        });
        if (live)
            callback(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
    }
    if (!message->hwnd)
        return 0;
    auto w = Find(message->hwnd);
    if (!w)
        return 0;
    WNDPROC procedure = w->procedure;
    // Read before the procedure runs and handed over after it, so EndCaptureOfEndedPress can tell
    // what changed in between. The two calls must stay on either side of the procedure.
    const uint64_t releases = ReleasesTaken(message->message);
    const LRESULT result = procedure ? procedure(message->hwnd, message->message, message->wParam, message->lParam)
                                     : DefWindowProcA(message->hwnd, message->message, message->wParam, message->lParam);
    EndCaptureOfEndedPress(message->message, releases);
    return result;
}

DWORD GetMessageTime() { return Manager().currentMessage.time; }

DWORD GetMessagePos()
{
    const POINT p = Manager().currentMessage.pt;
    // x is in the low word and y in the high one, each cut to 16 bits. An x of -5 becomes 0xFFFB,
    // so readers must take the words as signed.
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

BOOL InSendMessage() { return FALSE; }  // every send here comes from the windows' own thread

UINT RegisterWindowMessageA(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The name's atom serves as the message number, so everyone who registers the same name gets
    // the same message.
    return AddAtom(name);
}

DWORD GetCurrentThreadId()
{
    // Threads are numbered from 1 in the order in which they first ask. The number is this layer's
    // own, not the system's thread id.
    static std::atomic<DWORD> next{1};
    thread_local const DWORD id = next++;
    return id;
}

HHOOK SetWindowsHookExA(int idHook, HOOKPROC procedure, HINSTANCE, DWORD)
{
    if (!procedure || (idHook != WH_MSGFILTER && idHook != WH_KEYBOARD && idHook != WH_GETMESSAGE &&
                       idHook != WH_CALLWNDPROC && idHook != WH_CALLWNDPROCRET && idHook != WH_CBT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto hook = std::make_shared<Hook>();
    hook->handle = reinterpret_cast<HHOOK>(NewHandleValue());
    hook->type = idHook;
    hook->procedure = procedure;
    auto& chain = Manager().hooks[idHook];
    // The newest hook goes to the front and so comes before the older ones, which it reaches
    // through CallNextHookEx.
    chain.insert(chain.begin(), hook);
    return hook->handle;
}

BOOL UnhookWindowsHookEx(HHOOK handle)
{
    auto& hooks = Manager().hooks;
    for (auto it = hooks.begin(); it != hooks.end(); ++it) {
        auto& chain = it->second;
        auto at = std::find_if(chain.begin(), chain.end(), [&](const auto& h) { return h->handle == handle; });
        if (at != chain.end()) {
            (*at)->removed = true;
            chain.erase(at);
            // An empty chain must go: Retrieve and CallMsgFilterA take the mere presence of an
            // entry as a sign that hooks are set.
            if (chain.empty())
                hooks.erase(it);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
}

LRESULT CallNextHookEx(HHOOK handle, int code, WPARAM wParam, LPARAM lParam)
{
    for (auto& [type, chain] : Manager().hooks) {
        auto at = std::find_if(chain.begin(), chain.end(), [&](const auto& h) { return h->handle == handle; });
        if (at == chain.end())
            continue;
        // A copy, since the called hook may set or remove hooks and so change the chain. The
        // shared pointers keep the hooks alive, and `removed` marks those taken off meanwhile.
        std::vector<std::shared_ptr<Hook>> rest(at + 1, chain.end());
        // Only the next hook still set is called. Whether the ones after it run is up to that
        // hook, by calling CallNextHookEx itself.
        for (const auto& next : rest)
            if (!next->removed)
                return next->procedure(code, wParam, lParam);
        return 0;
    }
    return 0;
}

BOOL CallMsgFilterA(LPMSG message, int code)
{
    if (!message || !Manager().hooks.count(WH_MSGFILTER))
        return FALSE;
    // TRUE means a hook has taken the message, and the modal loop then drops it.
    return CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(message), nullptr) ? TRUE : FALSE;
}

namespace win {

INT_PTR RunModalLoop(HWND window) { return detail::RunModalLoop(window, MSGF_DIALOGBOX, nullptr); }

// Marks the innermost running loop of the window as ended; the loop itself returns at its next
// check. With two loops nested on one window, the first call ends the inner and a second the
// outer. False means none was running.
bool EndModalLoop(HWND window, INT_PTR result)
{
    auto& loops = detail::Manager().modalLoops;
    for (auto it = loops.rbegin(); it != loops.rend(); ++it)
        if ((*it)->window == window && !(*it)->ended) {
            (*it)->ended = true;
            (*it)->result = result;
            detail::Post(MSG{nullptr, WM_NULL, 0, 0, 0, {}});  // wakes the loop should it wait
            return true;
        }
    return false;
}

// Counts a loop until RunModalLoop has returned, even one already marked as ended.
int ModalLoopDepth() { return static_cast<int>(detail::Manager().modalLoops.size()); }

// There is one handler at a time: a new one replaces the old, and null turns idle work off.
void SetIdleHandler(IdleHandler handler, void* context)
{
    detail::Manager().idleHandler = handler;
    detail::Manager().idleContext = context;
}

}  // namespace win
