// The cost estimate as its host uses it: created, stored and read back, asked for results on cost
// tables written here, and edited in its dialog with the driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hvdlg/core/KostenTypen.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/WholeFile.h"
#include "win/ByteOrder.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinText.h"
#include "win/WinWindow.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"
#include "win/testing/OwnSettings.h"

namespace {

using hvdlg_host::DialogScript;
using hvdlg_host::ExportRun;
using Bytes = std::vector<unsigned char>;

// `RunDialog` calls the export that opens this dialog, and the scripts wait for this id before
// their first step.
constexpr int32_t kDialog = 181;
// `kMinimum` and `kMean` are buttons that choose which price of a group the price fields show, so
// one field can stand for different stored values.
constexpr int kList = 1325, kCaption = 1511, kDescription = 1510, kMinimum = 1331, kMean = 1332;
// The first four are bases: adding a group's index 0 to 6 gives the control of groups 100 to 700.
// The price field of group 500 is `kPrice + 4`, 1360. The index is the same one that
// `projektMengen` and `gruppen` use. `kTotal` is a single control.
constexpr int kTakeOver = 1502, kQuantity = 1342, kPrice = 1356, kCost = 1370, kTotal = 1384;
constexpr const char* kOutOfRange = "La valeur saisie doit être comprise entre 0 et 2147483647.";

// Three tables, not in alphabetical order in the file.
constexpr const char* kCostTables =
    "[Zeta]\r\n300=900,1100,1300,1\r\n400=500,600,700,2\r\nTexte1=Zeta seule\r\n"
    "[Alpha]\r\n300=800,1000,1200,5\r\n400=300,400\r\nTexte1=Maison\r\nTexte2=Type A\r\n"
    "[Mitte]\r\n300=1,2,3\r\n";

// Gives each test a loaded library, a host environment and a way to run the dialog under a script.
// Documents are plain `void*` handles that the library creates and destroys, so the fixture
// collects them and a test need not free them, even when an assertion ends it early. Results are
// different: a test frees those itself, through the document that made them.
class CostEstimate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fatal assertion leaves `SetUp` at once, so the environment is not set up on exports
        // that were not loaded, and the test body does not run.
        ASSERT_TRUE(host.Load()) << host.Error();
        environment.SetUp(host.exports, 1, hvdlg_host::MakeStoreyBlock(0.12f, false));
    }
    void TearDown() override
    {
        // The documents go before `Unload`, because the call that destroys them belongs to the
        // loaded library. The loop variable is a copy of the handle, so whatever the export writes
        // through its address leaves the vector's entry alone.
        for (void* document : documents)
            if (document)
                x().VernichteKostenschaetzung(&document);
        host.Unload();
    }

    const hvdlg_host::CostEstimateExports& x() const { return host.exports.costEstimate; }

    // Uses `EXPECT_EQ` because a fatal assertion cannot be used in a function that returns a
    // value. If creation fails the null is still recorded, and `TearDown` skips it.
    void* New()
    {
        void* document = nullptr;
        EXPECT_EQ(x().ErzeugeKostenschaetzung(&document), 1);
        documents.push_back(document);
        return document;
    }
    // Asks for the size first, since storing is refused for a buffer of another size. The buffer
    // starts as 0xAA, so a byte the library leaves unwritten shows up as a difference where a test
    // expects 0. Two calls compared with each other tell whether a document changed.
    Bytes Stored(void* document)
    {
        int32_t size = 0;
        EXPECT_EQ(x().SpeichergroesseKostenschaetzung(document, &size), 1);
        Bytes bytes(static_cast<size_t>(size), 0xAA);
        EXPECT_EQ(x().SpeichereKostenschaetzung(document, bytes.data(), size), 1);
        return bytes;
    }
    // Takes text as it is written in this source, in UTF-8, and stores it as Windows-1252, so that
    // "é" becomes one byte. `relative` counts from the program folder, and missing folders on the
    // way are created.
    void WriteFile(const std::string& relative, const std::string& utf8)
    {
        const std::string path = environment.ProgramFolder().Posix(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        test_support::WriteWholeFile(path, win::Utf8ToWindows1252(utf8));
    }
    void WriteCostTables(const std::string& text = kCostTables) { WriteFile("Standard/Din276/couts.ini", text); }
    // A new document over the cost tables whose first table a run ended with OK has applied.
    void* AppliedDocument(const tKostenProjekt& project)
    {
        // The tables have to be in place before the dialog runs, because that run applies the
        // first of them. Confirming it also clears the document's "still to be read" word, so a
        // later run does not apply a table of its own accord. Bytes taken from `Stored` afterwards
        // are therefore a fair baseline for what Cancel has to restore.
        WriteCostTables();
        void* document = New();
        tKostenErgebnis* result = nullptr;
        DialogScript first;
        first.WaitFor(kDialog).Click(IDOK);
        EXPECT_EQ(RunDialog(document, project, result, first).result, 1);
        // Only the changed document is wanted here. The result block is freed through the document
        // that handed it out.
        x().VernichteErgebnisdaten(document, reinterpret_cast<void**>(&result));
        return document;
    }

    // `endWith`: the button that ends what still waits after the script (message boxes too).
    ExportRun RunDialog(void* document, const tKostenProjekt& project, tKostenErgebnis*& result,
                        const DialogScript& script, int endWith = 0)
    {
        // The running test's name becomes part of the prefix, so names differ between tests
        // although they share one output folder.
        hvdlg_host::RunOptions options;
        options.endWith = endWith;
        options.folder = test_support::OutputFolder().string();
        options.prefix = std::string("cost-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The export is passed as a lambda because the script has to work while the call is still
        // inside the dialog. It refers to `project` and `result` of the caller, and `result` has
        // its final value only when `RunExport` has returned.
        return hvdlg_host::RunExport(
            driver, link,
            [&] {
                return x().DialogKostenschaetzung(document, &project, reinterpret_cast<void**>(&result), 5);
            },
            script, options);
    }

    // Members are destroyed in reverse order of declaration, so these settings, declared first,
    // outlast the driver, the environment, the link and the host.
    win::testing::OwnSettings settings;
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HostLink link;
    hvdlg_host::HvDlgHost host;
    // Handles for `TearDown` to destroy. `New` adds its own; a document that comes from reading
    // stored bytes has to be added by the test.
    std::vector<void*> documents;
};

// The stored form is a head of 150 bytes followed by the table's name. The tag takes bytes 0 to 9,
// then come the table index at 10, the price kind at 14, 21 whole-number prices at 18, seven float
// quantities at 102, the take-over flags at 130, the "still to be read" word at 134 and the name's
// length at 138. The words at 142 and 146 stay 0. With an empty name only its zero byte follows,
// which makes 151.
Bytes NewDocumentBytes()
{
    Bytes bytes(151, 0);
    // Ten bytes are the nine characters of the tag and its terminating zero, which the reader
    // checks as well.
    std::memcpy(bytes.data(), "KS-V01.01", 10);
    win::WriteLittleEndian32(bytes.data() + 10, 0xFFFFFFFFu);  // table index -1
    win::WriteLittleEndian32(bytes.data() + 14, 1);  // mean prices
    // The bit number is the group number divided by 100, so 24 is (1 << 3) | (1 << 4), the groups
    // 300 and 400.
    win::WriteLittleEndian32(bytes.data() + 130, 24);  // quantities of 300 and 400 from the project
    win::WriteLittleEndian32(bytes.data() + 134, 1);  // table still to be read
    win::WriteLittleEndian32(bytes.data() + 138, 1);  // empty name and its zero byte
    return bytes;
}

// The text is cut to 511 characters by the buffer. It starts empty, so a control that gives no
// text compares as "".
std::string ControlText(HWND dialog, int id)
{
    char text[512] = "";
    GetWindowTextA(GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

// `std::stod` reads the number at the start and ignores what follows it. Text without a number,
// such as an empty field, raises an exception and is not taken for 0.
double ControlNumber(HWND dialog, int id) { return std::stod(ControlText(dialog, id)); }

bool ReadOnly(HWND dialog, int id) { return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & ES_READONLY) != 0; }

TEST_F(CostEstimate, ANewDocumentStoresItsDefaultsAndOnlyIntoABufferOfItsSize)
{
    void* document = New();
    EXPECT_EQ(Stored(document), NewDocumentBytes());
    // One byte below and one byte above the 151 a new document needs, so neither a truncated store
    // nor a store into a larger buffer is accepted.
    for (int32_t size : {150, 152}) {
        // The whole buffer is compared with its fill pattern afterwards, which shows that the size
        // is checked before the first byte is written.
        Bytes buffer(static_cast<size_t>(size), 0xAA);
        EXPECT_EQ(x().SpeichereKostenschaetzung(document, buffer.data(), size), 0) << size;
        EXPECT_EQ(buffer, Bytes(static_cast<size_t>(size), 0xAA)) << "nothing written into " << size << " bytes";
    }
}

TEST_F(CostEstimate, ReadingTakesEveryStoredValueAndRefusesWhatDoesNotFit)
{
    // Every field set: index 3, kind 2, prices i * 10, quantities, flags of 100 and 700, name "Alpha".
    Bytes stored = NewDocumentBytes();
    // Drops the empty name's zero byte, so that the new name can be appended directly behind the
    // 150 bytes of the head.
    stored.resize(150);
    win::WriteLittleEndian32(stored.data() + 10, 3);
    win::WriteLittleEndian32(stored.data() + 14, 2);
    // The prices run from 10 to 210 at offsets 18 to 98. Since they are all different, a value
    // read into the wrong place would show when the document is stored again.
    for (int i = 0; i < 21; ++i)
        win::WriteLittleEndian32(stored.data() + 18 + 4 * i, static_cast<uint32_t>(10 * (i + 1)));
    // Seven quantities from 0 to 9 in steps of 1.5, which floats hold exactly, so the byte
    // comparison further down is fair.
    for (int g = 0; g < 7; ++g)
        win::WriteLittleEndianFloat(stored.data() + 102 + 4 * g, 1.5f * static_cast<float>(g));
    win::WriteLittleEndian32(stored.data() + 130, (1 << 1) | (1 << 7));
    // With 0 the table counts as applied already, and the prices in these bytes stand.
    win::WriteLittleEndian32(stored.data() + 134, 0);
    // Five letters and the zero byte. The complete buffer is then 150 + 6 = 156 bytes long.
    win::WriteLittleEndian32(stored.data() + 138, 6);
    // Adding the zero character to the string makes it part of the range, so the loop appends six
    // bytes.
    for (char c : std::string("Alpha") + '\0')
        stored.push_back(static_cast<unsigned char>(c));

    struct Case {
        const char* name;
        std::function<void(Bytes&)> change;
    };
    // Each case changes one thing in a copy of the valid buffer, so a refusal can be traced to
    // that change. The size has to be exactly the head plus the stated name length, here 156. The
    // two odd lengths guard that sum: 150 + 0x7FFFFFFF does not fit into 32 signed bits, and
    // 0xFFFFFFF0 is -16, which would give 134.
    const Case refused[] = {
        {"last tag digit", [](Bytes& b) { b[8] = '2'; }},
        {"tag without its zero", [](Bytes& b) { b[9] = 'x'; }},
        {"word 146 is 7", [](Bytes& b) { win::WriteLittleEndian32(b.data() + 146, 7); }},
        {"word 142 set", [](Bytes& b) { win::WriteLittleEndian32(b.data() + 142, 1); }},
        {"one byte more", [](Bytes& b) { b.push_back(0); }},
        {"one byte less", [](Bytes& b) { b.pop_back(); }},
        {"name longer than the buffer", [](Bytes& b) { win::WriteLittleEndian32(b.data() + 138, 0x7FFFFFFF); }},
        {"negative name length", [](Bytes& b) { win::WriteLittleEndian32(b.data() + 138, 0xFFFFFFF0u); }},
        {"shorter than the head", [](Bytes& b) { b.resize(100); }},
    };
    void* document = New();
    const Bytes before = Stored(document);
    for (const Case& c : refused) {
        Bytes buffer = stored;
        c.change(buffer);
        // The export gets the address of a copy of the handle. If it replaced or cleared the
        // handle, the comparison would show it, and `document` would still be valid for the
        // remaining cases.
        void* kept = document;
        EXPECT_EQ(x().EinlesenKostenschaetzung(&kept, buffer.data(), static_cast<int32_t>(buffer.size())), 0)
            << c.name;
        EXPECT_EQ(kept, document) << c.name;
        EXPECT_EQ(Stored(document), before) << c.name << ": the document changed";
        // The same bytes with no document to read into: a refused read must not leave a new one
        // behind.
        void* none = nullptr;
        EXPECT_EQ(x().EinlesenKostenschaetzung(&none, buffer.data(), static_cast<int32_t>(buffer.size())), 0);
        EXPECT_EQ(none, nullptr) << c.name;
    }

    // A null handle asks the reader to create the document. The fixture has to be told of it,
    // because it did not come from `New`.
    void* read = nullptr;
    ASSERT_EQ(x().EinlesenKostenschaetzung(&read, stored.data(), static_cast<int32_t>(stored.size())), 1);
    documents.push_back(read);
    Bytes expected = stored;
    // The stored index 3 is not kept for a named table. This test has written no cost tables, so
    // the name is not found and the index comes back as -1.
    win::WriteLittleEndian32(expected.data() + 10, 0xFFFFFFFFu);  // found again by name
    EXPECT_EQ(Stored(read), expected);

    // Without a name the index stays, and 150 bytes with length 0 read as an empty name.
    Bytes unnamed(stored.begin(), stored.begin() + 150);
    // Length 0 with no byte behind the head is accepted, but storing writes the normal form again:
    // 151 bytes with length 1 for the zero byte.
    win::WriteLittleEndian32(unnamed.data() + 138, 0);
    void* again = nullptr;
    ASSERT_EQ(x().EinlesenKostenschaetzung(&again, unnamed.data(), 150), 1);
    documents.push_back(again);
    const Bytes back = Stored(again);
    // Has to hold before the fixed offsets below are read.
    ASSERT_EQ(back.size(), 151u);
    EXPECT_EQ(win::ReadLittleEndian32(back.data() + 10), 3u);
    EXPECT_EQ(win::ReadLittleEndian32(back.data() + 138), 1u);
}

TEST_F(CostEstimate, ResultsComeFromTheCostTablesAndTheProject)
{
    WriteCostTables();
    // These settings reach the results in different ways: the factor multiplies the costs, the
    // unit becomes the currency, the table is chosen by its name, and the mean price of group 100
    // fills a group for which Alpha has no line.
    WriteFile("Halvo.ini", "[Estimatif]\r\nCoefficient=1.2\r\nUnité=EUR\r\nBarème standard de prix construction=Alpha\r\n"
                           "Prix unitaire 100 moyen=70\r\n");
    void* document = New();
    tKostenProjekt project{};
    project.projektName = "Maison Dupont";
    // A new document takes quantities over for groups 300 and 400 only. Of the three assignments,
    // just this one gives a quantity in the result.
    project.projektMengen[2] = 150;  // group 300, taken over
    project.projektMengen[4] = 40;  // group 500, not taken over
    project.projektMengen[3] = 0;  // group 400: no quantity from the project
    tKostenErgebnis* result = nullptr;
    ASSERT_EQ(x().LiefereErgebnisdaten(document, &project, reinterpret_cast<void**>(&result)), 1);
    ASSERT_NE(result, nullptr);
    const tKostenGruppe& g300 = result->gruppen[2];
    EXPECT_EQ(g300.menge, 150.0f);
    EXPECT_EQ(g300.mittelPreis, 1000.0f);
    EXPECT_EQ(g300.mittelKosten, 180000.0f) << "1000 x 150 x 1.2";
    // Alpha's line for group 300 gives minimum 800, mean 1000 and maximum 1200. The minimum cost
    // is 800 x 150 x 1.2 = 144000 and the maximum cost 1200 x 150 x 1.2 = 216000.
    EXPECT_EQ(g300.minKosten, 144000.0f);
    EXPECT_EQ(g300.maxKosten, 216000.0f);
    EXPECT_STREQ(g300.mengenEinheit, "m³");
    EXPECT_STREQ(g300.preisEinheit, "Euros/m³");
    EXPECT_STREQ(g300.waehrung, "EUR");
    EXPECT_EQ(result->gruppen[3].menge, 0.0f) << "a project quantity of 0 leaves the quantity";
    EXPECT_EQ(result->gruppen[3].mittelPreis, 400.0f);
    // Alpha's line for group 400 ends after its second number, the mean, so the maximum stays at
    // the 0 it had.
    EXPECT_EQ(result->gruppen[3].maxPreis, 0.0f) << "a missing part leaves its price";
    EXPECT_EQ(result->gruppen[4].menge, 0.0f) << "not taken over";
    EXPECT_EQ(result->gruppen[0].mittelPreis, 70.0f);
    EXPECT_STREQ(result->beschreibung, "Alpha ( Maison Type A )");
    EXPECT_STREQ(result->waehrung, "EUR");
    // Group 300 alone counts. The groups 100 and 400 have mean prices, but with a quantity of 0
    // they cost nothing.
    EXPECT_EQ(result->summeMittel, 180000.0f);
    // Freeing clears the caller's pointer, which is why the same call can be repeated on it.
    EXPECT_EQ(x().VernichteErgebnisdaten(document, reinterpret_cast<void**>(&result)), 1);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(x().VernichteErgebnisdaten(document, reinterpret_cast<void**>(&result)), 1) << "null: nothing to do";
    // Without a project the call fails, and the pointer keeps the null that the freeing left in
    // it.
    EXPECT_EQ(x().LiefereErgebnisdaten(document, nullptr, reinterpret_cast<void**>(&result)), 0);
    EXPECT_EQ(result, nullptr);

    // A table name the file does not hold: its first section stands in.
    WriteFile("Halvo.ini", "[Estimatif]\r\nBarème standard de prix construction=Gamma\r\n");
    // "First" means first in the order of the file, so it is Zeta and not Alpha. The new settings
    // name no factor, and the cost is 1100 x 150 = 165000.
    void* other = New();
    ASSERT_EQ(x().LiefereErgebnisdaten(other, &project, reinterpret_cast<void**>(&result)), 1);
    EXPECT_STREQ(result->beschreibung, "Zeta ( Zeta seule )");
    EXPECT_EQ(result->gruppen[2].mittelKosten, 165000.0f);
    x().VernichteErgebnisdaten(other, reinterpret_cast<void**>(&result));

    // A first line too short to be a section header leaves the name.
    WriteCostTables("x\r\n[Alpha]\r\n300=1,2,3\r\n");
    // The settings still ask for Gamma. Since no section is found to stand in for it, the
    // description keeps that name, with nothing between its brackets.
    void* third = New();
    ASSERT_EQ(x().LiefereErgebnisdaten(third, &project, reinterpret_cast<void**>(&result)), 1);
    EXPECT_STREQ(result->beschreibung, "Gamma ( )");
    x().VernichteErgebnisdaten(third, reinterpret_cast<void**>(&result));
}

TEST_F(CostEstimate, TheDialogPicksATableKeepsEditedPricesAndHandsTheResultBack)
{
    WriteCostTables();
    void* document = New();
    tKostenProjekt project{};
    project.projektName = "Maison Dupont";
    // Chosen to show the rounding: the dialog writes the area with one decimal, 123.6.
    project.bruttoGrundflaeche = 123.56f;
    project.projektMengen[2] = 150;
    project.projektMengen[4] = 40;
    tKostenErgebnis* result = nullptr;
    // Collects the differences `CheckTexts` finds while the dialog is open. They are judged after
    // the run, when the dialog has closed.
    std::vector<std::string> texts;
    // The steps after the first look prove that a price belongs to its kind. 1500 is typed for
    // group 500 while the mean is shown, and the focus then moves on to the quantity field. The
    // minimum shows 0, since Alpha has no line for this group, and returning to the mean shows
    // 1500 again.
    DialogScript script;
    script.WaitFor(kDialog)
        .Do("table",
            [&](HWND dialog) {
                const auto list = driver.Inspect(GetDlgItem(dialog, kList));
                // The file has the order Zeta, Alpha, Mitte. The list sorts them, and a document
                // without a table starts with the first entry of the sorted list.
                EXPECT_EQ(list.items, (std::vector<std::string>{"Alpha", "Mitte", "Zeta"}));
                EXPECT_EQ(list.selection, 0) << "the first table alphabetically";
                EXPECT_EQ(ControlText(dialog, kCaption), "Description du barème actuel de coût de construction (Alpha)");
                EXPECT_EQ(ControlText(dialog, kDescription), "Maison\r\nType A\r\n");
                EXPECT_EQ(ControlText(dialog, 1336), "123.6");
                EXPECT_EQ(ControlText(dialog, 1335), "Maison Dupont");
                // The project gives group 100 no quantity, so there is nothing to take over. Group
                // 500 has 40 and could take it, but its flag is not set in a new document.
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kTakeOver + 0))) << "no quantity from the host";
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kTakeOver + 4)));
                // Group 300 is taken over by default. Its quantity comes from the project and
                // cannot be typed over.
                EXPECT_TRUE(ReadOnly(dialog, kQuantity + 2));
                EXPECT_DOUBLE_EQ(ControlNumber(dialog, kQuantity + 2), 150);
                EXPECT_DOUBLE_EQ(ControlNumber(dialog, kPrice + 2), 1000);
                // 1000 x 150, with no factor set by this test.
                EXPECT_DOUBLE_EQ(ControlNumber(dialog, kCost + 2), 150000);
                texts = hvdlg_host::CheckTexts(driver, dialog, "181",
                                               {{1544, "Surface de base brute close et couverte (SBBc) :"},
                                                {1605 + 5, "Décoration et aménagement int."},
                                                {1064, "Par défaut"},
                                                {1331, "Valeur minimum"}});
            })
        .Type(kPrice + 4, "1500")
        .Focus(kQuantity + 4)
        .Click(kMinimum)
        .Do("minimum", [&](HWND dialog) { EXPECT_DOUBLE_EQ(ControlNumber(dialog, kPrice + 4), 0); })
        .Click(kMean)
        .Do("mean again", [&](HWND dialog) { EXPECT_DOUBLE_EQ(ControlNumber(dialog, kPrice + 4), 1500); })
        .Click(kTakeOver + 4)
        .Do("taken over",
            [&](HWND dialog) {
                EXPECT_DOUBLE_EQ(ControlNumber(dialog, kQuantity + 4), 40);
                EXPECT_TRUE(ReadOnly(dialog, kQuantity + 4));
                // 1500 x 40 = 60000, which with the 150000 of group 300 makes the total of 210000.
                EXPECT_DOUBLE_EQ(ControlNumber(dialog, kCost + 4), 60000);
                EXPECT_DOUBLE_EQ(ControlNumber(dialog, kTotal), 210000);
            })
        .Click(kTakeOver + 4)
        .Do("given back",
            [&](HWND dialog) {
                // Taking the tick away keeps the number as a starting value and only makes the
                // field editable again.
                EXPECT_DOUBLE_EQ(ControlNumber(dialog, kQuantity + 4), 40);
                EXPECT_FALSE(ReadOnly(dialog, kQuantity + 4));
            })
        .Click(IDOK);
    const ExportRun run = RunDialog(document, project, result, script);
    // The message after `<<` is evaluated only when the check fails, so `front()` is not called on
    // an empty list.
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_TRUE(texts.empty()) << texts.front();
    EXPECT_EQ(run.result, 1);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->gruppen[4].mittelPreis, 1500.0f);
    EXPECT_EQ(result->gruppen[4].menge, 40.0f);
    EXPECT_STREQ(result->beschreibung, "Alpha ( Maison Type A )");
    x().VernichteErgebnisdaten(document, reinterpret_cast<void**>(&result));
    EXPECT_FALSE(run.captures.empty());

    // The table was applied once: stored with its prices, it is not read again.
    const Bytes stored = Stored(document);
    EXPECT_EQ(win::ReadLittleEndian32(stored.data() + 134), 0u);
    // The 21 prices are stored as three runs of seven, one for each price kind. The second run
    // holds the means and starts at 18 + 4 * 7 = 46; group 500 has index 4, which gives offset 62.
    EXPECT_EQ(win::ReadLittleEndian32(stored.data() + 46 + 4 * 4), 1500u) << "the mean of group 500";
}

