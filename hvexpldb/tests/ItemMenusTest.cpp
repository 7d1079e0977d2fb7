/*
 * Drives the items of the catalogue list through their commands: the popup menu, help, deletion
 * and the property sheets. The fixture gives them an owner window, a temporary folder and a test
 * driver that records menus and message boxes and answers the modal ones. Since a modal box or
 * sheet holds up the calling code, answers are queued before the command that needs them. The
 * commands' return values matter throughout: 1 means that the item dealt with the command, 0 that
 * it is left to the list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "HvRender/SampleObjects.h"
#include "hvexpldb/C3DSExplItem.h"
#include "hvexpldb/CANIExplItem.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CGroupExplItem.h"
#include "hvexpldb/CLoadedTexExplItem.h"
#include "hvexpldb/CMatExplItem.h"
#include "hvexpldb/CObjExplItem.h"
#include "hvexpldb/CTextureExplItem.h"
#include "mfc/AfxHelp.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CWnd.h"
#include "win/AtomicFile.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinDialog.h"
#include "win/WinPropertySheet.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace itemmenus {
namespace {

// Filled by the help observer, which is a plain function and so needs a global to write to. SetUp
// empties it for each test.
std::vector<DWORD_PTR> g_helps;
void HeardHelp(const mfc::HelpRequest& request, void*) { g_helps.push_back(request.data); }

// A group (or animation) file: its 28-byte header, then the 536-byte block with the name.
std::string GroupFile(const std::string& name)
{
    // 564 zero bytes in all. The name overwrites as many bytes as it has, so the length stays the
    // same, and the zeros after it end the string: "Salon" takes bytes 28 to 32.
    std::string bytes(28 + 536, '\0');
    bytes.replace(28, name.size(), name);
    return bytes;
}

class ItemMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_helps.clear();
        // The observer is global to the process, which is why TearDown takes it away again; the
        // same goes for the runtime flags.
        mfc::SetHelpObserver(HeardHelp, nullptr);
        m_owner.CreateEx(0, AfxRegisterWndClass(0), "liste", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0);
        std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
    }
    void TearDown() override
    {
        mfc::SetHelpObserver(nullptr, nullptr);
        m_owner.DestroyWindow();
        ExploreApp().SetRuntimeFlags(0);
    }
    // The texts of the menu the item shows, or none when it shows none.
    std::vector<std::string> Menu(CExplItem& item)
    {
        // Command -1 asks for the menu. The driver's record keeps growing during a test, so a new
        // menu shows only as a longer list, and the last entry would otherwise be one from an
        // earlier item.
        const size_t before = m_driver.PopupMenus().size();
        const int shown = item.OnItemCommand(-1, &m_owner);
        if (m_driver.PopupMenus().size() == before) {
            EXPECT_EQ(shown, 0) << "an item that shows no menu leaves it to the list";
            return {};
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(m_driver.PopupMenus().back().owner, m_owner.GetSafeHwnd());
        return m_driver.PopupMenus().back().items;
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        // The file is written under its POSIX path but the Windows path is returned, since that is
        // the form the items take.
        EXPECT_TRUE(win::WriteFileAtomically(m_folder.Posix(name), bytes));
        return m_folder.Windows(name);
    }
    // Runs the sheet the call opens: its tab texts, a picture of it, then Cancel.
    std::vector<std::string> OpenSheet(const std::function<int()>& open, const char* picture, std::string* caption)
    {
        std::vector<std::string> tabs;
        // Queued before open() is called, because the sheet is modal and open() does not return
        // until the sheet is closed. The references captured here are still valid then, as the
        // step runs inside that call.
        m_driver.Then([&] {
            HWND sheet = GetActiveWindow();
            char text[128] = "";
            GetWindowTextA(sheet, text, sizeof text);
            if (caption)
                *caption = text;
            tabs = hvexpldbtest::SheetTabs(sheet);
            EXPECT_TRUE(win::SavePng(m_driver.Capture(sheet), std::string(HVEXPLDB_TEST_PICTURES) + "/" + picture));
            // Posted, not sent, so that this step finishes before the sheet begins to close.
            PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(open(), 0) << "cancelled";
        return tabs;
    }

    // Declared first, so the module state is switched before the other members are built and
    // restored after they are destroyed.
    AFX_MAINTAIN_STATE2 m_state{AfxGetStaticModuleState()};
    win::testing::Driver m_driver;
    win::TemporaryFolder m_folder;
    CWnd m_owner;
};

// Each row pairs an item with its menu and with the help context its help command must produce.
// Several rows name files that are never written, such as scene.3ds and bois.bmp, so the menu must
// not depend on the file being there.
TEST_F(ItemMenus, EachKindShowsItsMenuAndAnswersItsHelp)
{
    hvrender::ObjectFileContent chair = hvrender::SampleBox(0.5f, 0.5f, 0.9f);
    chair.name = "Chaise";
    ASSERT_TRUE(hvrender::WriteObjectFile(m_folder.Posix("chaise.hvo"), chair));
    const std::string material = Write("rouge.mat", "BM");
    // The parameter file names the material in its first section, and the section of that name
    // holds the values.
    Write("rouge.ini", "[Material]\nName=Rouge\n[Rouge]\nkdiffus=0.7\nkambient=0.2\n");
    // Without this flag a material shows no menu, as the end of the test proves.
    ExploreApp().SetRuntimeFlags(kRuntimeEditMaterials);

    const std::vector<std::string> fileMenu = {"Propriétés", "Supprimer", "Rafraîchir", "", "Aide"};
    struct Case {
        std::unique_ptr<CExplItem> item;
        std::vector<std::string> menu;
        int helpCommand;
        DWORD_PTR context;
    };
    // In the first six rows the context is the command plus 65536, for example 10213 + 65536 =
    // 75749. The animation does not follow this: its command 57670 leads to 75750, so both numbers
    // are written out in every row.
    Case cases[] = {
        {std::make_unique<CObjExplItem>(m_folder.Windows("chaise.hvo")), fileMenu, 10213, 75749},
        {std::make_unique<C3DSExplItem>(m_folder.Windows("scene.3ds")), fileMenu, 10213, 75749},
        {std::make_unique<CGroupExplItem>(Write("salon.hvg", GroupFile("Salon"))), fileMenu, 10210, 75746},
        {std::make_unique<CTextureExplItem>(m_folder.Windows("bois.bmp")), fileMenu, 10211, 75747},
        {std::make_unique<CLoadedTexExplItem>(m_folder.Windows("bois.bmp"), false), fileMenu, 10211, 75747},
        {std::make_unique<CMatExplItem>(material), fileMenu, 10212, 75748},
        {std::make_unique<CANIExplItem>(Write("porte.gbl", GroupFile("Porte"))),
         {"Propriétés", "Renommer", "Supprimer", "Rafraîchir", "Aide"}, 57670, 75750},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.item->Path());
        EXPECT_EQ(Menu(*c.item), c.menu);
        // Cleared for each item, so the comparison also proves that help was asked for exactly
        // once.
        g_helps.clear();
        EXPECT_EQ(c.item->OnItemCommand(c.helpCommand, &m_owner), 1);
        EXPECT_EQ(g_helps, std::vector<DWORD_PTR>{c.context});
        EXPECT_EQ(c.item->OnItemCommand(40017, &m_owner), 0) << "refreshing is the list's";
    }

    // The eraser and materials where they may not be edited leave the menu to the list.
    CLoadedTexExplItem eraser("Texture d'effacement", true);
    EXPECT_TRUE(Menu(eraser).empty());
    // The same material file had a menu in the loop above; only the flag has changed.
    ExploreApp().SetRuntimeFlags(0);
    CMatExplItem locked(material);
    EXPECT_TRUE(Menu(locked).empty());
    // The delete command is refused as well, not just hidden from the menu, so it cannot be
    // reached by another way.
    EXPECT_EQ(locked.OnItemCommand(40016, &m_owner), 0);
}

// Answers are used up in the order they were queued. Where a text is given as well, it is the text
// the box must show. A failed deletion takes two answers, one for the question and one for the
// error message.
TEST_F(ItemMenus, DeletingAGroupOrAMaterialAsksFirst)
{
    const std::string group = Write("salon.hvg", GroupFile("Salon"));
    CGroupExplItem salon(group);
    m_driver.AnswerMessageBox(IDNO, "Souhaitez-vous vraiment supprimer le groupe\n" + group + " ?");
    EXPECT_EQ(salon.OnItemCommand(40016, &m_owner), 1);
    EXPECT_TRUE(std::filesystem::exists(m_folder.Posix("salon.hvg"))) << "No keeps the file";
    m_driver.AnswerMessageBox(IDYES);
    EXPECT_EQ(salon.OnItemCommand(40016, &m_owner), 1);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Posix("salon.hvg")));
    m_driver.AnswerMessageBox(IDYES);
    m_driver.AnswerMessageBox(IDOK, "ERREUR : le groupe ne peut pas être supprimé.\nLe fichier sélectionné est "
                                    "peut-être protégé en écriture");
    // The result is still 1, since the item dealt with the command even though nothing was
    // deleted.
    EXPECT_EQ(salon.OnItemCommand(40016, &m_owner), 1) << "a file that is gone cannot be removed";
    // One box for No, one for Yes, then a question and an error for the missing file: 1 + 1 + 2 =
    // 4.
    EXPECT_EQ(m_driver.MessageBoxes().size(), 4u);

    ExploreApp().SetRuntimeFlags(kRuntimeEditMaterials);
    const std::string material = Write("rouge.mat", "BM");
    Write("rouge.ini", "[Material]\nName=Rouge\n[Rouge]\nkdiffus=0.7\nkambient=0.2\n");
    CMatExplItem red(material);
    // The material is asked about by the name in its parameter file, whereas the group is named by
    // its path.
    m_driver.AnswerMessageBox(IDYES, "Souhaitez-vous vraiment supprimer le matériau\nRouge ?");
    EXPECT_EQ(red.OnItemCommand(40016, &m_owner), 1);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Posix("rouge.mat")));
    // A material consists of two files, and both have to go.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Posix("rouge.ini")));
    m_driver.AnswerMessageBox(IDYES);
    m_driver.AnswerMessageBox(IDOK, "Erreur : le matériau sélectionné ne peut pas être supprimé.\nLe fichier est "
                                    "peut-être protégé en écriture");
    red.DeleteMaterialFiles(&m_owner);
    // The count runs on from 4: one question for the deletion that works, then a question and an
    // error for the second try.
    EXPECT_EQ(m_driver.MessageBoxes().size(), 7u);
}

// The description page depends on a text file of the same base name. The group has salon.txt and
// gets two tabs, while the animation has none at first and shows the preview alone.
TEST_F(ItemMenus, GroupAndAnimationSheetsShowPreviewAndDescription)
{
    const std::string group = Write("salon.hvg", GroupFile("Salon"));
    Write("salon.txt", "Canapé et deux fauteuils");
    CGroupExplItem salon(group);
    std::string caption;
    EXPECT_EQ(OpenSheet([&] { return salon.ShowProperties(0, 0); }, "group-sheet.png", &caption),
              (std::vector<std::string>{"Aperçu", "Informations"}));
    EXPECT_EQ(caption, "Objet");

    const std::string animation = Write("porte.gbl", GroupFile("Porte"));
    CANIExplItem door(animation);
    EXPECT_EQ(OpenSheet([&] { return door.ShowProperties(0, 0); }, "animation-sheet.png", &caption),
              (std::vector<std::string>{"Aperçu"}));
    EXPECT_EQ(caption, "Animation");
    Write("porte.txt", "Porte battante");
    // No caption is wanted here, so null is passed and OpenSheet leaves it out.
    EXPECT_EQ(OpenSheet([&] { return door.ShowProperties(1, 1); }, "animation-description.png", nullptr),
              (std::vector<std::string>{"Informations"}))
        << "with flags, the preview only for the first page";
}

}  // namespace
}  // namespace itemmenus
