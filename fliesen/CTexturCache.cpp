/*
 * Loads each bitmap texture once through the rendering library and hands out the same pointer for
 * later requests. LoadTextur resolves the name, asks Find, and on a miss loads the file and stores
 * it with Add. The map owns the textures, so pointers handed out are valid only until Clear.
 */
#include "fliesen/CTexturCache.h"

#include <strings.h>

#include "fliesen/TexturFiles.h"

namespace fliesen {

bool CTexturCache::IgnoringCase::operator()(const std::string& a, const std::string& b) const
{
    // Names differing only in case compare as equal, so "A.BMP" and "a.bmp" share one entry.
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

CTexturCache::CTexturCache(const HvRenderFunctions& render, const EngineSettings& settings)
    : m_render(render), m_settings(settings)
{
}

CTexturCache::~CTexturCache() { Clear(); }

bool CTexturCache::LoadTextur(const std::string& fileName, BITMAPINFOHEADER* header, lmtextyp** texture)
{
    if (texture)
        *texture = nullptr;
    if (fileName.empty())
        return false;
    const std::string path = ResolveTexturPath(fileName, m_settings.texturDir);
    if (Entry* hit = Find(path)) {
        if (header)
            *header = hit->header;
        if (texture)
            *texture = hit->texture;
        return true;
    }
    BITMAPINFOHEADER read{};
    // A file whose header cannot be read never reaches the library. Failures are not remembered;
    // the next request tries again.
    if (!ReadBmpHeader(path, read) || !m_render.lmLoadTex)
        return false;
    lmtextyp* loaded = nullptr;
    int32_t width = 0, height = 0;
    if (!m_render.lmLoadTex(path.c_str(), 1, &loaded, &width, &height, nullptr) || !loaded)
        return false;
    Add(path, loaded, read);
    if (header)
        *header = read;
    if (texture)
        *texture = loaded;
    return true;
}

CTexturCache::Entry* CTexturCache::Find(const std::string& name)
{
    auto found = m_entries.find(name);
    if (found == m_entries.end())
        return nullptr;
    // The first load is not counted: after three requests usageCount is 2.
    ++found->second.usageCount;
    return &found->second;
}

bool CTexturCache::Add(const std::string& name, lmtextyp* texture, const BITMAPINFOHEADER& header)
{
    if (name.empty() || !texture || m_entries.count(name))
        return false;
    m_entries.emplace(name, Entry{name, 0, texture, header});
    return true;
}

void CTexturCache::Clear()
{
    for (auto& [name, entry] : m_entries)
        if (m_render.lmDelTex)
            m_render.lmDelTex(&entry.texture);
    m_entries.clear();
}

}  // namespace fliesen