TEST_F(CostEstimate, PricesOutOfRangeKeepTheDialogOpenAndCancelRestores)
{
    tKostenProjekt project{};
    project.projektMengen[2] = 150;
    // Starts from a document with its table applied. Otherwise the first run would have a table to
    // apply, and the comparison after Cancel would not be about the edits alone.
    void* document = AppliedDocument(project);
    tKostenErgebnis* result = nullptr;
    const Bytes before = Stored(document);

    // Sets the text and asks for OK within one step. The command is posted, not sent, so the step
    // returns before the dialog handles it and the script can go on to answer the message box. A
    // sent message would hold the step until that box had closed.
    auto setAndOk = [](int id, const char* text) {
        // Captures by value, because the returned step runs long after the parameters of
        // `setAndOk` are gone.
        return [id, text](HWND dialog) {
            SetDlgItemTextA(dialog, id, text);
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        };
    };
    // Group 100 is put back to 0 after the refusal. The edits that follow touch a price, a
    // quantity and the chosen table, so that Cancel has something of each kind to undo. The 1100
    // from Zeta proves that the other table really was applied in between.
    DialogScript edits;
    edits.WaitFor(kDialog)
        .Do("minus 5 in group 100", setAndOk(kPrice + 0, "-5"))
        .AnswerMessageBox(IDOK, kOutOfRange)
        .Do("still open", [&](HWND dialog) { EXPECT_TRUE(IsWindowVisible(dialog)); })
        .Do("back to 0", [](HWND dialog) { SetDlgItemTextA(dialog, kPrice + 0, "0"); })
        .Type(kPrice + 1, "-5")
        .Type(kQuantity + 1, "12")
        .Do("another table", [&](HWND dialog) { driver.Pick(GetDlgItem(dialog, kList), "Zeta"); })
        .Do("zeta's prices", [&](HWND dialog) { EXPECT_DOUBLE_EQ(ControlNumber(dialog, kPrice + 2), 1100); })
        .Click(IDCANCEL);
    const ExportRun run = RunDialog(document, project, result, edits);
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.result, 0);
    // A cancelled run leaves the pointer null, so there is no result to free.
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(Stored(document), before) << "prices, quantities, flags and the table came back";

    DialogScript passes;
    passes.WaitFor(kDialog).Type(kPrice + 1, "-5").Click(IDOK);
    // Fatal, because the next line reads through `result`, which is set only by a confirmed run.
    ASSERT_EQ(RunDialog(document, project, result, passes).result, 1) << "minus 5 passes in group 200";
    EXPECT_EQ(result->gruppen[1].mittelPreis, -5.0f);
    x().VernichteErgebnisdaten(document, reinterpret_cast<void**>(&result));
}

