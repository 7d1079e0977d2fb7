/*
 * Checks who owns what in window and door records: copies must share no buffer with their source,
 * and freeing a record must release what hangs on it. Describe turns the owned fields into text
 * and ChangeDeepFields alters those same fields, so a shared buffer shows as a changed description
 * of the source. The count of live blocks, taken before a record is made and again after it is
 * freed, reveals leaks. Further tests use the call log and scripted results to check the order of
 * calls and the refusals, and cover minimum heights and the plain text and raw buffers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "HvFitout/HvFitoutTest.h"

namespace {

// Changes every buffer the copy owns; the source must keep its own.
void ChangeDeepFields(FENSTERALLG& window)
{
    // One value is changed in each buffer. Describe has to read the same places, so a field added
    // here must be added there too. A parameter record must have its pFluegel, which is used
    // without a check.
    if (FENSTERPARAM* param = window.pParam) {
        param->dBruestung = -1;
        param->pFluegel->lAnschlag = 99;
        // The macro belongs to kinds 3 and 6 and the two shaft texts to kind 4, so the other kinds
        // must not reach for them.
        if (window.lArt == 3 || window.lArt == 6)
            param->makro.pMakro[0] = 'X';
        if (window.lArt == 4) {
            param->schacht.pszFenster[1] = 'X';
            param->schacht.pszSchacht[1] = 'X';
        }
    }
    if (FENSTERFEST* fixed = window.pFest) {
        fixed->pszDatei[0] = 'X';
        // Entry 1 rather than 0, so a copy that duplicates just the first additional object is
        // caught; the source needs at least two.
        fixed->pZusatzObjekte[1].FileName[0] = 'X';
    }
    if (DACHFENSTER* roof = window.pDachfenster)
        roof->pszDatei[0] = 'X';
    if (window.pErgebnis)
        window.pErgebnis->pObjekte[0].fMatrix[3] = 7;
}

std::string Describe(const FENSTERALLG& window)
{
    // Parts that a record lacks are left out of the text, so one function serves parametric,
    // catalogue and roof windows alike.
    std::string text = std::to_string(window.lArt);
    if (const FENSTERPARAM* param = window.pParam) {
        text += " " + std::to_string(param->dBruestung) + " " + std::to_string(param->pFluegel->lAnschlag);
        // The macro is taken by its stored length and not up to a terminating zero.
        if (window.lArt == 3 || window.lArt == 6)
            text += " " + std::string(reinterpret_cast<const char*>(param->makro.pMakro),
                                      static_cast<size_t>(param->makro.lMakroLaenge));
        if (window.lArt == 4)
            text += std::string(" ") + param->schacht.pszFenster + param->schacht.pszSchacht;
    }
    if (const FENSTERFEST* fixed = window.pFest)
        text += std::string(" ") + fixed->pszDatei + fixed->pZusatzObjekte[1].FileName;
    if (const DACHFENSTER* roof = window.pDachfenster)
        text += std::string(" ") + roof->pszDatei;
    if (window.pErgebnis)
        text += " " + std::to_string(window.pErgebnis->pObjekte[0].fMatrix[3]);
    return text;
}

TEST(HvFitoutWindows, CopiesOfEveryKindAreDeepAndFreesLeaveNothing)
{
    // Makers rather than finished windows, so that each window is created after the block count
    // was taken and freed before the next one is made.
    const std::function<FENSTERALLG*()> makers[] = {
        [] { return HvFitoutTest_MakeWindow(0); },
        [] { return HvFitoutTest_MakeWindow(1); },
        [] { return HvFitoutTest_MakeWindow(2); },
        [] { return HvFitoutTest_MakeWindow(3); },
        [] { return HvFitoutTest_MakeWindow(4); },
        [] { return HvFitoutTest_MakeWindow(5); },
        [] { return HvFitoutTest_MakeWindow(6); },
        [] { return HvFitoutTest_MakeCatalogueWindow("C:\\Fenster\\F100.mod", 3); },
        [] { return HvFitoutTest_MakeRoofWindow("C:\\Fenster\\DF78.mod"); },
    };
    const int32_t before = HvFitoutTest_LiveBlocks();
    int index = 0;
    for (const auto& make : makers) {
        FENSTERALLG* source = make();
        ASSERT_NE(source, nullptr) << "maker " << index;
        // Attached before the copy is made, so that the result and its entries have to be copied
        // as well.
        HvFitoutTest_AttachResult(&source->pErgebnis, 2);
        const std::string original = Describe(*source);
        FENSTERALLG* copy = nullptr;
        ASSERT_EQ(FensterKopiereHandle(source, &copy), 1);
        EXPECT_EQ(Describe(*copy), original);
        ChangeDeepFields(*copy);
        EXPECT_EQ(Describe(*source), original) << "maker " << index;
        // Guards the test itself: if the change had no effect, the comparison of the source above
        // would prove nothing.
        EXPECT_NE(Describe(*copy), original) << "maker " << index;
        // The free functions take what a record owns, an attached result included.
        EXPECT_EQ(FensterLoesche(&copy), 1);
        EXPECT_EQ(copy, nullptr);
        EXPECT_EQ(FensterLoesche(&source), 1);
        // Compared after each maker, so a leak is reported with the kind that caused it.
        EXPECT_EQ(HvFitoutTest_LiveBlocks(), before) << "maker " << index;
        ++index;
    }
}

TEST(HvFitoutWindows, DoorCopiesAreDeep)
{
    const int32_t before = HvFitoutTest_LiveBlocks();
    TUER* source = HvFitoutTest_MakeDoor("C:\\Tueren\\T90.mod");
    HvFitoutTest_AttachResult(&source->pErgebnis, 1);
    TUER* copy = nullptr;
    ASSERT_EQ(TuerKopiereHandle(source, &copy), 1);
    // A text, a plain number and a matrix entry are changed in the copy; the three checks below
    // expect the source's own values.
    copy->pParam->pszDatei[0] = 'X';
    copy->pParam->fBreite = 2;
    copy->pErgebnis->pObjekte[0].fMatrix[0] = 9;
    EXPECT_STREQ(source->pParam->pszDatei, "C:\\Tueren\\T90.mod");
    EXPECT_FLOAT_EQ(source->pParam->fBreite, 0.9f);
    EXPECT_FLOAT_EQ(source->pErgebnis->pObjekte[0].fMatrix[0], 1);
    // The cancel path: the copy's result first, then the copy.
    EXPECT_EQ(TuerLoescheTuerErgebnis(copy->pErgebnis), 1);
    // The call empties the result but keeps its block, which is why the count can still be read;
    // TuerLoesche then frees the block with the copy.
    EXPECT_EQ(copy->pErgebnis->nAnzahl, 0u);
    EXPECT_EQ(TuerLoesche(&copy), 1);
    EXPECT_EQ(TuerLoesche(&source), 1);
    EXPECT_EQ(HvFitoutTest_LiveBlocks(), before);
}

TEST(HvFitoutWindows, DispatcherCancelPathLeavesNothingBehind)
{
    const int32_t before = HvFitoutTest_LiveBlocks();
    FENSTERALLG* host = HvFitoutTest_MakeWindow(2);
    FENSTERALLG* copy = nullptr;
    // Cleared after the host is made, so that the log starts with the copy and holds just the five
    // calls compared below.
    HvFitoutTest_ClearLog();
    ASSERT_EQ(FensterKopiereHandle(host, &copy), 1);
    // The preview allocates its result block on our heap and attaches it.
    auto* block = static_cast<FENSTERERGEBNIS*>(Fenster32AllocRawData(sizeof(FENSTERERGEBNIS)));
    ASSERT_NE(block, nullptr);
    copy->pErgebnis = block;
    // The block is fresh and has no entries yet, as when a dialog is cancelled before a preview
    // was built; emptying it must still succeed.
    EXPECT_EQ(FensterLoescheFensterErgebnis(copy->pErgebnis), 1);
    EXPECT_EQ(FensterLoesche(&copy), 1);  // the block goes with it
    EXPECT_EQ(FensterLoesche(&host), 1);
    EXPECT_EQ(HvFitoutTest_LiveBlocks(), before);
    const char* expected[] = {"FensterKopiereHandle", "Fenster32AllocRawData", "FensterLoescheFensterErgebnis",
                              "FensterLoesche", "FensterLoesche"};
    ASSERT_EQ(HvFitoutTest_CallCount(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_STREQ(HvFitoutTest_CallName(i), expected[i]);
}

TEST(HvFitoutWindows, ForeignPointersAndScriptedFailuresAreRefused)
{
    // These live on the stack and so did not come from the library's heap. The free functions must
    // recognise that by the address and refuse.
    FENSTERALLG foreign{};
    FENSTERALLG* foreignPointer = &foreign;
    TUER foreignDoor{};
    TUER* foreignDoorPointer = &foreignDoor;
    char text[8] = "abc";
    char* textPointer = text;
    int local = 0;
    HvFitoutTest_ClearLog();
    EXPECT_EQ(FensterLoesche(&foreignPointer), 0);
    // A refused free leaves the caller's pointer as it was, whereas a successful one sets it to
    // null.
    EXPECT_EQ(foreignPointer, &foreign);
    EXPECT_EQ(TuerLoesche(&foreignDoorPointer), 0);
    EXPECT_EQ(Fenster32FreeRawData(&local), 0);
    EXPECT_EQ(Fenster32FreeTCHARs(&textPointer), 0);
    FENSTERALLG* copy = nullptr;
    EXPECT_EQ(FensterKopiereHandle(&foreign, &copy), 0);
    // Four frees and one copy were refused, and each must have logged its reason. The null calls
    // follow after this check so that they do not disturb the count.
    EXPECT_EQ(HvFitoutTest_CallCount(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_NE(std::string(HvFitoutTest_CallReason(i)).find("not a"), std::string::npos) << i;

    EXPECT_EQ(FensterLoesche(nullptr), 0);
    EXPECT_EQ(FensterLoescheFensterErgebnis(nullptr), 0);
    double height = 0;
    EXPECT_EQ(dFensterMindestHoehe(nullptr, &height), 0);

    FENSTERALLG* window = HvFitoutTest_MakeWindow(0);
    // Makes the next two calls of this name return 0 without regard to their arguments; the third
    // one copies again.
    HvFitoutTest_ScriptResult("FensterKopiereHandle", 2, 0);
    EXPECT_EQ(FensterKopiereHandle(window, &copy), 0);
    EXPECT_EQ(FensterKopiereHandle(window, &copy), 0);
    EXPECT_EQ(FensterKopiereHandle(window, &copy), 1);  // the script is used up
    FensterLoesche(&copy);
    FensterLoesche(&window);
}

TEST(HvFitoutWindows, MinimumHeightFollowsTheKind)
{
    struct Case {
        const char* name;
        std::function<FENSTERALLG*()> make;
        std::function<void(FENSTERALLG&)> change;
        int32_t result;
        // Expected value of height after the call; -1 where the call must fail.
        double height;
    };
    // The top light adds 10 + 8 + 12 = 30 to the central 150, which gives 180. Switching the base
    // on adds 40 more, and without the top light the 150 remain.
    const auto none = [](FENSTERALLG&) {};
    const Case cases[] = {
        {"central 150, top light 10 + 8 + 12", [] { return HvFitoutTest_MakeWindow(2); }, none, 1, 180},
        {"base on", [] { return HvFitoutTest_MakeWindow(2); }, [](FENSTERALLG& w) { w.pParam->kopf2.bSockel = 1; },
         1, 220},
        {"top light off", [] { return HvFitoutTest_MakeWindow(2); },
         [](FENSTERALLG& w) { w.pParam->kopf2.bOberlicht = 0; }, 1, 150},
        {"simple window", [] { return HvFitoutTest_MakeWindow(0); }, none, 1, 135},
        {"sloped head: the higher side", [] { return HvFitoutTest_MakeWindow(1); }, none, 1, 150},
        {"macro opening", [] { return HvFitoutTest_MakeWindow(3); }, none, 1, 125},
        {"door macro", [] { return HvFitoutTest_MakeWindow(6); }, none, 1, 215},
        {"light well has none", [] { return HvFitoutTest_MakeWindow(4); }, none, 0, -1},
        {"catalogue window", [] { return HvFitoutTest_MakeCatalogueWindow("F.mod", 0); }, none, 1, 135},
        {"roof window", [] { return HvFitoutTest_MakeRoofWindow("D.mod"); }, none, 1, 118},
        {"no parameter record", [] { return HvFitoutTest_MakeWindow(0); },
         [](FENSTERALLG& w) {
             // Trades the record with a window of kind 5, which has none to give. The scratch
             // window then owns the record of w and frees it, so nothing leaks.
             FENSTERALLG* scratch = HvFitoutTest_MakeWindow(5);
             std::swap(w.pParam, scratch->pParam);
             FensterLoesche(&scratch);
         },
         0, -1},
    };
    for (const Case& c : cases) {
        FENSTERALLG* window = c.make();
        c.change(*window);
        // Starts at -1 so that the failing cases also show that the output is left alone.
        double height = -1;
        EXPECT_EQ(dFensterMindestHoehe(window, &height), c.result) << c.name;
        EXPECT_NEAR(height, c.height, 1e-4) << c.name;
        FensterLoesche(&window);
    }
}

TEST(HvFitoutWindows, TextAndRawBuffersComeFromTheTrackedHeap)
{
    const int32_t before = HvFitoutTest_LiveBlocks();
    char* text = nullptr;
    // Room for 12 characters holds the 10 of the text below and its terminating zero. The pointer
    // must start as null or as a text of this heap, because the call frees what it finds there.
    ASSERT_EQ(Fenster32AllocTCHARs(&text, 12), 1);
    std::strcpy(text, ">KS 100x60");
    ASSERT_EQ(Fenster32AllocTCHARs(&text, 4), 1);  // the old text is freed, not leaked
    // A new buffer starts as an empty text and does not carry over the old content.
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(HvFitoutTest_LiveBlocks(), before + 1);
    EXPECT_EQ(Fenster32FreeTCHARs(&text), 1);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(Fenster32FreeTCHARs(&text), 1);  // null is nothing to free
    // A length of 0 is refused, just as the raw allocation below answers 0 and negative sizes with
    // null.
    EXPECT_EQ(Fenster32AllocTCHARs(&text, 0), 0);

    EXPECT_EQ(Fenster32AllocRawData(0), nullptr);
    EXPECT_EQ(Fenster32AllocRawData(-5), nullptr);
    void* raw = Fenster32AllocRawData(100);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(Fenster32FreeRawData(raw), 1);
    EXPECT_EQ(Fenster32FreeRawData(raw), 0);  // twice: refused, not a double free
    EXPECT_EQ(HvFitoutTest_LiveBlocks(), before);
}

}  // namespace
