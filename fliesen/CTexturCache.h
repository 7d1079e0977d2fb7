// The process-wide cache of tile textures, keyed by resolved file name without regard to case.
//
// Two threads use it, the window thread and the texture loader; every lookup, load, insertion and
// clearing happens while its lock (Lock()) is held, one texture load at a time.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "fliesen/EngineSettings.h"
#include "fliesen/HvRenderBinding.h"
#include "win/WinTypes.h"

namespace fliesen {

class CTexturCache {
public:
    struct Entry {
        std::string name;  // the resolved path
        uint32_t usageCount = 0;
        lmtextyp* texture = nullptr;
        BITMAPINFOHEADER header{};
    };

    CTexturCache(const HvRenderFunctions& render, const EngineSettings& settings);
    ~CTexturCache();
    CTexturCache(const CTexturCache&) = delete;
    CTexturCache& operator=(const CTexturCache&) = delete;

    // The texture lock; callers hold it around every other call.
    std::mutex& Lock() { return m_lock; }

    // The texture of a bitmap file, loaded once: resolved in the texture folder, checked, loaded
    // through the rendering library and kept. False (texture null) when it cannot be had.
    bool LoadTextur(const std::string& fileName, BITMAPINFOHEADER* header, lmtextyp** texture);
    // The entry of a resolved name, counting the hit; null when absent.
    Entry* Find(const std::string& name);
    // Keeps a texture under a name unless the name is empty, the texture null or the name present;
    // true when kept (the cache then owns the texture).
    bool Add(const std::string& name, lmtextyp* texture, const BITMAPINFOHEADER& header);
    // Deletes every texture and empties the cache.
    void Clear();
    size_t Size() const { return m_entries.size(); }

private:
    struct IgnoringCase {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    const HvRenderFunctions& m_render;
    const EngineSettings& m_settings;
    std::mutex m_lock;
    std::map<std::string, Entry, IgnoringCase> m_entries;
};

}  // namespace fliesen