// A refused entry is told once, whatever the focus does around its message box; ending the dialog
// with Cancel or Escape throws the edits away without checking them, so nothing is told then.
TEST_F(CostEstimate, ARefusedEntryIsToldOnceAndCancellingTellsNothing)
{
    tKostenProjekt project{};
    project.projektMengen[2] = 150;
    void* document = AppliedDocument(project);
    tKostenErgebnis* result = nullptr;

    constexpr const char* kRefused = "Saisie non autorisée.";
    // `steps` adds the way out to a script that has already typed the bad price. `told` lists the
    // expected messages in order, so a message shown twice for one attempt fails the comparison.
    struct Case {
        const char* name;
        std::function<void(DialogScript&)> steps;  // after "12abc" was typed into a unit price
        int64_t result;
        std::vector<std::string> told;
    };
    // In the first case there are two attempts to get past the bad text, Tab and Return, and
    // therefore two messages. After the first box the focus has to be back in the price field;
    // after the second the dialog has to be open still. In the other cases a message would be one
    // too many.
    const Case cases[] = {
        {"Tab, then Return, then a number and OK",
         [&](DialogScript& s) {
             s.Key(VK_TAB)
                 .AnswerMessageBox(IDOK, kRefused)
                 .Do("back in the field",
                     [](HWND dialog) { EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kPrice + 4)); })
                 .Key(VK_RETURN)
                 .AnswerMessageBox(IDOK, kRefused)
                 .Do("still open", [](HWND dialog) { EXPECT_TRUE(IsWindowVisible(dialog)); })
                 .Type(kPrice + 4, "1200")
                 .Click(IDOK);
         },
         1, {kRefused, kRefused}},
        {"Escape", [](DialogScript& s) { s.Key(VK_ESCAPE); }, 0, {}},
        {"Annuler", [](DialogScript& s) { s.Click(IDCANCEL); }, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, because the first one ends with OK and changes the document
        // that all of them share.
        const Bytes before = Stored(document);
        DialogScript script;
        script.WaitFor(kDialog).Type(kQuantity + 4, "12").Type(kPrice + 4, "12abc");
        c.steps(script);
        const ExportRun run = RunDialog(document, project, result, script);
        EXPECT_TRUE(run.errors.empty()) << run.errors.front();
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.messages, c.told);
        if (c.result == 1) {
            // Not fatal, so that the remaining cases still run; the next line guards the pointer
            // itself. Freeing a null result is allowed.
            EXPECT_NE(result, nullptr);
            if (result)
                EXPECT_EQ(result->gruppen[4].mittelPreis, 1200.0f);
            x().VernichteErgebnisdaten(document, reinterpret_cast<void**>(&result));
        } else {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(Stored(document), before) << "the edits were thrown away";
        }
    }
}

