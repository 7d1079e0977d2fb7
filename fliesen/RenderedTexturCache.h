// The cache of rendered repeat cells: one tile texture and one contour texture per combination
// of tile article, joint colour and joint width, rendered once and shared by every area laid with
// that combination. The cache owns the textures it holds; areas that are deleted or lose their
// tile hand theirs back to it, and only Clear frees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "fliesen/HvRenderBinding.h"
#include "fliesen/TileLayout.h"

namespace fliesen {

class RenderedTexturCache {
public:
    struct Key {
        int32_t tileIndex;
        COLORREF jointColour;
        float jointWidth;  // cm
        bool operator<(const Key& other) const;
    };
    struct Value {
        lmtextyp* tileTexture = nullptr;
        lmtextyp* contourTexture = nullptr;
        float cellWidth = 0;  // cm
        float cellHeight = 0;
    };

    explicit RenderedTexturCache(const HvRenderFunctions& render) : m_render(render) {}
    ~RenderedTexturCache() { Clear(); }
    RenderedTexturCache(const RenderedTexturCache&) = delete;
    RenderedTexturCache& operator=(const RenderedTexturCache&) = delete;

    static Key KeyOf(const TileLayout& layout) { return Key{layout.tileIndex, layout.jointColour, layout.jointWidth}; }

    // Nothing for a layout without textures; a new key takes the layout's textures and cell; an
    // existing key fills only its missing textures from the layout. A texture the cache already
    // holds another copy of is freed, since nothing else owns it.
    void CacheTextures(const TileLayout& layout);
    // When the layout's key is cached, copies both textures and the cell into it: true.
    bool FindTextures(TileLayout& layout) const;
    // Frees every texture and empties the cache. Areas must not hold its textures any more.
    void Clear();
    size_t Size() const { return m_entries.size(); }
    // True when the cache holds this texture (for callers that must not free a shared one).
    bool Holds(const lmtextyp* texture) const;

private:
    const HvRenderFunctions& m_render;
    std::map<Key, Value> m_entries;
};

}  // namespace fliesen
