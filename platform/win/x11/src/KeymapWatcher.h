// Hears, on connections and a thread of its own, the keyboard bindings other programs ask the
// display for and the key presses the display delivers to the program's own windows, in the order
// the display carried them out (its record extension), so that a binding that lasted only for one
// press still gives that press its character however late the program's own thread reads it.
// Presses delivered to other programs are not heard. Private to the presenter.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "KeyHistory.h"

namespace win::x11 {

class KeymapWatcher {
public:
    // What a test puts in place of the steps of starting that the system or the display may
    // refuse, to see each refusal handled; the real steps where a member is empty.
    struct Faults {
        std::function<int()> wakeFd;  // in place of eventfd: -1 when refused
        std::function<void*(const std::string& displayName)> dataConnection;  // in place of XOpenDisplay
        // Run on the control connection (a Display*) just before the context made for the
        // recording is looked up, and just before recording on it is asked for: taking the
        // context away there is what a display that refuses it does.
        std::function<void(void* control, unsigned long context)> beforeLookup, beforeRecording;
    };

    explicit KeymapWatcher(Faults faults = {}) : m_faults(std::move(faults)) {}
    ~KeymapWatcher() { Stop(); }
    KeymapWatcher(const KeymapWatcher&) = delete;
    KeymapWatcher& operator=(const KeymapWatcher&) = delete;

    // Connects to the display by its name and starts listening, for the presses delivered to the
    // program that owns `ownWindow` (an X window of its connection); false, with nothing left
    // open, when the display does not offer the record extension or refuses to record, or no
    // listening thread could be woken to end: the presenter then reads the display's map alone.
    bool Start(const std::string& displayName, unsigned long ownWindow);
    void Stop();
    bool Listening() const { return m_control != nullptr; }

    bool Rebound(unsigned keycode);
    // The symbols another program's binding gave the press of the key at that time, waiting
    // briefly for the press to be heard; nullopt at once when not listening, and when it held no
    // such binding (the display's map answers) or the press was not heard in time.
    std::optional<std::vector<unsigned long>> SymbolsOfPress(unsigned keycode, uint32_t time);

private:
    static void Intercepted(char* watcher, void* data);
    void Listen();

    Faults m_faults;
    void* m_control = nullptr;  // Display*: makes and ends the recording
    void* m_data = nullptr;  // Display*: the recording comes in on it
    unsigned long m_context = 0;
    int m_xkbRequest = 0;  // the keyboard extension's request code, 0 without it
    int m_wakeFd = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_heard;
    KeyHistory m_history;
    bool m_stopping = false;
    std::atomic<bool> m_lost{false};  // a connection broke: it is not spoken to again
};

}  // namespace win::x11