TEST_F(CostEstimate, AJoinedPageTakesATabAndHidesTheCostSheet)
{
    void* document = New();  // no cost tables: the list and the price kinds are off
    tKostenProjekt project{};
    tKostenErgebnis* result = nullptr;
    // Filled inside the script's step and compared after the run.
    RECT okBefore{}, okAfter{};
    DialogScript script;
    script.WaitFor(kDialog)
        .Do("join",
            [&](HWND dialog) {
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kList)));
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kMean)));
                GetWindowRect(GetDlgItem(dialog, IDOK), &okBefore);
                // A fatal check leaves only this lambda, not the test. `okAfter` would then stay
                // all zero, and the comparison with `okBefore` would fail as well.
                ASSERT_EQ(link.Join(link.OpenDialog(kDialog), link.MakePage("Chiffrage"), true), 1);
                GetWindowRect(GetDlgItem(dialog, IDOK), &okAfter);
                const auto tabs = driver.Inspect(GetDlgItem(dialog, 1387));
                EXPECT_TRUE(tabs.visible);
                // The new page covers the cost sheet, whose controls are hidden, while OK belongs
                // to the frame around the pages and stays visible.
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kPrice + 3))) << "the page is shown";
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 1591)));
                EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDOK)));
            })
        .Click(IDOK);
    const ExportRun run = RunDialog(document, project, result, script);
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    EXPECT_EQ(run.result, 1);
    EXPECT_GT(okAfter.left, okBefore.left) << "the buttons moved right";
    EXPECT_EQ(okAfter.top, okBefore.top);
    x().VernichteErgebnisdaten(document, reinterpret_cast<void**>(&result));
}

