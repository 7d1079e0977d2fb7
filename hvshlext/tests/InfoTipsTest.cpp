/*
 * Checks the text a file manager shows for the extension's files, starting with the pieces and
 * ending with the whole path. Size and date formatting come first, then the summary lines built
 * from a record filled by hand, then the cut to a tip's length. The handler tests write fixture
 * bytes to a folder, ask the shell host for the tip of that path, and compare what comes back.
 * Expected texts are UTF-8, while the limits count UTF-16 units with the terminator included.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ShellFixtures.h"
#include "ShellHostFixture.h"
#include "com/CComPtr.h"
#include "com/ComRuntime.h"
#include "hvshlext/HvShlExtClasses.h"
#include "hvshlext/HvShlExtText.h"
#include "hvshlext/InfoTips.h"
#include "shell/FileManager.h"
#include "testsupport/RunTool.h"
#include "win/testing/GlobalLocale.h"

namespace {

// A project record filled by hand: the strings are the test's own, never freed by the reader.
struct Project {
    Project()
    {
        // Clearing leaves each string pointer null, so a test sets only the strings it needs and
        // the rest count as absent.
        std::memset(&info, 0, sizeof info);
        info.size = sizeof info;
        // The order is year, month, weekday, day, then the time: weekday 1 and day 5 make this
        // Monday, 5 March 2001, 09:42:07.
        info.created = SYSTEMTIME{2001, 3, 1, 5, 9, 42, 7, 0};
    }
    void Set(char* (&group)[kHvProjectStrings], int index, const char* text) { group[index] = const_cast<char*>(text); }
    HvProjectInfo info;
};

TEST(FormatSize, ScalesBy1024AboveTheUnitAndStopsAtGigabytes)
{
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    // The unit changes only above 1024, not at it: 1024 stays in bytes, while 1025 / 1024 = 1.0009
    // prints as 1.0 KB. The largest value is about 2^64 / 2^30 = 2^34 GB.
    const Case cases[] = {
        {0, "0.0 Byte"},
        {1024, "1024.0 Byte"},
        {1025, "1.0 KB"},
        {1536ull * 1024, "1.5 MB"},
        {5ull << 30, "5.0 GB"},               // past the 32 bits of a count
        {(4ull << 30) + (512ull << 20), "4.5 GB"},
        {2ull << 40, "2048.0 GB"},            // no unit past GB
        {UINT64_MAX, "17179869184.0 GB"},
    };
    for (const Case& c : cases) {
        char text[32];
        // Filling the buffer first makes a missing terminator show up as trailing x letters in the
        // comparison.
        std::memset(text, 'x', sizeof text);
        HvShlExtFormatSize(c.bytes, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.bytes;
    }
}

TEST(FormatSize, KeepsThePointInACommaLocaleAndNeverPassesTheBuffer)
{
    // This locale writes a decimal comma, so a formatter that followed the global locale would
    // give "1,5 KB".
    win::testing::GlobalLocale french("fr_FR.UTF-8");
    char text[16];
    HvShlExtFormatSize(1536, text, sizeof text);
    EXPECT_STREQ(text, "1.5 KB");

    // The array has six bytes but the call is told five: four characters and the terminator fit,
    // and the sixth byte is a guard that must stay as it was.
    char small[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    HvShlExtFormatSize(1536, small, 5);
    EXPECT_STREQ(small, "1.5 ");
    EXPECT_EQ(small[5], 'x');
    HvShlExtFormatSize(1536, nullptr, 5);  // nothing to write into
}

TEST(FormatDate, NamesOutsideTheirRangesAreEmpty)
{
    EXPECT_EQ(HvShlExtFormatDate(SYSTEMTIME{2001, 3, 1, 5, 9, 42, 7, 0}), "Lundi, 5. Mars 2001, 09:42:07");
    EXPECT_EQ(HvShlExtFormatDate(SYSTEMTIME{1999, 12, 6, 31, 23, 5, 0, 0}), "Samedi, 31. D\u00E9cembre 1999, 23:05:00");
    // Month 13 and weekday 7 have no name, yet the commas and spaces around them stay.
    EXPECT_EQ(HvShlExtFormatDate(SYSTEMTIME{2001, 13, 7, 5, 9, 42, 7, 0}), ", 5.  2001, 09:42:07");
    // Weekday 0 is a valid Sunday, whereas month 0 has no name because months count from 1.
    EXPECT_EQ(HvShlExtFormatDate(SYSTEMTIME{2001, 0, 0, 5, 0, 0, 0, 0}), "Dimanche, 5.  2001, 00:00:00");
}

TEST(ProjectSummary, LinesInOrderWithTitlesBeforeNames)
{
    Project p;
    p.Set(p.info.project, 0, "Maison Dupont");
    // Index 1 is the title. It goes before a person's name, as with the architect below, but the
    // project's own title gives no line.
    p.Set(p.info.project, 1, "Titre jamais montr\u00E9");
    p.Set(p.info.project, 2, "12 rue des Lilas");
    p.Set(p.info.project, 4, "");  // empty: no line
    p.Set(p.info.project, 8, "Remarque du projet");
    p.Set(p.info.architect, 0, "Martin");
    p.Set(p.info.architect, 1, "Dr.");
    p.Set(p.info.architect, 5, "Agence Martin");
    p.Set(p.info.client, 0, "Dupont");
    p.Set(p.info.client, 3, "Lyon");
    EXPECT_EQ(hvshlext::ProjectSummary(p.info, 1536 * 1024),
              "Type : projet Halvo\n"
              "Projet: Maison Dupont\n"
              "Erstellt: Lundi, 5. Mars 2001, 09:42:07\n"
              "12 rue des Lilas\n"
              "Remarque du projet\n"
              "Ma\u00EEtre d'oeuvre: Dr. Martin\n"
              "Agence Martin\n"
              "Ma\u00EEtre d'ouvrage: Dupont\n"
              "Lyon\n"
              "Taille: 1.5 MB");
}

// A group's name at index 0 decides for the whole group: without it the address, title and remark
// set here are dropped too, and only the type and size lines remain.
TEST(ProjectSummary, WithoutNamesNeitherProjectNorCreationNorPersonLines)
{
    Project p;
    p.Set(p.info.project, 2, "12 rue des Lilas");
    p.Set(p.info.architect, 1, "Dr.");
    p.Set(p.info.architect, 8, "seulement une remarque");
    EXPECT_EQ(hvshlext::ProjectSummary(p.info, 1024), "Type : projet Halvo\nTaille: 1024.0 Byte");
}

TEST(TipText, CutsAtTheLimitWithoutSplittingASurrogatePair)
{
    const std::string clef = "\U0001D11E";  // two UTF-16 units
    struct Case {
        std::string text;
        size_t limit;
        size_t units;
    };
    // The limit includes the terminator, so 128 leaves 127 units. With 125 letters the pair fills
    // units 126 and 127; with 126 letters only half of it would fit, so the text ends at 126.
    const Case cases[] = {
        {std::string(127, 'a'), 128, 127},
        {std::string(200, 'a'), 128, 127},
        {std::string(126, 'a') + clef, 128, 126},  // the pair would end at unit 128: it goes whole
        {std::string(125, 'a') + clef, 128, 127},  // it fits
        {std::string(2000, 'a'), 1024, 1023},
    };
    for (const Case& c : cases) {
        const std::u16string wide = hvshlext::TipText(c.text, c.limit);
        EXPECT_EQ(wide.size(), c.units) << c.text.size() << " bytes at " << c.limit;
        ASSERT_FALSE(wide.empty());
        // A last unit in this range would be the first half of a pair whose second half was cut
        // off.
        EXPECT_FALSE(wide.back() >= 0xD800 && wide.back() <= 0xDBFF);
    }
}

}  // namespace

namespace {

class InfoTipHandlers : public shell_fixtures::ShellHostFixture {
protected:
    // A wrong result is recorded without stopping the test, and the tip is returned either way, so
    // callers that expect a failure can ignore it.
    std::string TipOf(const std::string& windowsPath, HRESULT expected = S_OK)
    {
        std::string tip;
        EXPECT_EQ(host->Tip(windowsPath, tip), expected) << windowsPath << "\n" << report.str();
        return tip;
    }
};

TEST_F(InfoTipHandlers, EachFamilyShowsItsText)
{
    shell_fixtures::ObjectContent chair;
    // The file holds the single Windows-1252 byte E0, and the tip must come back with the same
    // letter in UTF-8.
    chair.name = "Chaise \xE0 bascule";
    shell_fixtures::ObjectContent nameless;
    shell_fixtures::ProjectContent scene;
    scene.scene = true;
    scene.text = "Salon\r\nvue du jardin";
    shell_fixtures::ProjectContent silentScene;
    silentScene.scene = true;
    // Copied from the scene that has a text, so the missing preview is the only difference that
    // can make the tip fail.
    shell_fixtures::ProjectContent noPreview = scene;
    noPreview.preview = false;

    EXPECT_EQ(TipOf(Write("chair.hvo", shell_fixtures::ObjectFile(chair))), "Chaise \u00E0 bascule");
    EXPECT_EQ(TipOf(Write("nameless.lmo", shell_fixtures::ObjectFile(nameless))), "") << "an empty tip, not a failure";
    EXPECT_EQ(TipOf(Write("salon.wds", shell_fixtures::ProjectFile(scene))), "Salon\r\nvue du jardin");
    // A scene without text is a failure, unlike the nameless object above, which succeeds with an
    // empty tip.
    TipOf(Write("silent.wds", shell_fixtures::ProjectFile(silentScene)), E_FAIL);
    TipOf(Write("nopreview.wds", shell_fixtures::ProjectFile(noPreview)), E_FAIL);
    EXPECT_EQ(TipOf(Write("Cuisine.dir", shell_fixtures::DirFile(shell_fixtures::BmpPicture(8, 16, 16), "Cuisine"))),
              "Cuisine");
    TipOf(files.Windows("missing.hvo"), E_FAIL);
    TipOf(Write("damaged.hvp", "Halvo - Projekt"), E_FAIL);
}

// Objects as the suite's tool makes them from a person's command line, read back as the file
// manager shows them.
TEST_F(InfoTipHandlers, AnAccentedNameGivenToMkhvoShowsAsTyped)
{
    const std::string object = files.Posix("chaise.hvo");
    // Error output is joined to the normal output so that the assertion below can show why the
    // tool failed.
    const test_support::CommandRun made = test_support::RunCommand(
        std::string(SUITE_MKHVO) + " box " + test_support::ShellQuoted(object) + " --name 'Chaise \u00E9t\u00E9' 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_EQ(TipOf(files.Windows("chaise.hvo")), "Chaise \u00E9t\u00E9");
}

TEST_F(InfoTipHandlers, ProjectSummaryEndsWithTheFilesSizeAndIsCutAt1024Units)
{
    shell_fixtures::ProjectContent house;
    house.projectData = true;
    // The strings lie in one flat array: the project's group starts at 0 and the architect's at 9,
    // so 9 is the architect's name and 10 the title.
    house.strings[0] = "Maison Dupont";
    house.strings[9] = "Martin";
    house.strings[10] = "Dr.";
    house.created = SYSTEMTIME{2001, 3, 1, 5, 9, 42, 7, 0};
    const std::string bytes = shell_fixtures::ProjectFile(house);
    // The expected size is worked out from the bytes written, so the test holds when the fixture's
    // layout changes the file's length.
    char size[32];
    HvShlExtFormatSize(bytes.size(), size, sizeof size);
    EXPECT_EQ(TipOf(Write("house.hvp", bytes)),
              "Type : projet Halvo\nProjet: Maison Dupont\nErstellt: Lundi, 5. Mars 2001, 09:42:07\n"
              "Ma\u00EEtre d'oeuvre: Dr. Martin\nTaille: " +
                  std::string(size));

    shell_fixtures::ProjectContent wordy = house;
    for (std::string& text : wordy.strings)
        text = std::string(120, 'w');
    const std::string tip = TipOf(Write("wordy.hvp", shell_fixtures::ProjectFile(wordy)));
    // size() counts UTF-8 bytes, which equals the units here only because the cut falls before the
    // first accented letter of the summary.
    EXPECT_EQ(tip.size(), 1023u) << "1023 units and the terminator";
    EXPECT_EQ(tip.substr(0, 20), "Type : projet Halvo\n");
}

TEST_F(InfoTipHandlers, NullPointersAndUnboundHandlers)
{
    shell_fixtures::ObjectContent chair;
    chair.name = "Chaise";
    const std::string path = Write("chair.hvo", shell_fixtures::ObjectFile(chair));
    {
        CComPtr<IQueryInfo> info;
        ASSERT_EQ(shell::BindHandler(path, shell::HandlerService::InfoTip, IID_IQueryInfo,
                                     reinterpret_cast<void**>(&info)),
                  S_OK);
        // Starts non-zero so that the zero checked below must have been written by the call.
        DWORD flags = 0xFFFF;
        EXPECT_EQ(info->GetInfoFlags(nullptr), E_INVALIDARG);
        EXPECT_EQ(info->GetInfoFlags(&flags), S_OK);
        EXPECT_EQ(flags, 0u);
        EXPECT_EQ(info->GetInfoTip(0, nullptr), E_INVALIDARG);

        // Created straight from its class, without BindHandler, so it has been given no file and
        // must refuse to make a tip.
        CComPtr<IQueryInfo> unbound;
        ASSERT_EQ(CoCreateInstance(CLSID_HvpNameTip, nullptr, CLSCTX_INPROC_SERVER, IID_IQueryInfo,
                                   reinterpret_cast<void**>(&unbound)),
                  S_OK);
        LPWSTR tip = reinterpret_cast<LPWSTR>(&flags);
        EXPECT_EQ(unbound->GetInfoTip(0, &tip), E_INVALIDARG);
    }
}

}  // namespace
