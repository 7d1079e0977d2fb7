/*
 * Loads bitmaps from the library's resources, either once into a cache or afresh, and frees them
 * with the cache or the array that owns them.
 */
#include "hvdlg/core/CTypBilder.h"

#include <cstdlib>

#include "mfc/AfxModuleState.h"
#include "mfc/CWinApp.h"
#include "win/WinGdiObjects.h"
#include "win/WinResource.h"

CTypBilder::~CTypBilder() { Freigeben(); }

HBITMAP CTypBilder::LadeNeu(int32_t id)
{
    // Has to come before AfxGetResourceHandle, which would otherwise answer for the module state
    // then current, such as the host's.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}

HBITMAP CTypBilder::Gecacht(int32_t id)
{
    const auto found = m_cache.find(id);
    if (found != m_cache.end())
        return found->second;
    const HBITMAP bitmap = LadeNeu(id);
    // A failed load is not stored, so the next request tries again.
    if (bitmap)
        m_cache[id] = bitmap;
    return bitmap;
}

void CTypBilder::Leere(Feld& feld)
{
    // Only the handles in eigene are deleted; an entry that belongs to the cache has to stay out
    // of that list.
    for (HBITMAP bitmap : feld.eigene)
        DeleteObject(bitmap);
    feld.eigene.clear();
    std::free(feld.eintraege);
    feld.eintraege = nullptr;
}

CTypBilder::Feld* CTypBilder::NeuesFeld(FeldArt art, int32_t n)
{
    Feld& feld = m_felder[art];
    Leere(feld);
    // At least one entry, since calloc may answer null for 0 and that would read as a shortage of
    // memory.
    feld.eintraege = static_cast<HBITMAP*>(std::calloc(static_cast<size_t>(n > 0 ? n : 1), sizeof(HBITMAP)));
    return feld.eintraege ? &feld : nullptr;
}

void CTypBilder::Freigeben()
{
    for (Feld& feld : m_felder)
        Leere(feld);
    for (const auto& [id, bitmap] : m_cache)
        DeleteObject(bitmap);
    m_cache.clear();
}
