/*
 * Keeps rendered tile and contour textures for reuse, one entry per tile index, joint colour and
 * joint width, and owns them until Clear frees them through lmDelTex. CacheTextures takes them
 * over from a layout; FindTextures lends them to another with the same key, together with the cell
 * size. A layout must not use a lent texture after Clear.
 */
#include "fliesen/RenderedTexturCache.h"

namespace fliesen {

// A field left out here would make different renderings share one entry.
bool RenderedTexturCache::Key::operator<(const Key& other) const
{
    if (tileIndex != other.tileIndex)
        return tileIndex < other.tileIndex;
    if (jointColour != other.jointColour)
        return jointColour < other.jointColour;
    return jointWidth < other.jointWidth;
}

void RenderedTexturCache::CacheTextures(const TileLayout& layout)
{
    if (!layout.tileTexture && !layout.contourTexture)
        return;
    const auto [entry, inserted] = m_entries.try_emplace(KeyOf(layout));
    Value& value = entry->second;
    if (inserted) {
        value.cellWidth = layout.cellWidth;
        value.cellHeight = layout.cellHeight;
    }
    // Fills an empty slot, or deletes the newcomer when the slot is taken. The layout is not
    // updated, so its pointer to a deleted texture is dead; FindTextures answers the one kept.
    auto adopt = [this, &value](lmtextyp*& slot, lmtextyp* texture) {
        if (!texture || texture == slot)
            return;
        // A texture held under another key stays there: holding it twice would free it twice.
        for (const auto& [key, other] : m_entries)
            if (&other != &value && (other.tileTexture == texture || other.contourTexture == texture))
                return;
        if (!slot) {
            slot = texture;
        } else if (m_render.lmDelTex) {
            // A second rendering of a cell the cache holds already: nobody else owns it.
            m_render.lmDelTex(&texture);
        }
    };
    adopt(value.tileTexture, layout.tileTexture);
    adopt(value.contourTexture, layout.contourTexture);
    if (value.cellWidth == 0 && value.cellHeight == 0) {
        value.cellWidth = layout.cellWidth;
        value.cellHeight = layout.cellHeight;
    }
}

bool RenderedTexturCache::FindTextures(TileLayout& layout) const
{
    const auto entry = m_entries.find(KeyOf(layout));
    if (entry == m_entries.end())
        return false;
    layout.tileTexture = entry->second.tileTexture;
    layout.contourTexture = entry->second.contourTexture;
    layout.cellWidth = entry->second.cellWidth;
    layout.cellHeight = entry->second.cellHeight;
    return true;
}

void RenderedTexturCache::Clear()
{
    for (auto& [key, value] : m_entries) {
        // Without lmDelTex no texture is freed, but the entries are still dropped below.
        if (!m_render.lmDelTex)
            break;
        if (value.tileTexture)
            m_render.lmDelTex(&value.tileTexture);
        if (value.contourTexture)
            m_render.lmDelTex(&value.contourTexture);
    }
    m_entries.clear();
}

bool RenderedTexturCache::Holds(const lmtextyp* texture) const
{
    // Empty slots are null too, so a null texture would otherwise match them.
    if (!texture)
        return false;
    for (const auto& [key, value] : m_entries)
        if (value.tileTexture == texture || value.contourTexture == texture)
            return true;
    return false;
}

}  // namespace fliesen
