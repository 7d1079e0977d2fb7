/*
 * Runs the roof library through its exported calls on small made-up roofs and compares the answers
 * with values worked out by hand. The tests cover quantities, the timber list with its sorting and
 * file, cancelling, scripted answers and the call log, refused input, and dormers. Roofs, timber
 * lists and the cancel callbacks are released by destructors, so an assertion that leaves a test
 * early still cleans up. The call log belongs to the library rather than to a roof, so tests that
 * count its entries clear it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "HvRoof/HvRoof.h"
#include "HvRoof/HvRoofTest.h"
#include "RoofTestSupport.h"
#include "win/WinProfile.h"
#include "win/WinText.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(HvRoofQuantities, GableRoofOfTenByEightMetres)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 45, 250));
    HvRoofTest_AddDormer(roof.get(), 0, 300, 120)->dTiefe = 150;
    DACHMASSEN quantities;
    // Filling the record with non-zero bytes first lets the zero below prove that DachMassenInit
    // wrote the field.
    std::memset(&quantities, 0x7f, sizeof quantities);
    DachMassenInit(&quantities);
    EXPECT_EQ(quantities.gesamt.dDeckung, 0);
    ASSERT_EQ(DachMassenBerechnen(roof.get(), &quantities), 1);

    // By hand: two 10 m eaves, four verges of 4 m / cos 45, a 10 m ridge, 80 m² / cos 45.
    const double verge = 4 / std::sqrt(0.5);
    // Inputs are in centimetres and quantities in metres and square metres: two edges of 1000 give
    // 20.
    EXPECT_NEAR(quantities.dach.dTraufen, 20, 1e-9);
    EXPECT_NEAR(quantities.dach.dUeberstaende, 4 * verge, 1e-9);
    EXPECT_NEAR(quantities.dach.dFirste, 10, 1e-9);
    EXPECT_EQ(quantities.dach.dGrate, 0);
    EXPECT_EQ(quantities.dach.dKehlen, 0);
    // About 113.14 m², the full sloped area; the dormer added above takes nothing off the main
    // roof's covering.
    EXPECT_NEAR(quantities.dach.dDeckung, 80 / std::sqrt(0.5), 1e-9);
    // The dormer is 120 wide and 150 deep, so it adds 1.2 m of eaves and 1.2 * 1.5 = 1.8 m² of
    // covering. The totals are the sum of roof and dormer.
    EXPECT_NEAR(quantities.gauben.dTraufen, 1.2, 1e-9);
    EXPECT_NEAR(quantities.gauben.dDeckung, 1.8, 1e-9);
    EXPECT_NEAR(quantities.gesamt.dTraufen, 21.2, 1e-9);
    EXPECT_NEAR(quantities.gesamt.dDeckung, 80 / std::sqrt(0.5) + 1.8, 1e-9);
}

TEST(HvRoofQuantities, HippedAndShedRoofs)
{
    DACHMASSEN quantities{};
    RoofPtr hipped(HvRoofTest_MakeRectangularRoof(3, 1000, 800, 45, 250));
    ASSERT_EQ(DachMassenBerechnen(hipped.get(), &quantities), 1);
    // All four sides carry eaves, 2 * (10 + 8) = 36 m, and the ridge is the long side less the
    // short one, 2 m.
    EXPECT_NEAR(quantities.dach.dTraufen, 36, 1e-9);
    EXPECT_NEAR(quantities.dach.dFirste, 2, 1e-9);
    EXPECT_NEAR(quantities.dach.dGrate, 4 * std::sqrt(16 + 16 + 16.0), 1e-9);  // plan 4 m x 4 m, rise 4 m
    EXPECT_EQ(quantities.dach.dUeberstaende, 0);

    RoofPtr shed(HvRoofTest_MakeRectangularRoof(6, 1000, 800, 30, 250));
    ASSERT_EQ(DachMassenBerechnen(shed.get(), &quantities), 1);
    // Only one long side counts as eaves here. The two verges climb the whole 8 m width, about
    // 9.24 m each at 30 degrees.
    EXPECT_NEAR(quantities.dach.dTraufen, 10, 1e-9);
    EXPECT_NEAR(quantities.dach.dUeberstaende, 2 * 8 / std::cos(M_PI / 6), 1e-9);
    EXPECT_NEAR(quantities.dach.dDeckung, 80 / std::cos(M_PI / 6), 1e-9);
    // The record still held the hipped roof's 2 m ridge, so a zero shows that each calculation
    // replaces old values without DachMassenInit being called in between.
    EXPECT_EQ(quantities.dach.dFirste, 0);

    EXPECT_EQ(DachMassenBerechnen(nullptr, &quantities), 0);
}

// Owns a list made by the library and gives it back in the destructor. The records start with null
// pointers, so an object whose creation was refused can be destroyed as well. Copying one would
// release the same arrays twice.
struct TimberList {
    HOLZLISTE pieces{1, 0.05f, 0, nullptr, nullptr};
    HOLZGRUPPEN groups{};
    ~TimberList() { DachOcxLoescheHolzlisteM(&pieces, &groups); }
    std::vector<int32_t> Order() const
    {
        return std::vector<int32_t>(pieces.pReihenfolge, pieces.pReihenfolge + pieces.lAnzahl);
    }
};

TEST(HvRoofTimber, GableRoofListSortsAndSaves)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 45, 250));
    TimberList list;
    ASSERT_EQ(DachOcxErzeugeHolzlisteM(roof.get(), &list.pieces, &list.groups), 1);
    // Per sloped face: 13 rafters (10 m at 80 cm at most) of (400 + 50) / cos 45 cm and a wall
    // plate; then the ridge purlin, in a group of its own.
    ASSERT_EQ(list.pieces.lAnzahl, 5);
    const HOLZSTUECK* p = list.pieces.pStuecke;
    EXPECT_STREQ(p[0].szBezeichnung, "Chevron");
    EXPECT_EQ(p[0].lAnzahl, 13);
    // The record stores a float, hence a wider tolerance than for the quantities: 4.5 m / cos 45
    // is about 6.364 m.
    EXPECT_NEAR(p[0].fLaenge, 4.5 / std::sqrt(0.5), 1e-5);
    EXPECT_FLOAT_EQ(p[0].fBreite, 0.08f);
    EXPECT_STREQ(p[1].szBezeichnung, "Panne sablière");
    EXPECT_FLOAT_EQ(p[1].fLaenge, 10);
    EXPECT_STREQ(p[4].szBezeichnung, "Panne faîtière");
    ASSERT_EQ(list.groups.lAnzahl, 2);
    EXPECT_STREQ(list.groups.pNamen[0], "Bois massif");
    EXPECT_STREQ(list.groups.pNamen[1], "Bois lamellé-collé");
    // Pieces 0 to 3 are the rafters and wall plates of both slopes; piece 4, the ridge purlin, is
    // the only one in the second group.
    EXPECT_EQ(std::vector<int32_t>(list.groups.pGruppe, list.groups.pGruppe + 5), (std::vector<int32_t>{0, 0, 0, 0, 1}));

    // Ascending by the key, ties in piece order. Rafters 8 x 20 cm, 13 x 6.36 m; wall plates
    // 14 x 12 cm, 10 m; ridge purlin 14 x 24 cm, 10 m.
    struct Case {
        int32_t key;
        std::vector<int32_t> order;
    };
    // Pieces 0 and 2 are rafters, 1 and 3 wall plates, 4 the ridge purlin. The surfaces are about
    // 46.7, 5.2 and 7.7 m² and the volumes about 1.32, 0.17 and 0.34 m³. Under key 8 the plates
    // and the purlin tie at 10 m and stay in piece order.
    const Case cases[] = {
        {1, {0, 2, 4, 1, 3}},  // designation
        {2, {0, 2, 1, 3, 4}},  // length of one piece
        {3, {1, 3, 0, 2, 4}},  // thickness
        {4, {0, 2, 1, 3, 4}},  // width
        {5, {1, 3, 4, 0, 2}},  // count
        {6, {1, 3, 4, 0, 2}},  // surface
        {7, {1, 3, 4, 0, 2}},  // volume
        {8, {1, 3, 4, 0, 2}},  // total length
    };
    for (const Case& c : cases) {
        // The same list is sorted again and again, so each case also shows that the order left by
        // the one before has no influence.
        ASSERT_EQ(DachOcxSortiereHolzliste(c.key, &list.pieces), 1);
        EXPECT_EQ(list.Order(), c.order) << "key " << c.key;
    }
    // One above the highest key; the call has to refuse it.
    EXPECT_EQ(DachOcxSortiereHolzliste(9, &list.pieces), 0);

    // The file numbers the pieces as the list on the screen does: material by material, each in
    // the order of the sort. Sorted by count, the ridge purlin comes third, yet it is listed last,
    // with the glued laminated timber.
    ASSERT_EQ(DachOcxSortiereHolzliste(5, &list.pieces), 1);
    const std::string path = ::testing::TempDir() + "hvroof-timber.txt";
    ASSERT_EQ(DachOcxHolzlisteInDateiM(path.c_str(), &list.pieces, &list.groups), 1);
    // Binary mode keeps the carriage returns. getline removes just the line feed, which is why the
    // expected lines end in \r.
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::vector<std::string> lines;
    std::istringstream text(win::Windows1252ToUtf8(bytes.str()));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    // The heading and one line for each of the five pieces.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "1\tPanne sablière\t1\t14.0\t12.0\t10.00\t10.00\tBois massif\r");
    EXPECT_EQ(lines[2], "2\tPanne sablière\t1\t14.0\t12.0\t10.00\t10.00\tBois massif\r");
    // The total comes from the unrounded length: 13 * 6.364 gives 82.73, whereas 13 times the
    // printed 6.36 would give 82.68.
    EXPECT_EQ(lines[3], "3\tChevron\t13\t8.0\t20.0\t6.36\t82.73\tBois massif\r");
    EXPECT_EQ(lines[4], "4\tChevron\t13\t8.0\t20.0\t6.36\t82.73\tBois massif\r");
    EXPECT_EQ(lines[5], "5\tPanne faîtière\t1\t14.0\t24.0\t10.00\t10.00\tBois lamellé-collé\r");
    std::filesystem::remove(path);

    // One byte above the 255 that a file name may have.
    const std::string tooLong(256, 'a');
    EXPECT_EQ(DachOcxHolzlisteInDateiM(tooLong.c_str(), &list.pieces, &list.groups), 0);
    // The name passes the length check, so the refusal has to come from writing into a folder that
    // does not exist.
    EXPECT_EQ(DachOcxHolzlisteInDateiM("/nonexistent-folder/x.txt", &list.pieces, &list.groups), 0);
}

// The cancel box of the dialog library, as a recorder: a poll answers 1 from the given poll on.
struct CancelBox {
    // The callbacks are plain functions without a context argument, so the counters have to be
    // static. The constructor resets them, and only one box can usefully exist at a time.
    static inline int32_t shown = 0, polls = 0, ended = 0, cancelFrom = 0;
    static int32_t Show(const char*) { return ++shown; }
    static int32_t End() { return ++ended; }
    // The count goes up before it is compared. With cancelFrom at 100, polls 1 to 99 answer 0 and
    // the hundredth answers 1; with cancelFrom at 0 the box keeps answering 0.
    static int32_t Poll() { return ++polls >= cancelFrom && cancelFrom > 0 ? 1 : 0; }
    explicit CancelBox(int32_t cancelAtPoll)
    {
        shown = polls = ended = 0;
        cancelFrom = cancelAtPoll;
        const DACH_ABBRUCH_CALLBACKS table{Show, End, Poll};
        Dach32SetzeAbbruchCallBacks(&table);
    }
    // Takes the callbacks out again, so later computations do not count into this recorder.
    ~CancelBox() { Dach32SetzeAbbruchCallBacks(nullptr); }
};

// Compares what the pointers lead to, not the pointers, which differ between a roof and its copy.
// Counts are compared before the arrays they describe, so nothing is read past the shorter roof's
// end. Roofs without edge lines count as different.
bool SameRoof(const DACH_Struktur& a, const DACH_Struktur& b)
{
    if (std::memcmp(&a.generell, &b.generell, sizeof a.generell) != 0 || a.lAnzahlFlaechen != b.lAnzahlFlaechen)
        return false;
    for (int32_t i = 0; i < a.lAnzahlFlaechen; ++i) {
        const DACH_TRAUFE& x = a.pTraufen[i];
        const DACH_TRAUFE& y = b.pTraufen[i];
        if (x.lAnzahlNeigungen != y.lAnzahlNeigungen || x.dUeberstand != y.dUeberstand ||
            std::memcmp(x.pFlaeche, y.pFlaeche, sizeof(DACH_EBENE) * x.lAnzahlNeigungen) != 0)
            return false;
    }
    const DACH_KANTENLISTE* k = a.pKantenliste;
    const DACH_KANTENLISTE* l = b.pKantenliste;
    return k && l && k->lAnzahl == l->lAnzahl && k->lAnzahlPunkte == l->lAnzahlPunkte &&
           std::memcmp(k->pKanten, l->pKanten, sizeof(DACH_KANTE) * k->lAnzahl) == 0 &&
           std::memcmp(k->pPunkte, l->pPunkte, sizeof(DACH_PUNKT) * k->lAnzahlPunkte) == 0;
}

TEST(HvRoofCancel, LongComputationsPollOncePerFace)
{
    // Two hundred faces, well above the fifty up to which no box appears.
    std::vector<double> slopes(200, 40);
    std::vector<double> heights(200, 250);
    RoofPtr roof(HvRoofTest_MakePolygonRoof(200, slopes.data(), heights.data()));
    // This run also creates the edge lines that the cancelled run further down has to leave alone.
    ASSERT_EQ(Dach32AusmittlungMansarddachVieleck(1, roof.get()), 1);  // no box given yet
    {
        CancelBox box(0);
        EXPECT_EQ(Dach32AusmittlungMansarddachVieleck(1, roof.get()), 1);
        EXPECT_EQ(CancelBox::shown, 1);
        EXPECT_EQ(CancelBox::polls, 200);
        EXPECT_EQ(CancelBox::ended, 1);
    }
    // Answering 1 stops the computation; the roof keeps its old edge lines and everything else.
    roof->pTraufen[7].pFlaeche[0].dNeigung = 0;  // would change the edge lines
    // The copy is taken after the slope was changed, so any difference found later can only come
    // from the cancelled computations.
    DACH_Struktur* before = nullptr;
    ASSERT_EQ(Dach32CopyHandle(roof.get(), &before), 1);
    RoofPtr copy(before);
    {
        CancelBox box(100);
        EXPECT_EQ(Dach32AusmittlungMansarddachVieleck(1, roof.get()), 0);
        EXPECT_EQ(CancelBox::polls, 100);
        EXPECT_EQ(CancelBox::ended, 1);
        DACHMASSEN quantities{};
        // cancelFrom is still 100, so with the counter back at zero the quantities run for a while
        // before they are cancelled too.
        CancelBox::polls = 0;
        EXPECT_EQ(DachMassenBerechnen(roof.get(), &quantities), 0);
        // A cancelled calculation leaves the zeroed record as it was.
        EXPECT_EQ(quantities.gesamt.dDeckung, 0);
    }
    EXPECT_TRUE(SameRoof(*roof, *copy));

    // Fifty faces or fewer show no box, except for the timber list.
    RoofPtr small(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 45, 250));
    CancelBox box(0);
    EXPECT_EQ(Dach32AusmittlungMansarddachVieleck(0, small.get()), 1);
    EXPECT_EQ(CancelBox::shown, 0);
    TimberList list;
    EXPECT_EQ(DachOcxErzeugeHolzlisteM(small.get(), &list.pieces, &list.groups), 1);
    EXPECT_EQ(CancelBox::shown, 1);
    // One poll for each of the four faces, including the two gable ends that yield no timber.
    EXPECT_EQ(CancelBox::polls, 4);
    // Changed directly on the existing box: the next list creation is cancelled at its second
    // poll, after the first face has already produced pieces.
    CancelBox::cancelFrom = 2;
    CancelBox::polls = 0;
    TimberList cancelled;
    EXPECT_EQ(DachOcxErzeugeHolzlisteM(small.get(), &cancelled.pieces, &cancelled.groups), 0);
    // The pieces gathered before the cancel were not handed over.
    EXPECT_EQ(cancelled.pieces.pStuecke, nullptr);
}

TEST(HvRoofScript, ScriptedAnswersComeInOrderAndCallsAreLogged)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 45, 250));
    HvRoofTest_ClearLog();
    // Answers are queued by function name and used up in order, so the two for this function are
    // unaffected by the one scripted for another.
    HvRoofTest_ScriptAnswer("Dach32lVaterFlaechenAktualisieren", 2);
    HvRoofTest_ScriptAnswer("Dach32lVaterFlaechenAktualisieren", 1);
    HvRoofTest_ScriptAnswer("bDach32TestTraufenGleicherHoehe", 1);
    EXPECT_EQ(Dach32lVaterFlaechenAktualisieren(roof.get()), 2);
    EXPECT_EQ(Dach32lVaterFlaechenAktualisieren(roof.get()), 1);
    EXPECT_EQ(Dach32lVaterFlaechenAktualisieren(roof.get()), 0);  // the rule again
    EXPECT_EQ(bDach32TestTraufenGleicherHoehe(roof.get(), 999.5), 1);
    // Nothing is scripted for this call, so its answer of 1 is computed.
    EXPECT_EQ(bDach32VerschiebeTraufenDieserFlaeche(roof.get(), 2, 12.5), 1);

    ASSERT_EQ(HvRoofTest_CallCount(), 5);
    EXPECT_STREQ(HvRoofTest_CallName(0), "Dach32lVaterFlaechenAktualisieren");
    EXPECT_STREQ(HvRoofTest_CallReason(0), "scripted");
    // The third call had no scripted answer left and succeeded by the normal rule, so it has no
    // reason recorded.
    EXPECT_STREQ(HvRoofTest_CallReason(2), "");
    EXPECT_EQ(HvRoofTest_CallResult(1), 1);
    EXPECT_STREQ(HvRoofTest_CallName(3), "bDach32TestTraufenGleicherHoehe");
    ASSERT_EQ(HvRoofTest_CallArgumentCount(3), 2);
    // The log holds arguments as doubles, pointers included, so the address is converted the same
    // way before comparing.
    EXPECT_EQ(HvRoofTest_CallArgument(3, 0), static_cast<double>(reinterpret_cast<uintptr_t>(roof.get())));
    EXPECT_EQ(HvRoofTest_CallArgument(3, 1), 999.5);
    EXPECT_EQ(HvRoofTest_CallArgument(4, 1), 2);
    EXPECT_EQ(HvRoofTest_CallArgument(4, 2), 12.5);
    // Five calls have the indices 0 to 4; asking for the next one gives null.
    EXPECT_EQ(HvRoofTest_CallName(5), nullptr);
    HvRoofTest_ClearScript();

    // The log keeps the most recent calls only, and a call that outlives its entry is harmless.
    for (int32_t i = 0; i < 5000; ++i)
        bDach32VerschiebeTraufenDieserFlaeche(roof.get(), i % 4, 0);
    // Of 5000 calls the last 4096 remain. The final index, 4095, therefore belongs to the loop's
    // last pass, i = 4999, whose face argument is 3.
    EXPECT_EQ(HvRoofTest_CallCount(), 4096);
    EXPECT_EQ(HvRoofTest_CallArgument(4095, 1), 4999 % 4);
    HvRoofTest_ClearLog();
    EXPECT_EQ(HvRoofTest_CallCount(), 0);
}

TEST(HvRoofScript, BadInputGivesZeroAndIsRecorded)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 45, 250));
    DACH_TRAUFE& face = roof->pTraufen[0];
    face.lAnzahlNeigungen = 3;  // a level count the library does not know
    HvRoofTest_ClearLog();
    double slope = 0;
    double height = 0;
    DACHMASSEN quantities{};
    // The values in braces are evaluated from left to right, so with the log cleared just above,
    // result i and log entry i belong to the same call. A new call has to keep to one log entry
    // for this to hold.
    const int32_t results[] = {
        bDach32TraufeUeberGrundrissSeite(nullptr, &slope, &height),
        bDach32TraufeUeberGrundrissSeite(roof.get(), &slope, &height),  // current face 0, 3 levels
        Dach32AusmittlungMansarddachVieleck(0, nullptr),
        Dach32bTestGaubeAnpassen(nullptr),
        bDach32TestNurDieseTraufe(nullptr, 250),
        bDach32VerschiebeTraufenDieserFlaeche(roof.get(), 0, 5),
        bDach32VerschiebeTraufenDieserFlaeche(roof.get(), -1, 5),
        Dach32ErzeugeTonnendach(nullptr),
        DachMassenBerechnen(nullptr, &quantities),
        Dach32CopyHandle(nullptr, nullptr),
        static_cast<int32_t>(dDach32GetKniestockhoehe(roof.get(), 0)),
        static_cast<int32_t>(dDach32GetUnterdachHoeheKnick2(0, roof.get())),
    };
    for (size_t i = 0; i < std::size(results); ++i) {
        EXPECT_EQ(results[i], 0) << "call " << i;
        EXPECT_STRNE(HvRoofTest_CallReason(static_cast<int32_t>(i)), "") << HvRoofTest_CallName(static_cast<int32_t>(i));
    }
    // Back to one level, so that the roof can serve as the valid counterpart to the triangle
    // below.
    face.lAnzahlNeigungen = 1;

    double slopes[] = {40, 40, 40};
    double heights[] = {250, 250, 250};
    RoofPtr triangle(HvRoofTest_MakePolygonRoof(3, slopes, heights));
    // The same call answers for the four-sided roof and gives 0 for the triangle, which puts the
    // refusal down to the number of plan edges.
    EXPECT_NE(dDach32GetKniestockhoehe(roof.get(), 0), 0);
    EXPECT_EQ(dDach32GetKniestockhoehe(triangle.get(), 0), 0);
    EXPECT_EQ(dDach32GetTraufhoehe(triangle.get(), 0, 100), 0);
    EXPECT_EQ(dDach32KnickhoeheFuerHoehe2(triangle.get(), 0, 100, 10), 0);
    EXPECT_STREQ(HvRoofTest_CallReason(HvRoofTest_CallCount() - 1), "fewer than 4 plan edges");
}

TEST(HvRoofDormers, FaultsAreReportedWithCaptionAndText)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 45, 250));
    // Copied by value, so every case below spoils a fresh dormer and leaves the one in the roof
    // untouched.
    const GAUBE sound = *HvRoofTest_AddDormer(roof.get(), 0, 300, 120);
    struct Case {
        const char* what;
        void (*spoil)(GAUBE&);
        int32_t fault;
    };
    // The limits are tested on both sides: a wall of 50 passes and 50.5 fails; with a front of
    // 120, a window of 120 passes and 121 fails.
    const Case cases[] = {
        {"sound", [](GAUBE&) {}, 0},
        {"NaN width", [](GAUBE& d) { d.dBreite = kNaN; }, 1},
        {"negative depth", [](GAUBE& d) { d.dTiefe = -1; }, 1},
        {"wall of 50 cm", [](GAUBE& d) { d.dWandstaerke = 50; }, 0},
        {"wall above 50 cm", [](GAUBE& d) { d.dWandstaerke = 50.5; }, 1},
        {"window as wide as the front", [](GAUBE& d) { d.dFensterBreite = d.dBreite; }, 0},
        {"window wider than the front", [](GAUBE& d) { d.dFensterBreite = d.dBreite + 1; }, 1},
    };
    for (const Case& c : cases) {
        GAUBE dormer = sound;
        c.spoil(dormer);
        char caption[256] = "";
        char text[256] = "";
        EXPECT_EQ(bGaubenFehler(&dormer, 61873, caption, text), c.fault) << c.what;
        // The texts are looked at only when a fault is reported; the sound cases check nothing but
        // the zero answer.
        if (c.fault) {
            EXPECT_STREQ(caption, "Lucarne triangulaire") << c.what;
            EXPECT_GT(std::strlen(text), 0u) << c.what;
        }
    }
    char caption[256];
    char text[256];
    // A missing dormer is answered with 0, the same as a sound one.
    EXPECT_EQ(bGaubenFehler(nullptr, 61873, caption, text), 0);
}

TEST(HvRoofDormers, StandardIsStoredPerKind)
{
    RoofPtr roof(HvRoofTest_MakeRectangularRoof(2, 1000, 800, 45, 250));
    GAUBE dormer = *HvRoofTest_AddDormer(roof.get(), 0, 300, 120);
    dormer.lGaubenArt = 3;
    dormer.dNeigungLinks = 52.5;
    const char* textures[] = {"tuiles.bmp", "zinc.bmp"};
    ASSERT_EQ(GaubenSchreibeStandard(&dormer, textures, 2, 2.5f), 1);
    // The second save uses another kind, another width and no textures. The values read back for
    // kind 3 must still be those of the first save.
    dormer.lGaubenArt = 5;
    dormer.dBreite = 90;
    ASSERT_EQ(GaubenSchreibeStandard(&dormer, nullptr, 0, 0), 1);

    // Reads a stored value back as text; a missing key gives an empty string, which would fail the
    // comparisons below.
    auto read = [](const char* section, const char* key) {
        char value[128] = "";
        GetPrivateProfileStringA(section, key, "", value, sizeof value, "HvRoof.ini");
        return std::string(value);
    };
    EXPECT_EQ(read("Gaube3", "Breite"), "120");
    EXPECT_EQ(read("Gaube3", "NeigungLinks"), "52.5");
    // Textures are numbered from 0, so Textur1 is the second of the two.
    EXPECT_EQ(read("Gaube3", "Textur1"), "zinc.bmp");
    EXPECT_EQ(read("Gaube3", "Wert"), "2.5");
    EXPECT_EQ(read("Gaube5", "Breite"), "90");
    EXPECT_EQ(read("Gaube5", "AnzahlTexturen"), "0");

    // A kind that cannot be stored is refused.
    dormer.lGaubenArt = 9;
    EXPECT_EQ(GaubenSchreibeStandard(&dormer, nullptr, 0, 0), 0);
    dormer.lGaubenArt = 5;
    dormer.dStich = kNaN;
    EXPECT_EQ(GaubenSchreibeStandard(&dormer, nullptr, 0, 0), 0);
    // The refused save did not overwrite the value stored earlier for this kind.
    EXPECT_EQ(read("Gaube5", "Stich"), "0");
}

}  // namespace
