// The program settings over the test's copy of the engine and its settings file.
#include <filesystem>
#include <vector>

#include "TegulonFixture.h"
#include "mfc/AfxHelp.h"
#include "tegulon/Forms.h"
#include "tegulon/Program.h"
#include "tegulon/ZudedorBinding.h"
#include "tegulon/forms/DefaultSettings.h"
#include "tegulon/resource.h"
#include "tools/TileCatalogue.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinCommonControls.h"
#include "win/WinInput.h"
#include "win/WinPath.h"
#include "win/WinProfile.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"

namespace tegulon::testing {
namespace {

// Drives the settings form and the tile properties form with queued input and reads the outcome
// back from the settings file, the engine and the program's state. Steps, message answers and
// common dialog answers share one queue, so they are given in the order in which they will come
// up, and before the call that runs the form. Input given in one step is checked in the next. The
// settings tests start the program with a known joint, while the tile properties tests open their
// form without starting it.
class SettingsFormTest : public TegulonTest {
protected:
    void SetUp() override
    {
        TegulonTest::SetUp();
        ASSERT_TRUE(Start());
        float width = 0.5f;
        // Value 4 sets the default joint width and JointWidth reads it back through 3; the colour
        // likewise goes in through 6 and comes out through 5.
        Zudedor().ExchangeNumValue(4, &width);
        int32_t colour = static_cast<int32_t>(RGB(1, 2, 3));
        Zudedor().ExchangeLongValue(6, &colour);
        // The lambda captures nothing, so it can serve as a plain function; the list it fills
        // reaches it through the second argument.
        mfc::SetHelpObserver([](const mfc::HelpRequest& request, void* seen) {
            static_cast<std::vector<DWORD_PTR>*>(seen)->push_back(request.data);
        }, &help);
    }
    void TearDown() override
    {
        // The observer holds a pointer to this fixture's list, so it has to go before the fixture
        // does.
        mfc::SetHelpObserver(nullptr, nullptr);
        TegulonTest::TearDown();
    }

    HWND Form() const { return driver.FindTopLevel(nullptr, "Réglages programme"); }
    HWND Control(int id) const { return driver.FindControl(Form(), id); }
    std::string Setting(const char* section, const char* key) const
    {
        char value[300] = "";
        GetPrivateProfileStringA(section, key, "<none>", value, sizeof value, Program().sIniFile.c_str());
        return value;
    }
    float JointWidth() const
    {
        // Starts at -1, which is no valid width, so a call that writes nothing cannot pass for a
        // joint of 0.
        float width = -1;
        Zudedor().ExchangeNumValue(3, &width);
        return width;
    }
    // The page's left edge in the form's client area.
    int PageLeft(int page) const
    {
        RECT rect{};
        GetWindowRect(form->Page(page), &rect);
        POINT corner{rect.left, rect.top};
        ScreenToClient(Form(), &corner);
        return corner.x;
    }

