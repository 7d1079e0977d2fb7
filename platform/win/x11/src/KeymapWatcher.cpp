#include "KeymapWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <utility>

// Last: Xlib's macros would rename names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XKB.h>
#include <X11/extensions/record.h>

namespace win::x11 {

namespace {

// A press is heard within a few milliseconds; a program whose recording stalls types on, with the
// display's map alone.
constexpr auto kHearingTimeout = std::chrono::milliseconds(200);

constexpr unsigned char kChangeKeyboardMapping = 100;  // the core request's code

Display* DisplayOf(void* display) { return static_cast<Display*>(display); }

// A broken connection ends the watching, not the program.
void Broke(Display*, void* lost) { static_cast<std::atomic<bool>*>(lost)->store(true); }

// Whether a client of the context has the presses delivered to it recorded (the program alone).
bool RecordsDeliveredPresses(const XRecordState& context)
{
    for (unsigned long i = 0; i < context.nclients; ++i)
        for (unsigned long j = 0; j < context.client_info[i]->nranges; ++j) {
            const XRecordRange8& delivered = context.client_info[i]->ranges[j]->delivered_events;
            if (delivered.first <= KeyPress && KeyPress <= delivered.last)
                return true;
        }
    return false;
}

uint32_t Read32(const unsigned char* bytes, bool swapped)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return swapped ? __builtin_bswap32(value) : value;
}

}  // namespace

bool KeymapWatcher::Start(const std::string& displayName, unsigned long ownWindow)
{
    Stop();
    // Without it the listening thread could not be woken to end, and the program would hang as it
    // closes.
    const int wakeFd = m_faults.wakeFd ? m_faults.wakeFd() : eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0)
        return false;
    Display* control = XOpenDisplay(displayName.c_str());
    int major = 0, minor = 0;
    Display* data = nullptr;
    if (control && XRecordQueryVersion(control, &major, &minor))
        data = static_cast<Display*>(m_faults.dataConnection ? m_faults.dataConnection(displayName)
                                                             : XOpenDisplay(displayName.c_str()));
    if (!data) {
        if (control)
            XCloseDisplay(control);
        close(wakeFd);
        return false;
    }
    m_lost = false;
    XSetIOErrorExitHandler(control, Broke, &m_lost);
    XSetIOErrorExitHandler(data, Broke, &m_lost);
    int xkbEvent = 0, xkbError = 0;
    if (!XQueryExtension(control, "XKEYBOARD", &m_xkbRequest, &xkbEvent, &xkbError))
        m_xkbRequest = 0;
    // Of every program, the bindings asked for and the keyboard maps loaded whole.
    XRecordRange* ranges[2] = {XRecordAllocRange(), XRecordAllocRange()};
    ranges[0]->core_requests = {kChangeKeyboardMapping, kChangeKeyboardMapping};
    const int rangeCount = m_xkbRequest ? 2 : 1;
    if (m_xkbRequest)
        ranges[1]->ext_requests = {{static_cast<unsigned char>(m_xkbRequest), static_cast<unsigned char>(m_xkbRequest)},
                                   {X_kbSetMap, X_kbGetKbdByName}};
    XRecordClientSpec everyone = XRecordAllClients;
    const XRecordContext context = XRecordCreateContext(control, 0, &everyone, 1, ranges, rangeCount);
    XFree(ranges[0]);
    XFree(ranges[1]);
    // Of the program itself, the key presses the display delivers to it: what it reads anyway.
    XRecordRange* presses = XRecordAllocRange();
    presses->delivered_events = {KeyPress, KeyPress};
    XRecordClientSpec own = ownWindow;
    XRecordRegisterClients(control, context, 0, &own, 1, &presses, 1);
    XFree(presses);
    XSync(control, False);
    auto giveUp = [&](bool contextMade) {
        if (contextMade)
            XRecordFreeContext(control, context);
        XCloseDisplay(data);
        XCloseDisplay(control);
        close(wakeFd);
        return false;
    };
    // A display that refused the context, or the program's presses in it, answered with an error
    // that went to the program's error handler: the context is looked up, the one way to know.
    // Without the presses every key another program bound would wait for a press never heard.
    if (m_faults.beforeLookup)
        m_faults.beforeLookup(control, context);
    XRecordState* made = nullptr;
    if (!XRecordGetContext(control, context, &made))
        return giveUp(false);
    const bool pressesRecorded = RecordsDeliveredPresses(*made);
    XRecordFreeState(made);
    if (!pressesRecorded)
        return giveUp(true);
    m_history = KeyHistory();
    if (m_faults.beforeRecording)
        m_faults.beforeRecording(control, context);
    // It waits for the display's first answer: false when the display refused to record.
    auto intercepted = [](XPointer watcher, XRecordInterceptData* recorded) { Intercepted(watcher, recorded); };
    if (!XRecordEnableContextAsync(data, context, intercepted, reinterpret_cast<XPointer>(this)))
        return giveUp(true);
    m_control = control;
    m_data = data;
    m_context = context;
    m_wakeFd = wakeFd;
    m_stopping = false;
    m_thread = std::thread([this] { Listen(); });
    return true;
}

