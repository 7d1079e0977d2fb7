// A face of a test roof given an upper level, as the roof library grows a face's levels.
#pragma once

#include <gtest/gtest.h>

#include "HvRoof/HvRoof.h"

namespace roof_test {

// Gives face `index` a second level of that slope and height.
inline void SecondLevel(DACH_Struktur* roof, int index, double slope, double height)
{
    DACH_TRAUFE& face = roof->pTraufen[index];
    void* block = face.pFlaeche;
    ASSERT_TRUE(Dach32Realloc(&block, 2 * sizeof(DACH_EBENE)));
    face.pFlaeche = static_cast<DACH_EBENE*>(block);
    face.lAnzahlNeigungen = 2;
    face.pFlaeche[1].dNeigung = slope;
    face.pFlaeche[1].dTraufhoehe = height;
}

}  // namespace roof_test
