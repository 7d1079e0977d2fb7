#include "fliesen/TexturLoader.h"

#include <mutex>

#include "fliesen/CTexturCache.h"

namespace fliesen {

TexturLoader::~TexturLoader() { Stop(); }

bool TexturLoader::Start(const TexturLoaderSource& source, CTexturCache& cache)
{
    if (m_started)
        return false;
    m_started = true;
    m_thread = std::thread([this, &source, &cache] { Run(source, cache); });
    return true;
}

void TexturLoader::Stop()
{
    ++m_stopCount;
    // Always joined: the cache and its lock go away after this, so the thread must have ended.
    if (m_thread.joinable())
        m_thread.join();
}

void TexturLoader::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TexturLoader::Run(const TexturLoaderSource& source, CTexturCache& cache)
{
    for (size_t i = 0; i < source.TexturCount() && m_stopCount.load() == 0; ++i) {
        const std::string name = source.TexturName(i);
        m_visited = i + 1;
        if (name.empty())
            continue;
        std::lock_guard lock(cache.Lock());
        cache.LoadTextur(name, nullptr, nullptr);  // the cache keeps what it loads
    }
}

}  // namespace fliesen
