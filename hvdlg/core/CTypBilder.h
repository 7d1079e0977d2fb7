// The pictures of the host's lists of element types: resource bitmaps loaded once and kept, the
// arrays the library hands out and keeps until the same export is called again, and the
// bitmaps made from the fixed-element catalogue, which belong to their array. Everything is
// released when the library ends; the host deletes none of it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "win/WinTypes.h"

class CTypBilder {
public:
    CTypBilder() = default;
    ~CTypBilder();
    CTypBilder(const CTypBilder&) = delete;
    CTypBilder& operator=(const CTypBilder&) = delete;

    // The library's bitmap of that id, loaded at the first request; null when it has none.
    HBITMAP Gecacht(int32_t id);
    // A bitmap loaded anew, which the caller owns.
    static HBITMAP LadeNeu(int32_t id);

    // An array handed out by one export, with the bitmaps it owns.
    struct Feld {
        HBITMAP* eintraege = nullptr;
        std::vector<HBITMAP> eigene;  // made for this array (catalogue pictures, fresh loads)
    };
    enum FeldArt { kGauben, kFenster, kDachFenster, kTueren, kTreppenLV1, kTreppenLV2, kDaecherLV1, kDaecherLV2,
                   kGaubenLV1, kGaubenLV2, kFensterKonstLV1, kFensterKonstLV2, kAnzahlFelder };
    // Releases the export's previous array and its bitmaps, then makes a zeroed one of n entries
    // (null when memory is short).
    Feld* NeuesFeld(FeldArt art, int32_t n);
    Feld& Vorhandenes(FeldArt art) { return m_felder[art]; }

    void Freigeben();

private:
    static void Leere(Feld& feld);
    std::map<int32_t, HBITMAP> m_cache;
    Feld m_felder[kAnzahlFelder];
};
