// Hears, on connections and a thread of its own, the keyboard bindings other programs ask the
// display for and the key presses, in the order the display carried them out (its record
// extension), so that a binding that lasted only for one press still gives that press its
// character however late the program's own thread reads it. Private to the presenter.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "KeyHistory.h"

namespace win::x11 {

class KeymapWatcher {
public:
    KeymapWatcher() = default;
    ~KeymapWatcher() { Stop(); }
    KeymapWatcher(const KeymapWatcher&) = delete;
    KeymapWatcher& operator=(const KeymapWatcher&) = delete;

    // Connects to the display by its name and starts listening; false when the display does not
    // offer the record extension (the presenter then reads the display's map alone).
    bool Start(const std::string& displayName);
    void Stop();

    bool Rebound(unsigned keycode);
    // The symbols another program's binding gave the press of the key at that time, waiting
    // briefly for the press to be heard; nullopt when it held no such binding (the display's map
    // answers) or the press was not heard in time.
    std::optional<std::vector<unsigned long>> SymbolsOfPress(unsigned keycode, uint32_t time);

private:
    static void Intercepted(char* watcher, void* data);
    void Listen();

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