    std::vector<DWORD_PTR> help;
    // Set by the test that builds the form itself; PageLeft needs it, so it cannot be used in
    // tests that go through RunDefaultSettings.
    DefaultSettings* form = nullptr;
};

TEST_F(SettingsFormTest, TabsShowTheirPagesAndIgnoringChangesIsKept)
{
    // Built here and not through RunDefaultSettings, so that the steps can ask for its pages and
    // the current page.
    DefaultSettings settings;
    form = &settings;
    driver.Then([&] {
        ASSERT_NE(Form(), nullptr);
        EXPECT_EQ(settings.CurrentPage(), 0);
        EXPECT_EQ(PageLeft(0), 14);
        // The page that is not shown sits far to the left of the form. It is also disabled, which
        // keeps keyboard input away from its fields.
        EXPECT_LT(PageLeft(1), -1000);
        EXPECT_FALSE(IsWindowEnabled(settings.Page(1)));
        const win::testing::ControlState database = driver.Inspect(Control(IDC_DS_DBNAME));
        EXPECT_EQ(database.text, WindowsFolder("Fliesen.mdb"));
        EXPECT_FALSE(database.enabled);
        EXPECT_EQ(driver.Inspect(Control(IDC_DS_TMP)).text, WindowsFolder("temp"));
        win::SavePng(driver.Capture(Form()), test_support::OutputPath("tegulon-defaultsettings-paths.png"));
        driver.Click(Control(IDC_DS_HELP));
        // Ctrl+Tab takes the next tab, and after the last the first again.
        driver.PressKey(VK_TAB, win::testing::kControl);
    });
    // Input given in a step is taken when the step has returned: the checks follow in the next.
    driver.Then([&] {
        EXPECT_EQ(settings.CurrentPage(), 1);
        EXPECT_EQ(PageLeft(1), 14);
        EXPECT_TRUE(IsWindowEnabled(settings.Page(1)));
        EXPECT_LT(PageLeft(0), -1000);
        EXPECT_EQ(driver.Inspect(Control(IDC_DS_BREITE)).text, "0.5");
        EXPECT_EQ(driver.Inspect(Control(IDC_DS_NOTIFY_ADAPT)).check, BST_CHECKED);
        EXPECT_FALSE(driver.Inspect(Control(IDC_DS_SHOWTILE)).visible) << "in the hidden frame";
        win::SavePng(driver.Capture(Form()), test_support::OutputPath("tegulon-defaultsettings-joint.png"));
        driver.Click(Control(IDC_DS_HELP));
        driver.PressKey(VK_TAB, win::testing::kControl);
    });
    driver.Then([&] {
        EXPECT_EQ(settings.CurrentPage(), 0);
        // The notify choices are on the second page, so the form has to go back there before the
        // next step clicks one.
        driver.PressKey(VK_TAB, win::testing::kControl);
    });
    driver.Then([&] {
        driver.Click(Control(IDC_DS_NOTIFY_IGNORE));
        driver.Click(Control(IDOK));
    });
    settings.DoModal();
    EXPECT_TRUE(driver.ScriptDone());
    // One help request for each page on which the button was clicked: 10000 for page 0 and 10001
    // for page 1.
    EXPECT_EQ(help, (std::vector<DWORD_PTR>{10000, 10001}));
    EXPECT_EQ(Program().lNotifyFlag, kNotifyIgnore);
    EXPECT_EQ(Setting("Letzte Einstellungen", "NotifyFlag"), "0");
    EXPECT_FLOAT_EQ(JointWidth(), 0.5f);
    EXPECT_EQ(Setting("Settings", "TexturDir"), "<none>") << "the paths were not touched";
}

TEST_F(SettingsFormTest, ChosenFoldersGoToTheSettingsFileAndTheJointToTheEngine)
{
    const std::string textures = Folder("textures");
    std::filesystem::create_directories(textures);
    driver.Then([&] { driver.Click(Control(IDC_DS_BROWSE_TEX)); });
    driver.AnswerFolderDialog(textures);
    driver.Then([&] {
        EXPECT_EQ(driver.Inspect(Control(IDC_DS_TEXTUREN)).text, win::ToWindowsPath(textures));
        // A click on the second tab.
        RECT tab{};
        // The rectangle comes in the tab control's own client coordinates, the same ones the click
        // below takes; index 1 is the second tab.
        SendMessageA(Control(IDC_DS_TABS), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
        driver.Click(Control(IDC_DS_TABS), POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
    });
    driver.Then([&] { driver.Click(Control(IDC_DS_COLOUR)); });
    driver.AnswerColorDialog(RGB(0, 128, 0));
    driver.Then([&] {
        // A decimal comma is accepted: "0,8" has to reach the engine as 0.8.
        SetWindowTextA(Control(IDC_DS_BREITE), "0,8");
        driver.Click(Control(IDOK));
    });
    RunDefaultSettings(nullptr);
    EXPECT_TRUE(driver.ScriptDone());
    // The folder dialog came first and the colour dialog second, so the title checked next is that
    // of index 1.
    ASSERT_EQ(driver.CommonDialogs().size(), 2u);
    EXPECT_EQ(driver.CommonDialogs()[1].title, "Couleur de la jointure");
    EXPECT_EQ(Setting("Settings", "TexturDir"), win::ToWindowsPath(textures));
    EXPECT_EQ(Setting("Settings", "TmpTexturDir"), WindowsFolder("temp"));
    EXPECT_EQ(Setting("Settings", "Database"), WindowsFolder("Fliesen.mdb")) << "the database stays";
    EXPECT_FLOAT_EQ(JointWidth(), 0.8f);
    int32_t colour = 0;
    Zudedor().ExchangeLongValue(5, &colour);
    EXPECT_EQ(colour, static_cast<int32_t>(RGB(0, 128, 0)));
    // OK writes the flag even when nobody changed it; "2" is the adapting choice that the form
    // starts with.
    EXPECT_EQ(Setting("Letzte Einstellungen", "NotifyFlag"), "2");

    // The engine reads its folders again when it next starts.
    main.reset();
    // Window, engine and program state all go before the new start, so the folder read below can
    // only have come from the settings file.
    UnloadZudedor();
    ResetProgram();
    ASSERT_TRUE(Start());
    char buffer[kEngineBufferSize] = {};
    ASSERT_GT(Zudedor().ExchangeStrValue(7, buffer), 0);
    EXPECT_EQ(std::string(buffer), win::ToWindowsPath(textures));
}

// Each refusal keeps the form with everything typed and puts the focus back on the width.
TEST_F(SettingsFormTest, AJointWidthOutOfRangeIsRefusedAndTheFormKeepsEverything)
{
    // The engine keeps a default joint only below 100 cm: 100 itself would be dropped.
    for (const char* bad : {"100", "120", "-0.1", "douze"}) {
        SCOPED_TRACE(bad);
        // A path is typed on the first page before changing to the second, to show that a refusal
        // on one page also keeps what was typed on the other.
        driver.Then([&] {
            SetWindowTextA(Control(IDC_DS_TEXTUREN), "C:\\ailleurs");
            driver.PressKey(VK_TAB, win::testing::kControl);
        });
        driver.Then([&] {
            driver.Click(Control(IDC_DS_NOTIFY_IGNORE));
            SetWindowTextA(Control(IDC_DS_BREITE), bad);
            driver.Click(Control(IDOK));
        });
        // Two kinds of refusal: "100", "120" and "-0.1" are numbers outside the range from 0 to
        // below 100, while "douze" is no number at all. The std::string makes the comparison go by
        // text and not by pointer.
        driver.AnswerMessageBox(IDOK, std::string(bad) != "douze"
                                          ? "La largeur du joint doit être d'au moins 0 cm et de moins de 100 cm."
                                          : "Une valeur saisie n'a pas pu être convertie en expression numérique. "
                                            "Veuillez vérifier la saisie.");
        driver.Then([&] {
            ASSERT_NE(Form(), nullptr) << "the form stays open";
            // Back on the refused field (the number field hands its focus to its edit).
            const HWND field = Control(IDC_DS_BREITE), focus = GetFocus();
            EXPECT_TRUE(focus == field || IsChild(field, focus)) << "focus on " << GetDlgCtrlID(focus);
            EXPECT_EQ(driver.Inspect(Control(IDC_DS_BREITE)).text, bad);
            EXPECT_EQ(driver.Inspect(Control(IDC_DS_NOTIFY_IGNORE)).check, BST_CHECKED);
            EXPECT_EQ(driver.Inspect(Control(IDC_DS_TEXTUREN)).text, "C:\\ailleurs");
            // The refused form is still open, so it needs Cancel to end, and RunDefaultSettings
            // returns only then.
            driver.Click(Control(IDCANCEL));
        });
        RunDefaultSettings(nullptr);
        EXPECT_TRUE(driver.ScriptDone());
        // Neither the refused OK nor the Cancel stored anything: width, flag and file are as
        // before, so each value in the loop starts from the same state.
        EXPECT_FLOAT_EQ(JointWidth(), 0.5f);
        EXPECT_EQ(Program().lNotifyFlag, kNotifyAdapt);
        EXPECT_EQ(Setting("Letzte Einstellungen", "NotifyFlag"), "<none>");
        EXPECT_EQ(Setting("Settings", "TexturDir"), "<none>");
    }
}

// Return in a page's field acts on the form's default button, as in the form's own fields: the
// page's first push button ("Couleur...") is not the default.
TEST_F(SettingsFormTest, ReturnInAPageFieldActsAsOk)
{
    for (const bool colourFirst : {false, true}) {
        SCOPED_TRACE(colourFirst ? "after the colour button had the focus" : "straight into the field");
        driver.Then([&] { driver.PressKey(VK_TAB, win::testing::kControl); });
        // In a Windows dialog a push button that gets the focus can become the default one. The
        // second pass gives "Couleur..." the focus first, to show that Return does not press it
        // afterwards.
        if (colourFirst) {
            driver.Then([&] { driver.Click(Control(IDC_DS_COLOUR)); });
            driver.CancelCommonDialog();
        }
        driver.Then([&] {
            SetWindowTextA(Control(IDC_DS_BREITE), "0,7");
            // The click puts the focus into the field, where the Return that follows has to
            // arrive.
            driver.Click(Control(IDC_DS_BREITE));
            driver.PressKey(VK_RETURN);
        });
        RunDefaultSettings(nullptr);
        EXPECT_TRUE(driver.ScriptDone());
        EXPECT_EQ(Form(), nullptr);
        // The one dialog of the second pass is from the click on the button; a Return that pressed
        // the button would add another.
        EXPECT_EQ(driver.CommonDialogs().size(), colourFirst ? 1u : 0u) << "no colour dialog from Return";
        EXPECT_FLOAT_EQ(JointWidth(), 0.7f) << "the form closed as OK";
    }
}

// The properties of a tile article, joined from the catalogue's seven tables.
class TilePropertiesTest : public TegulonTest {
protected:
    HWND Form() const { return driver.FindTopLevel(nullptr, "Caractère de calepinage"); }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> texts;
        // Counts on the label ids being consecutive in the resource header, from name to material.
        // The expected lists follow that order, so an id put in between would shift them.
        for (int id = IDC_FP_NAME; id <= IDC_FP_MATERIAL; ++id)
            texts.push_back(driver.Inspect(driver.FindControl(Form(), id)).text);
        return texts;
    }
    // Shows the article and closes the form; the labels it showed.
    std::vector<std::string> Show(int32_t id, const char* capture = nullptr)
    {
        std::vector<std::string> shown;
        // Runs while the form is open, as the labels can be read only then. If the form never
        // comes up, `shown` stays empty and the ScriptDone check fails.
        driver.Then([&] {
            ASSERT_NE(Form(), nullptr);
            shown = Labels();
            if (capture)
                win::SavePng(driver.Capture(Form()), test_support::OutputPath(capture));
            driver.Click(driver.FindControl(Form(), IDOK));
        });
        ShowFliesenProp(nullptr, id);
        EXPECT_TRUE(driver.ScriptDone());
        return shown;
    }
    static constexpr const char* kReadError = "Erreur lors de la lecture de la base de données des dalles.";
};

TEST_F(TilePropertiesTest, ShowsTheJoinedRowOfTheArticle)
{
    daotest::TileCatalogueRows rows;
    rows.hersteller = {{1, "Kerama"}, {2, "Sol"}};
    rows.serien = {{11, 1, "Mare"}, {21, 2, "Terra"}};
    rows.typen = {{3, "Wandfliese"}};
    rows.strukturen = {{4, "glatt"}};
    rows.glanzMatt = {{5, "matt"}};
    rows.materialien = {{6, "Steingut"}};
    // After the 14 come the keys of type 3, material 6, structure 4 and surface 5. Each table uses
    // a different id, so a join that mixed up two of them would find no row. The price is kept in
    // ten-thousandths: 125000 shows as 12.5.
    rows.tiles = {{501, 11, "Wandfliese-weiss", RecordWithTexture("weiss"), 125000, "W-17", 14, 3, 6, 4, 5},
                  {502, 21, "Bordüre-blau", RecordWithTexture("blau"), 80000, "B-2", 7, 3, 6, 4, 5}};
    std::string error;
    ASSERT_TRUE(daotest::WriteTileCatalogue(Folder("Fliesen.mdb"), rows, error)) << error;
    EXPECT_EQ(Show(501, "tegulon-fliesenprop.png"),
              (std::vector<std::string>{"Wandfliese-weiss", "Mare", "Kerama", "12.5", "W-17", "14", "glatt", "Wandfliese",
                                        "matt", "Steingut"}));
    // Index 2 is the maker, reached by two joins: article 502 belongs to series 21, and series 21
    // to maker 2, "Sol".
    EXPECT_EQ(Show(502)[2], "Sol");
    EXPECT_TRUE(driver.MessageBoxes().empty());

    // An article the catalogue does not hold.
    driver.AnswerMessageBox(IDOK, kReadError);
    // The answer to the message is queued ahead of the step that reads the labels, so the error
    // comes up first. The form still opens, with all ten labels at "?".
    EXPECT_EQ(Show(999), std::vector<std::string>(10, "?"));
}

TEST_F(TilePropertiesTest, WithoutACatalogueTheLabelsStayUnknown)
{
    struct Case {
        const char* what;
        std::string settings;
    };
    const Case cases[] = {
        {"no catalogue configured", "[Settings]\nTmpTexturDir=" + WindowsFolder("temp") + "\\\n"},
        {"a catalogue that is not there", DefaultEngineSettings()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine is unloaded before its settings file is rewritten, so that it takes up the
        // new settings when it is next used.
        UnloadZudedor();
        WriteEngineSettings(c.settings);
        driver.AnswerMessageBox(IDOK, kReadError);
        EXPECT_EQ(Show(501), std::vector<std::string>(10, "?"));
    }
    // One message for each of the two cases, and none besides.
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
}

}  // namespace
}  // namespace tegulon::testing