void KeymapWatcher::Stop()
{
    if (!m_control)
        return;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stopping = true;
    }
    m_heard.notify_all();
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = write(m_wakeFd, &one, sizeof one);
    m_thread.join();
    Display* control = DisplayOf(m_control);
    if (!m_lost) {
        XRecordDisableContext(control, m_context);
        XSync(control, False);
    }
    if (!m_lost) {
        XRecordFreeContext(control, m_context);
        XCloseDisplay(DisplayOf(m_data));
        XCloseDisplay(control);
    }
    close(m_wakeFd);
    m_control = m_data = nullptr;
    m_context = 0;
    m_wakeFd = -1;
}

bool KeymapWatcher::Rebound(unsigned keycode)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_control && m_history.Rebound(keycode);
}

std::optional<std::vector<unsigned long>> KeymapWatcher::SymbolsOfPress(unsigned keycode, uint32_t time)
{
    if (!m_control)
        return std::nullopt;
    std::unique_lock<std::mutex> lock(m_mutex);
    std::optional<KeyHistory::Press> press;
    m_heard.wait_for(lock, kHearingTimeout,
                     [&] { return m_stopping || (press = m_history.Take(keycode, time)).has_value(); });
    if (!press || !press->rebound)
        return std::nullopt;
    return std::move(press->symbols);
}

void KeymapWatcher::Listen()
{
    Display* data = DisplayOf(m_data);
    for (;;) {
        pollfd fds[2] = {{ConnectionNumber(data), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        poll(fds, 2, -1);
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (m_stopping)
                return;
        }
        if (fds[0].revents & (POLLERR | POLLHUP))
            m_lost = true;  // the display went away
        if (m_lost)
            return;
        XRecordProcessReplies(data);
    }
}

void KeymapWatcher::Intercepted(char* watcher, void* recorded)
{
    auto& self = *reinterpret_cast<KeymapWatcher*>(watcher);
    auto* intercepted = static_cast<XRecordInterceptData*>(recorded);
    const unsigned char* bytes = intercepted->data;
    const size_t size = static_cast<size_t>(intercepted->data_len) * 4;
    if (bytes && size >= 8) {
        std::lock_guard<std::mutex> guard(self.m_mutex);
        if (intercepted->category == XRecordFromClient && bytes[0] == kChangeKeyboardMapping) {
            // The request: its key count, first key and symbols per key, then the symbols.
            const unsigned count = bytes[1], first = bytes[4], perKey = bytes[5];
            if (8 + static_cast<size_t>(count) * perKey * 4 <= size) {
                std::vector<unsigned long> symbols(static_cast<size_t>(count) * perKey);
                for (size_t i = 0; i < symbols.size(); ++i)
                    symbols[i] = Read32(bytes + 8 + i * 4, intercepted->client_swapped);
                self.m_history.Bound(first, count, perKey, symbols);
            }
        } else if (intercepted->category == XRecordFromClient && self.m_xkbRequest && bytes[0] == self.m_xkbRequest &&
                   (bytes[1] == X_kbSetMap || bytes[1] == X_kbGetKbdByName)) {
            self.m_history.Reset();
        } else if (intercepted->category == XRecordFromServer && bytes[0] == KeyPress) {
            // A press as the display delivered it to the program (one another program sent
            // straight to a window has the high bit set: the presenter does not ask for those).
            self.m_history.Pressed(Read32(bytes + 4, intercepted->client_swapped), bytes[1]);
            self.m_heard.notify_all();
        }
    }
    XRecordFreeData(intercepted);
}

}  // namespace win::x11
