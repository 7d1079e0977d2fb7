// The background thread that preloads the textures of every tile article into the cache.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace fliesen {

class CTexturCache;

// What the loader walks: the tile entries, filled before it starts and not changed while it runs.
class TexturLoaderSource {
public:
    virtual ~TexturLoaderSource() = default;
    virtual size_t TexturCount() const = 0;
    // The texture file of entry i; empty when the entry has none.
    virtual std::string TexturName(size_t index) const = 0;
};

class TexturLoader {
public:
    TexturLoader() = default;
    ~TexturLoader();  // stops and joins
    TexturLoader(const TexturLoader&) = delete;
    TexturLoader& operator=(const TexturLoader&) = delete;

    // Starts the thread over `source` into `cache`, once per process: false when it was started
    // before (even when it has ended since). Both must outlive the thread.
    bool Start(const TexturLoaderSource& source, CTexturCache& cache);
    // Asks the thread to stop after the entry it is loading and waits for it to end.
    void Stop();
    // Waits for the thread to end by itself, after its last entry.
    void Join();
    bool Started() const { return m_started; }
    int32_t StopCount() const { return m_stopCount.load(); }
    size_t EntriesVisited() const { return m_visited.load(); }

private:
    void Run(const TexturLoaderSource& source, CTexturCache& cache);

    std::thread m_thread;
    bool m_started = false;
    std::atomic<int32_t> m_stopCount{0};  // non-zero asks the thread to stop
    std::atomic<size_t> m_visited{0};
};

}  // namespace fliesen
