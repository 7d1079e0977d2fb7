/*
 * Opens the property sheets of catalogue entries, objects, textures and materials, and checks what
 * the user and the host program get to see. The fixture loads a small catalogue, registers two
 * host callbacks and points the temporary folder at one of its own. A scripted Driver acts while a
 * modal sheet is open, so its steps are queued before the call that opens the sheet. Previews
 * travel through an exchange file: the catalogue or the host writes it, the other side reads it,
 * and it has to be gone afterwards. The callbacks are plain functions and leave what they saw in
 * g_heard.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "SqliteTool.h"
#include "TextureFixtures.h"
#include "com/CComPtr.h"
#include "dao/ICatObjectReader.h"
#include "hvexpldb/CDBManager.h"
#include "hvexpldb/CDBPropertyPage.h"
#include "hvexpldb/CExplSheet.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMdbExplItem.h"
#include "hvexpldb/HvExplDBResources.h"
#include "hvexpldb/MaterialRecord.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CWnd.h"
#include "win/AtomicFile.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinBitmap.h"
#include "win/WinCommonControls.h"
#include "win/WinDialog.h"
#include "win/WinPropertySheet.h"
#include "win/WinPaint.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace databaseitems {
namespace {

using hvexpldbtest::SheetTabs;
using hvexpldbtest::TextureTest;

// The material of the catalogue below, as its record's bytes in hexadecimal.
MaterialRecord RedMaterial()
{
    MaterialRecord red;
    red.diffuse[0] = 1;
    red.specular[0] = red.specular[1] = red.specular[2] = 0.5f;
    red.kambient = 0.3f;
    red.kdiffus = 0.6f;
    red.kspiegel = 0.2f;
    red.SetExponent(20);
    // The tag occupies the upper 16 bits of flags and leaves the lower half zero.
    red.flags = MaterialRecord::kTag << 16;
    return red;
}

std::string Hex(const MaterialRecord& record)
{
    uint8_t bytes[MaterialRecord::kSize];
    record.Write(bytes);
    std::string hex;
    // Two digits and the terminator that snprintf writes.
    char pair[3];
    for (uint8_t byte : bytes) {
        // Capital digits, because the text is later compared with SQLite's hex(), which writes
        // capitals.
        std::snprintf(pair, sizeof pair, "%02X", byte);
        hex += pair;
    }
    return hex;
}

std::string Catalogues()
{
    // Object 5 has notes and object 6 has none, which decides the tabs of their sheets. Material
    // 50 carries a full record, 51 one of only 40 bytes. Both lie in folder 31, below folder 30.
    // trash.mdb is the write database that stored materials go to.
    return R"(
database moebel.mdb id=7
folder MAT 30 0 DE=Materiaux
folder MAT 31 30 DE=Bois
object 5 DE=Stuhl notes="Chaise en chêne massif"
object 6 DE=Tisch
texture 40 DE=Eiche size=4x4 colour=150,100,50
material 50 folder=31 DE=Rot record=hex:)" +
           Hex(RedMaterial()) + R"(
material 51 folder=31 DE=Kurz record=size:40
write trash.mdb id=99
)";
}

// What the host saw of the previews and picture requests.
struct Heard {
    std::vector<std::string> pictureRequests;
    int objectPreviews = 0;
    bool exchangeFileRead = false;
    int32_t width = 0, height = 0;
    uint8_t colour[3] = {};
} g_heard;

std::string g_exchangeFile;  // the Windows path the catalogue should use

void ObjectPreview(void* object, const float*, HWND, const RECT*, int32_t, void*)
{
    if (!object)
        return;
    // Counted before the file is tried, so a preview without a texture file, as for a material,
    // counts too. A call without an object does not.
    ++g_heard.objectPreviews;
    // The host reads the texture while it takes the object; the file is there now.
    lmtextyp* texture = nullptr;
    // Loading can fail simply because no exchange file belongs to this preview; g_heard then keeps
    // exchangeFileRead false.
    if (lmLoadTex(g_exchangeFile.c_str(), 1, &texture, &g_heard.width, &g_heard.height, nullptr) && texture) {
        g_heard.exchangeFileRead = true;
        // The middle of the picture; the texture in the catalogue has one colour throughout, so
        // the place does not matter.
        GetTexCol(texture, 0, 0.5f, 0.5f, g_heard.colour);
        lmDelTex(&texture);
    }
}

// The host renders the material's picture into the file it is given.
int32_t SavePicture(const char* path, void*)
{
    g_heard.pictureRequests.push_back(path);
    lmtextyp* picture = hvexpldbtest::PatternTexture(8, 8);
    // The result is kept until the picture is released, and tells the catalogue whether the file
    // was written.
    const int32_t saved = lmSaveTex(picture, 1, 1, path);
    lmDelTex(&picture);
    return saved;
}

std::string Caption(HWND window)
{
    // Starts empty, so a window without text gives an empty string.
    char text[128] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

class DatabaseItems : public TextureTest {
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        // A global outlives the single test, so what an earlier test left behind has to be
        // cleared.
        g_heard = Heard{};
        m_host.showObjectPreview = ObjectPreview;
        m_host.savePreviewPicture = SavePicture;
        ExploreApp().SetHostCallbacks(&m_host);
        // TEMP names a folder that does not exist and TMP one that does, so the exchange file can
        // only turn up if TMP is used.
        m_environment.Set("TEMP", m_exchange.Posix("absent").c_str());
        m_environment.Set("TMP", m_exchange.PosixPath().c_str());
        g_exchangeFile = win::ToWindowsPath(m_exchange.PosixPath()) + "\\~DBItemPreview.tmp";
        std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
        // Callbacks and environment are in place before the manager loads. The expected count is
        // 1, since trash.mdb is the write database and is not counted.
        MakeCatalogues(Catalogues());
        ASSERT_EQ(LoadTheManager(), 1);
        m_furniture = TheDBManager().FindDatabase(7);
        ASSERT_NE(m_furniture, nullptr);
    }
    void TearDown() override
    {
        // Taken back first, because m_host is a member and ends with the fixture while the
        // application object lives on.
        ExploreApp().SetHostCallbacks(nullptr);
        TextureTest::TearDown();
    }
    void Save(HWND window, const char* name)
    {
        EXPECT_TRUE(win::SavePng(m_driver.Capture(window), std::string(HVEXPLDB_TEST_PICTURES) + "/" + name));
    }
    bool ExchangeFileExists() const { return std::filesystem::exists(m_exchange.Posix("~DBItemPreview.tmp")); }

    // Switches to this module's MFC state and restores the former one on destruction. As the first
    // member here it is set before the others and goes after them.
    AFX_MAINTAIN_STATE2 m_state{AfxGetStaticModuleState()};
    win::testing::Driver m_driver;
    win::TemporaryFolder m_exchange;
    win::testing::ScopedEnvironment m_environment;
    CatalogHostCallbacks m_host{};
    ICatDatabase* m_furniture = nullptr;
};

TEST_F(DatabaseItems, ObjectsShowPreviewTheirDescriptionAndTheDatabasesPages)
{
    struct Case {
        LONG id;
        std::vector<std::string> tabs;
        const char* description;  // of the information page, null without one
    };
    // Only an entry with a description gets the information page; object 6 therefore has one tab
    // fewer.
    const Case cases[] = {
        {5, {"Aperçu", "Informations", "Base de données"}, "Chaise en chêne massif"},
        {6, {"Aperçu", "Base de données"}, nullptr},
    };
    for (const Case& c : cases) {
        CMdbExplItem entry(m_furniture, 7, 0, c.id, 3, kEntryHasPicture);
        entry.SetName("Objet " + std::to_string(c.id));
        // Queued here and run while ShowDatabaseProperties sits in its modal loop, which is why
        // the open sheet is the active window.
        m_driver.Then([&] {
            HWND sheet = GetActiveWindow();
            EXPECT_EQ(Caption(sheet), entry.GetDisplayName());
            EXPECT_EQ(SheetTabs(sheet), c.tabs);
            // While the sheet is open the host reads the entry through the reader in place.
            CComPtr<ICatObjectReader> reader;
            // Attach takes over the reference that GetObjectReader returns without adding another,
            // so the pointer releases it once.
            reader.Attach(TheDBManager().GetObjectReader(entry.ItemId()));
            EXPECT_NE(reader.p, nullptr);
            if (c.description) {
                // Tab 1 is the information page. It is selected first, because a property page's
                // window is normally created only when it is first shown.
                SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
                HWND text = m_driver.FindControl(sheet, IDC_ITEM_INFORMATION_TEXT);
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(m_driver.Inspect(text).text, c.description);
                Save(sheet, "database-object-description.png");
            }
            SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(c.tabs.size() - 1), 0);
            Save(sheet, "database-object-engine-page.png");
            // Posted, not sent, so this step can finish before the sheet closes. IDOK makes the
            // call return 1, IDCANCEL 0.
            PostMessageA(sheet, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(entry.ShowDatabaseProperties(0), 1) << c.id;
    }
}

TEST_F(DatabaseItems, WithMaskedPicturesARowsStandInsAreKeyedOnTheirCornerColour)
{
    // The entry has read no picture of its own yet: the list shows its kind's stand-ins.
    CMdbExplItem entry(m_furniture, 7, 0, 5, 3, kEntryHasPicture);
    ASSERT_FALSE(entry.HasPictures());
    // A mask row of 64 pixels takes 8 bytes, so 64 rows need 64 * 8. The small mask needs 24 rows
    // of 4 bytes, as rows are padded to 16 bits, and fits in the same buffer. Zero bits mean
    // opaque.
    const std::vector<BYTE> zeros(64 * 8, 0);
    HBITMAP largeMask = CreateBitmap(64, 64, 1, 1, zeros.data()), smallMask = CreateBitmap(24, 24, 1, 1, zeros.data());
    HIMAGELIST large = ImageList_Create(64, 64, ILC_COLOR32 | ILC_MASK, 1, 1);
    HIMAGELIST small = ImageList_Create(24, 24, ILC_COLOR32 | ILC_MASK, 1, 1);
    HBITMAP blankLarge = CreateBitmap(64, 64, 1, 32, nullptr), blankSmall = CreateBitmap(24, 24, 1, 32, nullptr);
    // Image 0 has to exist beforehand, since PutInRowImage is expected to replace it and leave the
    // count at 1.
    ImageList_Add(large, blankLarge, largeMask);
    ImageList_Add(small, blankSmall, smallMask);
    // Transparent pixels of image 0's mask: the corner, and how many there are.
    auto transparency = [](HIMAGELIST list, int side) {
        IMAGEINFO info{};
        EXPECT_TRUE(ImageList_GetImageInfo(list, 0, &info));
        BITMAPINFO header{};
        header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        header.bmiHeader.biWidth = side;
        // A negative height asks for the top row first, so pixels[0] is the top left corner.
        header.bmiHeader.biHeight = -side;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 32;
        std::vector<uint32_t> pixels(static_cast<size_t>(side * side));
        HDC screen = GetDC(nullptr);
        GetDIBits(screen, info.hbmMask, 0, static_cast<UINT>(side), pixels.data(), &header, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        // The mask was read as 32-bit pixels, where a set bit becomes white and a clear one black.
        // The fourth byte is no colour and is left out.
        const auto count = std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; });
        return std::pair{(pixels[0] & 0xFFFFFF) != 0, static_cast<int>(count)};
    };
    // Both rounds work on the same lists: without the flag no pixel may be transparent, and with
    // it the corner must be but not the whole square.
    for (uint32_t flags : {0u, kRuntimeMaskedPictures}) {
        ExploreApp().SetRuntimeFlags(flags);
        entry.PutInRowImage(large, small, largeMask, smallMask);
        EXPECT_EQ(ImageList_GetImageCount(large), 1) << "replaced, never added";
        EXPECT_EQ(ImageList_GetImageCount(small), 1);
        for (auto [list, side] : {std::pair{large, 64}, std::pair{small, 24}}) {
            const auto [corner, count] = transparency(list, side);
            EXPECT_EQ(corner, flags != 0) << side;
            if (flags)
                EXPECT_LT(count, side * side) << "the picture itself stays";
            else
                EXPECT_EQ(count, 0) << side;
        }
    }
    // The flags belong to the shared application object and are reset for the tests that follow.
    ExploreApp().SetRuntimeFlags(0);
    ImageList_Destroy(large);
    ImageList_Destroy(small);
    // ImageList_Add copies its bitmaps, so the originals are still the test's to delete.
    DeleteObject(blankLarge);
    DeleteObject(blankSmall);
    DeleteObject(largeMask);
    DeleteObject(smallMask);
}

TEST_F(DatabaseItems, TexturesArePreviewedThroughTheExchangeFile)
{
    // Some text already lies under the exchange file's name. Reading a 4 x 4 texture later proves
    // that it was replaced and not merely found.
    ASSERT_TRUE(win::WriteFileAtomically(m_exchange.Posix("~DBItemPreview.tmp"), "left behind"));
    CMdbExplItem oak(m_furniture, 7, 0, 40, 5, kEntryHasPicture);
    oak.SetName("Eiche");
    m_driver.Then([&] {
        HWND sheet = GetActiveWindow();
        EXPECT_EQ(SheetTabs(sheet), (std::vector<std::string>{"Aperçu", "Base de données"}));
        Save(sheet, "database-texture-sheet.png");
        PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(oak.ShowDatabaseProperties(0), 0);
    EXPECT_EQ(g_heard.objectPreviews, 1);
    ASSERT_TRUE(g_heard.exchangeFileRead) << "TMP names the folder, TEMP a missing one";
    EXPECT_EQ(g_heard.width, 4);
    EXPECT_EQ(g_heard.height, 4);
    EXPECT_EQ(g_heard.colour[0], 150);
    EXPECT_EQ(g_heard.colour[1], 100);
    EXPECT_EQ(g_heard.colour[2], 50);
    EXPECT_FALSE(ExchangeFileExists()) << "the file goes once the host has the object";
}

TEST_F(DatabaseItems, MaterialsAreEditedAndStoredOnlyWhereTheHostAllowsIt)
{
    CWnd owner;
    owner.CreateEx(0, AfxRegisterWndClass(0), "liste", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0);
    CMdbExplItem red(m_furniture, 7, 0, 50, 7, kEntryHasPicture);
    red.SetName("Rot");
    ASSERT_EQ(red.OnItemCommand(-1, &owner), 1);
    // Without kRuntimeEditMaterials the menu has no entry for the properties; the same call with
    // the flag set shows one more item, at the top.
    EXPECT_EQ(m_driver.PopupMenus().back().items, (std::vector<std::string>{"Rafraîchir", "Aide"}));
    EXPECT_EQ(red.ShowDatabaseProperties(0), 0) << "no sheet without the host's leave";

    ExploreApp().SetRuntimeFlags(kRuntimeEditMaterials);
    ASSERT_EQ(red.OnItemCommand(-1, &owner), 1);
    EXPECT_EQ(m_driver.PopupMenus().back().items, (std::vector<std::string>{"Propriétés", "Rafraîchir", "Aide"}));
    owner.DestroyWindow();

    // A material is written into the folder selected in the tree.
    CTreeCtrl& view = ShowTree("MAT", 3);
    ASSERT_NE(ViewItem("Bois"), nullptr) << ViewOutline();
    // The selection decides where the material goes, so it has to be made before the sheet is
    // confirmed.
    view.SelectItem(ViewItem("Bois"));
    m_driver.Then([&] {
        HWND sheet = GetActiveWindow();
        EXPECT_EQ(Caption(sheet), "Matériaux");
        EXPECT_EQ(m_driver.Inspect(m_driver.FindControl(sheet, IDC_MATERIAL_NAME)).text, "Rot");
        Save(sheet, "database-material-sheet.png");
        PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(red.ShowDatabaseProperties(0), 1);
    EXPECT_EQ(g_heard.objectPreviews, 1) << "the sphere over the floor";
    ASSERT_EQ(g_heard.pictureRequests, std::vector<std::string>{g_exchangeFile});
    EXPECT_FALSE(ExchangeFileExists());
    // hex() gives the stored record in the form of Hex. A bitmap file's headers alone take 54
    // bytes, so more than that means there are pixels; SQLite prints the comparison as 1, behind a
    // bar.
    EXPECT_EQ(daotest::RunSqlite(PosixPath("trash.mdb"), "SELECT hex(BLOB), length(BMP) > 54 FROM tblMAT;"),
              Hex(RedMaterial()) + "|1\n")
        << "the record as read, with the host's picture";
    EXPECT_EQ(daotest::RunSqlite(PosixPath("trash.mdb"), "SELECT DE FROM tblLogNamesMAT;"), "Rot\n");

    // Without a folder for the exchange file nothing is written, and the person is told.
    m_environment.Set("TMP", m_exchange.Posix("absent").c_str());
    // TEMP was missing from the start and TMP is now too, so the host's picture has nowhere to go.
    // Both the confirmation and the answer to the message box have to be queued before the sheet
    // opens.
    m_driver.Then([&] { PostMessageA(GetActiveWindow(), WM_COMMAND, IDOK, 0); });
    m_driver.AnswerMessageBox(IDOK, "Échec lors de l'insertion d'un nouveau matériau dans la base de données.");
    red.ShowDatabaseProperties(0);
    EXPECT_EQ(m_driver.MessageBoxes().size(), 1u);
    // The one row is that of the first, successful confirmation.
    EXPECT_EQ(daotest::RunSqlite(PosixPath("trash.mdb"), "SELECT COUNT(*) FROM tblMAT;"), "1\n");

    // A stored record of another length than 64 bytes is no material: no sheet opens.
    CMdbExplItem shortRecord(m_furniture, 7, 0, 51, 7, kEntryHasPicture);
    // This step is meant to stay unused. If a sheet did open, it would report the failure and
    // close the sheet so that the run does not hang; ScriptDone being false shows that it was not
    // reached.
    m_driver.Then([&] {
        ADD_FAILURE() << "a sheet opened for a 40-byte record";
        PostMessageA(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(shortRecord.ShowDatabaseProperties(0), 0);
    EXPECT_FALSE(m_driver.ScriptDone());
}

// A page procedure that answers one message of its own and leaves the others to the page.
LRESULT AnswerOne(LPARAM value, HWND, UINT message, WPARAM, LPARAM, BOOL* handled)
{
    // Returning without touching handled leaves the message to the page, so the 0 is not the
    // answer.
    if (message != WM_APP + 1)
        return 0;
    *handled = TRUE;
    return value;
}

TEST_F(DatabaseItems, AnEnginePageAnswersThroughItsProcedure)
{
    CatPropertyPageRecord record{};
    // Borrows an existing dialog template, as a page needs one to be created from.
    record.templateId = IDD_ITEM_PREVIEW;
    record.procedure = AnswerOne;
    record.userValue = 42;
    // Bounded by the size of the title field, so a longer text would be cut and still terminated.
    std::snprintf(record.title, sizeof record.title, "%s", "Propriétés du moteur");
    CExplSheet sheet("Moteur", nullptr, 0);
    // Made with new and handed to AddOwnedPage, so the sheet owns it and the test does not delete
    // it.
    auto* page = new CDBPropertyPage(record);
    sheet.AddOwnedPage(page);
    m_driver.Then([&] {
        EXPECT_EQ(SheetTabs(sheet.GetSafeHwnd()), std::vector<std::string>{"Propriétés du moteur"});
        // The userValue of the record arrives as the procedure's first argument and comes back as
        // the answer, 42.
        EXPECT_EQ(page->SendMessage(WM_APP + 1), 42);
        EXPECT_EQ(page->SendMessage(WM_APP + 2), 0) << "the class library's answer stands";
        PostMessageA(sheet.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

}  // namespace
}  // namespace databaseitems
