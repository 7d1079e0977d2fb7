/*
 * Exercises the ownership rules of roof and dormer records: what a copy shares with its source,
 * what growing a block preserves, and what a release accepts. Roofs come from the HvRoofTest_
 * builders and sit in a RoofPtr, so a failed assertion still frees them. Two stores live in the
 * module rather than in a roof, the general block and the texture list. They outlast a single
 * call, so the tests that use them depend on the state they start from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "HvRoof/HvRoof.h"
#include "HvRoof/HvRoofTest.h"
#include "RoofTestSupport.h"

namespace {

// Uses EXPECT_ because ASSERT_ cannot be used in a function that returns a value. A refused copy
// therefore comes back as an empty RoofPtr, which the caller has to check before it dereferences
// it.
RoofPtr CopyOf(const DACH_Struktur* roof)
{
    DACH_Struktur* copy = nullptr;
    EXPECT_NE(Dach32CopyHandle(roof, &copy), 0);
    return RoofPtr(copy);
}

TEST(HvRoofRecords, CopyIsDeepAndFreesEverything)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(7, 1000, 800, 40, 250));
    ASSERT_TRUE(roof);
    HvRoofTest_AddDormer(roof.get(), 0, 300, 100);
    ASSERT_NE(Dach32AusmittlungMansarddachVieleck(1, roof.get()), 0);  // fills the edge-line list
    RoofPtr copy = CopyOf(roof.get());
    ASSERT_TRUE(copy);

    // The blocks have to differ at each depth, down to levels, points and dormers. One shared
    // block would be freed twice, once by each RoofPtr.
    ASSERT_NE(copy->pTraufen, roof->pTraufen);
    ASSERT_NE(copy->pTraufen[2].pFlaeche, roof->pTraufen[2].pFlaeche);
    ASSERT_NE(copy->pKantenliste, roof->pKantenliste);
    ASSERT_NE(copy->pKantenliste->pPunkte, roof->pKantenliste->pPunkte);
    ASSERT_NE(copy->pGauben->ppGauben[0], roof->pGauben->ppGauben[0]);
    // The back pointer cannot be copied as it stands: it has to lead to the new roof, or the
    // copied dormer would refer to a roof that may be freed first.
    EXPECT_EQ(copy->pGauben->ppGauben[0]->pDach, copy.get());
    EXPECT_EQ(roof->pGauben->ppGauben[0]->pDach, roof.get());

    // Changing the copy leaves the original as it was.
    copy->pTraufen[2].pFlaeche[1].dNeigung = 12;
    copy->pKantenliste->pPunkte[0].dZ = -5;
    copy->pGauben->ppGauben[0]->dBreite = 7;
    EXPECT_EQ(roof->pTraufen[2].pFlaeche[1].dNeigung, 40);
    EXPECT_EQ(roof->pKantenliste->pPunkte[0].dZ, 250);
    EXPECT_EQ(roof->pGauben->ppGauben[0]->dBreite, 100);

    // Ownership leaves the RoofPtr first, since Dach32FreeHandle clears only the variable it is
    // handed and the RoofPtr would free the roof again. The second call then sees the cleared
    // pointer and reports 0.
    DACH_Struktur* freed = copy.release();
    EXPECT_NE(Dach32FreeHandle(&freed), 0);
    EXPECT_EQ(freed, nullptr);
    EXPECT_EQ(Dach32FreeHandle(&freed), 0);
}

TEST(HvRoofRecords, ReallocKeepsContentAndZeroFillsGrowth)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 45, 250));
    DACH_TRAUFE& face = roof->pTraufen[0];
    face.pFlaeche[0].dWanddicke = 36.5;
    std::memset(face.pFlaeche[0].abFrei0, 0x5a, sizeof face.pFlaeche[0].abFrei0);

    // A face given its second level the way the dialogs do it: grow, then read the new part.
    ASSERT_NE(Dach32Realloc(reinterpret_cast<void**>(&face.pFlaeche), 2 * sizeof(DACH_EBENE)), 0);
    // Dach32Realloc deals in bytes and knows nothing of levels, so the count is raised by hand,
    // and only once the block has room for the second level.
    face.lAnzahlNeigungen = 2;
    EXPECT_EQ(face.pFlaeche[0].dNeigung, 45);
    EXPECT_EQ(face.pFlaeche[0].dWanddicke, 36.5);
    EXPECT_EQ(face.pFlaeche[0].abFrei0[55], 0x5a);
    // Compared byte by byte, so unnamed and padding bytes have to be zero as well.
    const auto* grown = reinterpret_cast<const uint8_t*>(&face.pFlaeche[1]);
    for (size_t i = 0; i < sizeof(DACH_EBENE); ++i)
        ASSERT_EQ(grown[i], 0) << "byte " << i;

    // The grown block survives a copy whole.
    RoofPtr copy = CopyOf(roof.get());
    EXPECT_EQ(copy->pTraufen[0].lAnzahlNeigungen, 2);
    EXPECT_EQ(copy->pTraufen[0].pFlaeche[1].dNeigung, 0);

    EXPECT_EQ(Dach32Realloc(reinterpret_cast<void**>(&face.pFlaeche), 0), 0);
    EXPECT_EQ(Dach32Realloc(nullptr, 16), 0);
}

TEST(HvRoofRecords, FaceCountBeyondTheFaceArrayIsRefused)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 45, 250));
    roof->lAnzahlFlaechen = 9;  // four faces were allocated
    // Edge 6 is below the claimed count of nine but beyond the four real faces. A check against
    // lAnzahlFlaechen alone would let it through and read past the array.
    roof->lAktKante = 6;
    double slope = 0;
    double height = 0;
    EXPECT_EQ(bDach32TraufeUeberGrundrissSeite(roof.get(), &slope, &height), 0);
    EXPECT_EQ(dDach32GetKniestockhoehe(roof.get(), 6), 0);
    EXPECT_EQ(Dach32AusmittlungMansarddachVieleck(0, roof.get()), 0);
    DACH_Struktur* copy = nullptr;
    EXPECT_EQ(Dach32CopyHandle(roof.get(), &copy), 0);
    EXPECT_EQ(copy, nullptr);
    // The true count goes back before the RoofPtr releases the roof.
    roof->lAnzahlFlaechen = 4;
}

TEST(HvRoofRecords, GeneralBlockRoundTripsAndResets)
{
    DACH_GENERELLES block{};
    ASSERT_NE(Dach32HoleGenerelles(&block), 0);
    block.dKonstruktionsdicke = 31.5;
    block.lGesimsTyp = 203;
    block.abFrei652[10] = 0x77;  // bytes no caller names travel too
    ASSERT_NE(Dach32SetzeGenerelles(&block), 0);

    DACH_GENERELLES back{};
    ASSERT_NE(Dach32HoleGenerelles(&back), 0);
    EXPECT_EQ(std::memcmp(&back, &block, sizeof block), 0);

    // One NaN refuses the whole block, so the spacing read back is still the 80 stored before.
    block.dSparrenAbstandMax = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Dach32SetzeGenerelles(&block), 0);
    ASSERT_NE(Dach32HoleGenerelles(&back), 0);
    EXPECT_EQ(back.dSparrenAbstandMax, 80);

    ASSERT_NE(Dach32InvalidiereGenerelles(), 0);
    ASSERT_NE(Dach32HoleGenerelles(&back), 0);
    EXPECT_EQ(back.dKonstruktionsdicke, 20);
    EXPECT_EQ(back.abFrei652[10], 0);
}

TEST(HvRoofRecords, AliasedOffsetsHoldOneValue)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 45, 250));
    DACH_GENERELLES& block = roof->generell;
    // Each value is written under one name and read below under its other name, for example
    // dKonstruktionsdicke as dDachDicke().
    block.dKonstruktionsdicke = 17;
    block.dBezugshoehe() = 6;
    block.dSparrenDicke = 22;

    RoofPtr copy = CopyOf(roof.get());
    DACH_GENERELLES copied;
    std::memcpy(&copied, &copy->generell, sizeof copied);  // the dialogs' 720-byte block copy
    for (const DACH_GENERELLES* view : {&block, &copy->generell, &copied}) {
        EXPECT_EQ(view->dDachDicke(), 17);
        EXPECT_EQ(view->dDeckungsdicke, 6);
        EXPECT_EQ(view->dSparrenhoehe(), 22);
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(&copied);
    double at56 = 0;
    // Pins the place inside the block too: the value has to sit at byte 56, whatever the member is
    // called.
    std::memcpy(&at56, bytes + 56, sizeof at56);
    EXPECT_EQ(at56, 17);
}

TEST(HvRoofRecords, DormerCopiesCompareAndFree)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 45, 250));
    GAUBE* dormer = HvRoofTest_AddDormer(roof.get(), 0, 300, 100);
    GAUBE* copy = nullptr;
    ASSERT_NE(GaubenCopyHandle(dormer, &copy), 0);
    EXPECT_TRUE(*copy == *dormer);
    EXPECT_EQ(copy->pDach, roof.get());  // not owned: the same roof

    const GAUBE backup = *copy;  // the dialogs' backup before a checked change
    copy->dStich = 44;
    EXPECT_FALSE(*copy == backup);
    *copy = backup;
    EXPECT_TRUE(*copy == backup);

    // GaubenFreeHandle takes back only what GaubenCopyHandle gave out; the roof's own dormer is
    // refused and stays usable, as the next copy shows.
    EXPECT_EQ(GaubenFreeHandle(dormer), 0);  // the roof owns that one
    EXPECT_NE(GaubenFreeHandle(copy), 0);
    // Left unfreed on purpose: GaubenFreeAll has to find exactly this one, as the first copy is
    // already gone.
    GAUBE* left = nullptr;
    ASSERT_NE(GaubenCopyHandle(dormer, &left), 0);
    EXPECT_EQ(GaubenFreeAll(), 1);
}

TEST(HvRoofRecords, TexturesAreKept)
{
    int32_t count = -1;
    // Without an array the call reports just the count, which lets a caller size its array before
    // asking for the names.
    ASSERT_NE(Dach32GetTexture(nullptr, &count), 0);
    EXPECT_EQ(count, 4);
    const char* set[] = {"a.bmp", nullptr, "c.bmp"};
    ASSERT_NE(Dach32SetTexture(set, 3), 0);
    const char* names[4] = {};
    ASSERT_NE(Dach32GetTexture(nullptr, &count), 0);
    ASSERT_EQ(count, 3);
    ASSERT_NE(Dach32GetTexture(names, &count), 0);
    EXPECT_STREQ(names[0], "a.bmp");
    // A null name keeps its slot and reads back as empty text, so the later names do not move up.
    EXPECT_STREQ(names[1], "");
    EXPECT_STREQ(names[2], "c.bmp");
    ASSERT_NE(Dach32SetTexture(nullptr, 0), 0);
    ASSERT_NE(Dach32GetTexture(nullptr, &count), 0);
    EXPECT_EQ(count, 0);
}

}  // namespace