// The defaults are written before the host hears of them; a file that does not open takes none,
// but the host is told all the same (it stores its own part of the defaults).
TEST_F(CostEstimate, DefaultsAreWrittenBeforeTheHostHearsOfThem)
{
    void* document = New();
    tKostenProjekt project{};
    tKostenErgebnis* result = nullptr;
    // Counts over everything the link has noted so far, so the number grows from run to run: 1
    // after the first, 2 after the second.
    auto standardNotices = [&] {
        return std::count_if(link.Notices().begin(), link.Notices().end(),
                             [](const hvdlg_host::LinkNotice& n) { return n.kind == "standard"; });
    };
    DialogScript script;
    // The defaults button is followed by Cancel. Writing the defaults takes effect at once and
    // does not depend on how the dialog ends.
    script.WaitFor(kDialog).Click(1064).Click(IDCANCEL);
    RunDialog(document, project, result, script);
    EXPECT_EQ(standardNotices(), 1);
    const std::string ini = win::Windows1252ToUtf8(test_support::ReadWholeFile(environment.ProgramFolder().Posix("Halvo.ini")));
    // The values are those of a new document: price kind 1 is the mean, and 24 stands for the
    // groups 300 and 400.
    EXPECT_NE(ini.find("Prix unitaire mini/maxi/moyen=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Reprise des dimensions=24"), std::string::npos) << ini;

    // With the file gone the same script runs again. The missing file is not created, yet the host
    // gets its second notice.
    std::filesystem::remove(environment.ProgramFolder().Posix("Halvo.ini"));
    RunDialog(document, project, result, script);
    EXPECT_EQ(standardNotices(), 2);
    EXPECT_FALSE(std::filesystem::exists(environment.ProgramFolder().Posix("Halvo.ini")));
}

}  // namespace
