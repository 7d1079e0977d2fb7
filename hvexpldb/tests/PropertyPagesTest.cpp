/*
 * Drives the property sheets of textures, objects and groups as a person would, and checks both
 * the controls and the files written. Showing a sheet blocks until it closes, so each test first
 * queues its steps with m_driver.Then; these run while the sheet is open and end by posting OK or
 * Cancel. The fixture registers host callbacks that only count calls, and works on files in a
 * temporary folder. The same file is named by Posix for the tools and writers and by Windows for
 * the classes under test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "HvRender/SampleObjects.h"
#include "TextureFixtures.h"
#include "hvexpldb/CExplSheet.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CGroupExplItem.h"
#include "hvexpldb/CInfoDlg.h"
#include "hvexpldb/CObjExplItem.h"
#include "hvexpldb/CObjSettingsPage.h"
#include "hvexpldb/COpenPage.h"
#include "hvexpldb/CRtfPage.h"
#include "hvexpldb/CTexSettingsPage.h"
#include "hvexpldb/CTextureExplItem.h"
#include "hvexpldb/ExplorerHelpers.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/AfxModuleState.h"
#include "win/AtomicFile.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinRichEdit.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace propertypages {
namespace {

// Global because removePreview is a plain function without a context argument, so the callbacks
// have nowhere else to count. SetUp clears it, which keeps the counts of one test out of the next.
struct Heard {
    int removed = 0, filePreviews = 0, objectPreviews = 0;
} g_heard;
void Removed() { ++g_heard.removed; }
// Returns no window, so the tests also cover a host that shows nothing; removePreview is still
// expected once when the sheet goes.
HWND FilePreview(const char*, HWND, int32_t, int32_t, int32_t, int32_t, int32_t, void*)
{
    ++g_heard.filePreviews;
    return nullptr;
}
void ObjectPreview(void* object, const float*, HWND, const RECT*, int32_t, void*)
{
    // Counts only calls that bring an object, so a count of 1 also proves that the texture item
    // built one.
    if (object)
        ++g_heard.objectPreviews;
}

class PropertyPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_heard = {};
        m_host.removePreview = Removed;
        m_host.showFilePreview = FilePreview;
        m_host.showObjectPreview = ObjectPreview;
        // The application is given the address of a fixture member, so TearDown has to withdraw it
        // before the fixture is destroyed. The runtime flags are global as well and are cleared
        // there for the same reason.
        ExploreApp().SetHostCallbacks(&m_host);
        std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
    }
    void TearDown() override
    {
        ExploreApp().SetHostCallbacks(nullptr);
        ExploreApp().SetRuntimeFlags(0);
    }
    // Only the writing of the picture is checked; its content is compared with nothing and is
    // there for a person to look at.
    void Save(HWND window, const char* name)
    {
        EXPECT_TRUE(win::SavePng(m_driver.Capture(window), std::string(HVEXPLDB_TEST_PICTURES) + "/" + name));
    }
    std::string Text(HWND page, int id) { return m_driver.Inspect(GetDlgItem(page, id)).text; }
    // The chair whose settings page the tests edit, written as chaise.hvo with the settings pages on.
    hvrender::ObjectFileContent Chair()
    {
        // The content is returned as well as written, so that a test can change it and write the
        // file again as another program would.
        hvrender::ObjectFileContent content = hvrender::SampleBox(0.5f, 0.5f, 0.8f);
        content.name = "Chaise";
        hvrender::SetArticleTexts(content, {"Durand", "CH-100", "120.00", "Chêne"});
        EXPECT_TRUE(hvrender::WriteObjectFile(m_folder.Posix("chaise.hvo"), content));
        ExploreApp().SetRuntimeFlags(kRuntimeSettingsPages);
        return content;
    }
    // The object file's article texts as stored (chunk 1001).
    static std::string ArticleTexts(const std::string& path)
    {
        char buffer[256];
        uint32_t length = 0;
        EXPECT_EQ(LMOReadChunk(path.c_str(), kLmChunkArticleTexts, buffer, sizeof buffer, &length), 1);
        // Built with the length, since the chunk separates its texts by zero bytes and a plain C
        // string would end at the first.
        return std::string(buffer, length);
    }

    // Declared first, so the module state is in place before the driver and the other members are
    // built and is restored after they are gone.
    AFX_MAINTAIN_STATE2 m_state{AfxGetStaticModuleState()};
    win::testing::Driver m_driver;
    CatalogHostCallbacks m_host{};
    win::TemporaryFolder m_folder;
};

// At 10 pixels per centimetre the bitmap of 512 x 256 pixels starts out 0.512 m by 0.256 m. The
// sheet is opened with 1 and shows the size fields at once; the object tests pass 0 and turn to
// the settings page themselves.
TEST_F(PropertyPages, TheTextureSizeIsStoredAsPixelsPerMetre)
{
    const std::string posix = m_folder.Posix("carrelage.bmp");
    ASSERT_EQ(std::system(("convert -size 512x256 xc:gray -units PixelsPerCentimeter -density 10 BMP3:" + posix).c_str()),
              0);
    CTextureExplItem item(m_folder.Windows("carrelage.bmp"));
    ExploreApp().SetRuntimeFlags(kRuntimeSettingsPages);
    m_driver.Then([&] {
        HWND sheet = GetActiveWindow();
        HWND page = m_driver.FindControl(sheet, IDC_TEXTURE_WIDTH) ? GetParent(m_driver.FindControl(sheet, IDC_TEXTURE_WIDTH)) : nullptr;
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Text(page, IDC_TEXTURE_PIXEL_WIDTH), "512");
        EXPECT_EQ(Text(page, IDC_TEXTURE_PIXEL_HEIGHT), "256");
        EXPECT_EQ(Text(page, IDC_TEXTURE_WIDTH), "0.5") << "0.512 m: 1000 pixels per metre, in the host's form";
        // 512 pixels over 2 m and 256 over 1 m both give 256 pixels per metre, so the two
        // directions must agree in the file.
        SetDlgItemTextA(page, IDC_TEXTURE_WIDTH, "2");
        SetDlgItemTextA(page, IDC_TEXTURE_HEIGHT, "1");
        Save(sheet, "texture-size-page.png");
        // The answer is arranged before OK is sent, because the message box blocks as soon as it
        // appears. OK is posted and not sent, so this step returns before the sheet starts to
        // close.
        m_driver.AnswerMessageBox(IDOK);
        PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(item.ShowProperties(1, 0), 1);
    ASSERT_EQ(m_driver.MessageBoxes().size(), 1u) << "the note on textures already in use";
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(hvexpldbtest::ResolutionPerCm(posix).c_str(), "%lf %lf", &x, &y), 2);
    EXPECT_NEAR(x, 2.56, 1e-9) << "256 pixels per metre";
    EXPECT_NEAR(y, 2.56, 1e-9);
    // The quotient would be over ten million pixels per metre; a width this small gives 0 instead.
    EXPECT_EQ(CTexSettingsPage::Resolution(512, 0.00005), 0) << "a width below 0.0001 m";
}

TEST_F(PropertyPages, OkWithTheSizeUnchangedLeavesTheBitmapAlone)
{
    const std::string posix = m_folder.Posix("carrelage.bmp");
    // 500 pixels at 10 per centimetre are exactly 0.5 m, so the text shown gives back the same
    // resolution. With 512 pixels the field would also say 0.5, and reading it back would give
    // 1024 pixels per metre in place of 1000.
    ASSERT_EQ(std::system(("convert -size 500x500 xc:gray -units PixelsPerCentimeter -density 10 BMP3:" + posix).c_str()), 0);
    const auto written = std::filesystem::last_write_time(posix);
    CTextureExplItem item(m_folder.Windows("carrelage.bmp"));
    ExploreApp().SetRuntimeFlags(kRuntimeSettingsPages);
    m_driver.Then([&] {
        HWND sheet = GetActiveWindow();
        HWND width = m_driver.FindControl(sheet, IDC_TEXTURE_WIDTH);
        ASSERT_NE(width, nullptr);
        // The person writes the width again as it stands: the page counts as changed.
        const std::string shown = Text(GetParent(width), IDC_TEXTURE_WIDTH);
        SetDlgItemTextA(GetParent(width), IDC_TEXTURE_WIDTH, shown.c_str());
        PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(item.ShowProperties(1, 0), 1);
    EXPECT_TRUE(m_driver.MessageBoxes().empty()) << "no note of a restart for a size that did not change";
    EXPECT_EQ(std::filesystem::last_write_time(posix), written) << "the file is not written again";
}

TEST_F(PropertyPages, AJpegTextureHasReadOnlyMetreFields)
{
    ASSERT_EQ(std::system(("convert -size 64x32 xc:orange " + m_folder.Posix("bois.jpg")).c_str()), 0);
    CExplSheet sheet("Texture", nullptr, 0);
    auto* page = new CTexSettingsPage(m_folder.Windows("bois.jpg"));
    // The page is handed to the sheet and not deleted here. The test keeps the pointer to read the
    // page's members while the sheet is open.
    sheet.AddOwnedPage(page);
    m_driver.Then([&] {
        EXPECT_FALSE(page->m_bitmapFile);
        EXPECT_EQ(page->m_pixelWidth, 64) << "read through the rendering library";
        // A JPEG can be looked at but not given a new size, so both fields must carry the
        // read-only style.
        for (int id : {IDC_TEXTURE_WIDTH, IDC_TEXTURE_HEIGHT})
            EXPECT_TRUE(GetWindowLongA(GetDlgItem(page->GetSafeHwnd(), id), GWL_STYLE) & ES_READONLY) << id;
        PostMessageA(sheet.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

// Goes through one sheet twice: a first OK is refused because of the name, a second with valid
// fields is written. The file is then read back by chunk, by placement and by a new item.
TEST_F(PropertyPages, ObjectSettingsRewriteTheTextsAndTheHeader)
{
    hvrender::ObjectFileContent content = hvrender::SampleBox(0.5f, 0.5f, 0.8f);
    content.name = "Chaise";
    // The box is 0.8 high, so its bottom lies at 0.4 - 0.8 / 2 = 0, which the height field shows
    // as 0.0.
    content.centreHeight = 0.4f;  // standing on the reference: bottom at 0 cm
    hvrender::SetArticleTexts(content, {"Durand", "CH-100", "120,00", "Chêne"});
    ASSERT_TRUE(hvrender::WriteObjectFile(m_folder.Posix("chaise.hvo"), content));
    const std::string path = m_folder.Windows("chaise.hvo");
    CObjExplItem item(path);
    ExploreApp().SetRuntimeFlags(kRuntimeSettingsPages);

    HWND sheet = nullptr;
    m_driver.Then([&] {
        sheet = GetActiveWindow();
        // A property sheet creates a page's window when the page is first shown, so the settings
        // page, index 1, has to be selected before its controls can be found.
        SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
        HWND page = GetParent(m_driver.FindControl(sheet, IDC_OBJECT_NAME));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Text(page, IDC_OBJECT_NAME), "Chaise");
        EXPECT_EQ(Text(page, IDC_OBJECT_MAKER), "Durand");
        EXPECT_EQ(Text(page, IDC_OBJECT_DESCRIPTION), "Chêne");
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_OBJECT_BY_DEFAULT), BST_CHECKED) << "bit 3 clear";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_OBJECT_HEIGHT)));
        EXPECT_EQ(Text(page, IDC_OBJECT_HEIGHT), "0.0");
        Save(sheet, "object-settings-page.png");
        // A name beyond what the header holds is refused and the sheet stays.
        SetDlgItemTextA(page, IDC_OBJECT_NAME, std::string(99, 'n').c_str());
        m_driver.AnswerMessageBox(IDOK);
        PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    });
    // Works on the sheet handle kept by the first step, since the refused OK must have left that
    // same sheet open. The message count proves that the refusal was told to the person.
    m_driver.Then([&] {
        EXPECT_EQ(m_driver.MessageBoxes().size(), 1u);
        HWND page = GetParent(m_driver.FindControl(sheet, IDC_OBJECT_NAME));
        ASSERT_NE(page, nullptr) << "the sheet is still open";
        SetDlgItemTextA(page, IDC_OBJECT_NAME, "Fauteuil");
        SetDlgItemTextA(page, IDC_OBJECT_MAKER, "");
        SetDlgItemTextA(page, IDC_OBJECT_PRICE, "");
        // The person picks the ceiling: the radio group checks it and tells the page.
        CheckRadioButton(page, IDC_OBJECT_ON_FLOOR, IDC_OBJECT_BY_DEFAULT, IDC_OBJECT_ON_CEILING);
        // CheckRadioButton only moves the mark and sends no click, so the page would not learn of
        // the choice without this message. The height field is disabled in answer to it.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_OBJECT_ON_CEILING, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_OBJECT_ON_CEILING)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_OBJECT_HEIGHT))) << "a fixed placement has no height";
        PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(item.ShowProperties(0, 0), 1);

    char buffer[256];
    uint32_t length = 0;
    ASSERT_EQ(LMOReadChunk(path.c_str(), kLmChunkArticleTexts, buffer, sizeof buffer, &length), 1);
    // The order is maker, order number, price, description, each ended by a zero byte, with one
    // more at the end. The length is 2 + 7 + 2 + 7 + 1 = 19, as ê takes two bytes. The emptied
    // maker and price are each stored as one blank.
    EXPECT_EQ(std::string(buffer, length), std::string(" \0CH-100\0 \0Chêne\0\0", 19)) << "empty texts are blanks";
    ObjectPlacement placement;
    ASSERT_TRUE(placement.Read(path));
    EXPECT_EQ(placement.name, "Fauteuil");
    EXPECT_EQ(placement.GetChoice(), ObjectPlacement::kOnCeiling);
    // The ceiling sets bits 3, 4 and 5 together; the page showed the default placement while bit 3
    // was clear.
    EXPECT_EQ(placement.flags & 0x38u, 0x38u);
    EXPECT_TRUE(CObjExplItem(path).Record().read) << "the rewritten file still reads";
    placement.name = std::string(99, 'n');
    EXPECT_FALSE(placement.Write(path)) << "a name that would run into the information block";
    // Write is refused, but the long name is still in memory. Reading again shows that the file
    // kept its old name.
    ASSERT_TRUE(placement.Read(path));
    EXPECT_EQ(placement.name, "Fauteuil");
}

// The page shows the object as its file holds it now and writes back only the fields the person
// changed: an edit of an earlier visit, or of another program meanwhile, is not undone.
TEST_F(PropertyPages, ObjectSettingsKeepEveryEditOfEachVisit)
{
    const hvrender::ObjectFileContent content = Chair();
    const std::string path = m_folder.Windows("chaise.hvo");
    // One item serves all the visits, so a page filled from what the item read when it was built
    // would show old values and fail here.
    CObjExplItem item(path);
    // One visit of the settings page: `edit` changes the fields, then OK.
    auto visit = [&](const std::function<void(HWND page)>& edit) {
        m_driver.Then([&] {
            HWND sheet = GetActiveWindow();
            SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
            HWND page = GetParent(m_driver.FindControl(sheet, IDC_OBJECT_NAME));
            ASSERT_NE(page, nullptr);
            edit(page);
            PostMessageA(sheet, WM_COMMAND, IDOK, 0);
        });
        // Blocks until the sheet closes, so `edit` and the other references captured by the queued
        // step are still alive when it runs.
        EXPECT_EQ(item.ShowProperties(0, 0), 1);
    };
    auto chunk = [&] { return ArticleTexts(path); };

    visit([&](HWND page) {
        SetDlgItemTextA(page, IDC_OBJECT_PRICE, "85.00");
        SetDlgItemTextA(page, IDC_OBJECT_NAME, "Fauteuil");
    });
    EXPECT_EQ(item.GetDisplayName(), "Fauteuil") << "the item names the object as renamed";
    visit([&](HWND page) {
        EXPECT_EQ(Text(page, IDC_OBJECT_PRICE), "85.00") << "the price as written, not as first listed";
        EXPECT_EQ(Text(page, IDC_OBJECT_NAME), "Fauteuil");
        SetDlgItemTextA(page, IDC_OBJECT_ORDER_NUMBER, "CH-200");
    });
    // 7 + 7 + 6 + 7 + 1 = 28 bytes. The price comes from the first visit and the order number from
    // the second, so the second OK kept the first edit.
    EXPECT_EQ(chunk(), std::string("Durand\0CH-200\0" "85.00\0Chêne\0\0", 28));

    // Another program changes the maker and the name while the page is open; the person changes
    // the description and the placement only.
    visit([&](HWND page) {
        // Runs after the page has filled its fields, so the page still shows Durand and Fauteuil
        // while the file says Martin and Bergère. Order number and price match the earlier edits,
        // so only maker and name can show whether the page wrote back old values.
        hvrender::ObjectFileContent changed = content;
        changed.name = "Bergère";
        hvrender::SetArticleTexts(changed, {"Martin", "CH-200", "85.00", "Chêne"});
        ASSERT_TRUE(hvrender::WriteObjectFile(m_folder.Posix("chaise.hvo"), changed));
        // Typed: a multi-line field tells of changes typed, not of text set.
        SendDlgItemMessageA(page, IDC_OBJECT_DESCRIPTION, EM_SETSEL, 0, -1);
        SendDlgItemMessageA(page, IDC_OBJECT_DESCRIPTION, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("Noyer"));
        CheckRadioButton(page, IDC_OBJECT_ON_FLOOR, IDC_OBJECT_BY_DEFAULT, IDC_OBJECT_ON_FLOOR);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_OBJECT_ON_FLOOR, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_OBJECT_ON_FLOOR)));
    });
    // Martin survives although the page showed Durand, and Noyer is the person's own edit: 7 + 7 +
    // 6 + 6 + 1 = 27 bytes.
    EXPECT_EQ(chunk(), std::string("Martin\0CH-200\0" "85.00\0Noyer\0\0", 27));
    ObjectPlacement placement;
    ASSERT_TRUE(placement.Read(path));
    EXPECT_EQ(placement.name, "Bergère");
    EXPECT_EQ(placement.GetChoice(), ObjectPlacement::kFloor);
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

// "Appliquer" comes alive with an edit and writes it at once, the sheet staying open; the price is
// the article's text as typed, whatever it says.
TEST_F(PropertyPages, ObjectSettingsApplyAnEditAndKeepThePriceAsTyped)
{
    const hvrender::ObjectFileContent content = Chair();
    const std::string path = m_folder.Windows("chaise.hvo");
    CObjExplItem item(path);
    auto chunk = [&] { return ArticleTexts(path); };

    HWND sheet = nullptr, page = nullptr;
    // Each flag starts as the opposite of what is expected, so a step that never ran makes the
    // test fail.
    bool applyBefore = true, applyAfterEdit = false, applyAfterApply = true;
    std::string applied;
    m_driver.Then([&] {
        sheet = GetActiveWindow();
        SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
        page = GetParent(m_driver.FindControl(sheet, IDC_OBJECT_NAME));
        ASSERT_NE(page, nullptr);
        HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
        applyBefore = IsWindowEnabled(apply);
        SetDlgItemTextA(page, IDC_OBJECT_PRICE, "120.009XVR");
        applyAfterEdit = IsWindowEnabled(apply);
        m_driver.Click(apply);
    });
    m_driver.Then([&] {
        // Read while the sheet is still open, which shows that the apply button wrote the file and
        // not the closing of the sheet.
        applied = chunk();
        applyAfterApply = IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW));
        // Cancel afterwards keeps what was applied.
        PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    });
    // Cancel returns 0 even though an edit was applied before; the result tells how the sheet was
    // closed, not whether the file changed.
    EXPECT_EQ(item.ShowProperties(0, 0), 0);
    EXPECT_FALSE(applyBefore) << "nothing to apply yet";
    EXPECT_TRUE(applyAfterEdit);
    // The literal is split after the zero byte because \0 followed by 12 would be read as the
    // single octal escape \012. The length is 7 + 7 + 11 + 7 + 1 = 33.
    EXPECT_EQ(applied, std::string("Durand\0CH-100\0" "120.009XVR\0Chêne\0\0", 33));
    EXPECT_FALSE(applyAfterApply) << "applied, nothing is left to apply";
    EXPECT_EQ(chunk(), applied);
}

// A file that no longer reads as an object: the page's fields are refused, and OK writes nothing.
TEST_F(PropertyPages, ObjectSettingsOfADamagedFileWriteNothing)
{
    hvrender::ObjectFileContent content = hvrender::SampleBox(0.5f, 0.5f, 0.8f);
    content.name = "Chaise";
    hvrender::SetArticleTexts(content, {"Durand", "CH-100", "120.00", "Chêne"});
    const std::string posix = m_folder.Posix("chaise.hvo");
    ASSERT_TRUE(hvrender::WriteObjectFile(posix, content));
    const std::string path = m_folder.Windows("chaise.hvo");
    CObjExplItem item(path);
    ExploreApp().SetRuntimeFlags(kRuntimeSettingsPages);
    const std::string damaged = "HVO and nothing more";
    // Compares the whole file, so a write of even part of the header or the texts would be
    // noticed.
    auto fileBytes = [&] {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path, bytes));
        return bytes;
    };

    // Damaged before the page opens: nothing to edit.
    ASSERT_TRUE(win::WriteFileAtomically(posix, damaged));
    m_driver.Then([&] {
        HWND sheet = GetActiveWindow();
        SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
        HWND page = GetParent(m_driver.FindControl(sheet, IDC_OBJECT_NAME));
        ASSERT_NE(page, nullptr);
        for (int id : {IDC_OBJECT_NAME, IDC_OBJECT_MAKER, IDC_OBJECT_ORDER_NUMBER, IDC_OBJECT_PRICE, IDC_OBJECT_DESCRIPTION,
                       IDC_OBJECT_ON_FLOOR, IDC_OBJECT_ON_CEILING, IDC_OBJECT_BY_DEFAULT, IDC_OBJECT_HEIGHT})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
        PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    });
    item.ShowProperties(0, 0);
    EXPECT_EQ(fileBytes(), damaged);

    // Damaged while the page is open: the edits are refused with the reason, the file stays.
    hvrender::WriteObjectFile(posix, content);
    m_driver.Then([&] {
        HWND sheet = GetActiveWindow();
        SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
        HWND page = GetParent(m_driver.FindControl(sheet, IDC_OBJECT_NAME));
        ASSERT_NE(page, nullptr);
        SetDlgItemTextA(page, IDC_OBJECT_PRICE, "85.00");
        SetDlgItemTextA(page, IDC_OBJECT_NAME, "Fauteuil");
        // The order matters: the fields are changed first, then the file is damaged, then OK is
        // posted. The damage can thus be noticed only when the page comes to write.
        ASSERT_TRUE(win::WriteFileAtomically(posix, damaged));
        m_driver.AnswerMessageBox(IDOK);
        PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    });
    item.ShowProperties(0, 0);
    EXPECT_EQ(fileBytes(), damaged);
    ASSERT_EQ(m_driver.MessageBoxes().size(), 1u);
    // The message has to name the file, so the person knows which object was not saved.
    EXPECT_NE(m_driver.MessageBoxes()[0].text.find("chaise.hvo"), std::string::npos) << m_driver.MessageBoxes()[0].text;
}

TEST_F(PropertyPages, DescriptionsPreferRichTextAndPreviewsEndOnce)
{
    // No such file is created: the description is looked for beside this path, under the same name
    // with the extension txt or rtf.
    const std::string item = m_folder.Windows("chaise.hvg");
    std::string info;
    int format = 0;
    EXPECT_FALSE(CRtfPage::FindInfoFile(item, info, format));
    ASSERT_TRUE(win::WriteFileAtomically(m_folder.Posix("chaise.txt"), "Texte simple"));
    ASSERT_TRUE(CRtfPage::FindInfoFile(item, info, format));
    EXPECT_EQ(format, static_cast<int>(SF_TEXT));
    ASSERT_TRUE(win::WriteFileAtomically(m_folder.Posix("chaise.rtf"), R"({\rtf1 Une \b chaise\b0  en ch\'eane.})"));
    ASSERT_TRUE(CRtfPage::FindInfoFile(item, info, format));
    EXPECT_EQ(info, m_folder.Windows("chaise.rtf")) << "the rich text wins";
    EXPECT_EQ(format, static_cast<int>(SF_RTF));
    EXPECT_FALSE(CRtfPage::FindInfoFile("a.b", info, format)) << "a path of fewer than 5 characters";

    CGroupExplItem group(item);
    {
        // The inner block destroys the sheet before the removals are counted, so a second removal
        // made by a destructor would show up as 2.
        CExplSheet sheet("Objet", nullptr, 0);
        sheet.AddOwnedPage(new COpenPage(&group, 1, 10279));
        group.AddDescriptionPage(sheet);
        ASSERT_EQ(sheet.GetPageCount(), 2);
        auto* description = static_cast<CRtfPage*>(sheet.GetPage(1));
        m_driver.Then([&] {
            EXPECT_EQ(g_heard.filePreviews, 1) << "a file item is previewed by its path";
            // The description is read by the time its page has been made active. The text streamed
            // must equal the bytes of the file, formatting codes included.
            sheet.SetActivePage(1);
            EXPECT_TRUE(description->m_loaded);
            EXPECT_EQ(description->m_streamed, R"({\rtf1 Une \b chaise\b0  en ch\'eane.})");
            Save(sheet.GetSafeHwnd(), "item-information-page.png");
            PostMessageA(sheet.GetSafeHwnd(), WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(sheet.DoModal(), IDOK);
    }
    EXPECT_EQ(g_heard.removed, 1) << "the preview is removed once";

    // A texture previews by the object it builds.
    ASSERT_EQ(std::system(("convert -size 8x8 xc:red BMP3:" + m_folder.Posix("rouge.bmp")).c_str()), 0);
    CTextureExplItem texture(m_folder.Windows("rouge.bmp"));
    m_driver.Then([&] {
        EXPECT_EQ(g_heard.objectPreviews, 1);
        Save(GetActiveWindow(), "texture-preview-page.png");
        // Cancel has to remove the preview just as OK did, which brings the total of this test to
        // 2.
        PostMessageA(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(texture.ShowProperties(0, 0), 0);
    EXPECT_EQ(g_heard.removed, 2);
}

// The window exists only while DoModal runs, so the caption is read inside the queued step. The
// picture itself is only saved for viewing.
TEST_F(PropertyPages, TheAboutBoxShowsItsPicture)
{
    CInfoDlg about;
    m_driver.Then([&] {
        HWND box = about.GetSafeHwnd();
        char caption[64] = "";
        GetWindowTextA(box, caption, sizeof caption);
        EXPECT_STREQ(caption, "À propos");
        Save(box, "about-box.png");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(about.DoModal(), IDOK);
}

}  // namespace
}  // namespace propertypages
