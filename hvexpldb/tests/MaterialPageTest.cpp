/*
 * Tests the material property page at three levels: the conversion between page values and a
 * record, the outline of the exponent curve, and the complete sheet run against a substitute host.
 * The host's callbacks check a few arguments and note their calls in one global. ShowProperties
 * blocks until the sheet closes, so the sheet test queues its actions with the driver first. Those
 * actions run while the sheet is open and must end by closing it, and the saved files are examined
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMatExplItem.h"
#include "hvexpldb/CMatSettingsPage.h"
#include "hvexpldb/CWndCurve.h"
#include "hvexpldb/HvExplDBResources.h"
#include "mfc/AfxModuleState.h"
#include "win/AtomicFile.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/WinProfile.h"
#include "win/testing/Driver.h"

namespace materialpage {
namespace {

// The callbacks are plain functions without a context pointer, so they share this global. A test
// that counts calls must reset it first.
struct Heard {
    int shown = 0, replaced = 0, removed = 0, scenes = 0;
    std::vector<std::string> rendered;
} g_heard;
// Only calls with an object are counted, while the mode and the view vector are checked on every
// call.
void Shown(void* object, const float*, HWND, const RECT*, int32_t mode, void* view)
{
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(static_cast<const float*>(view)[8], -7.0f) << "the default view vector";
    if (object)
        ++g_heard.shown;
}
void Replaced(void* object, const float*)
{
    if (object)
        ++g_heard.replaced;
}
void Removed() { ++g_heard.removed; }
void* Scene()
{
    ++g_heard.scenes;
    return nullptr;
}
// Notes the path and reports success without writing a picture, so the test can see which file a
// save asked for.
int32_t Render(const char* path, void*)
{
    g_heard.rendered.push_back(path);
    return 1;
}

std::string Value(const std::string& section, const char* key, const std::string& file)
{
    char text[256];
    GetPrivateProfileStringA(section.c_str(), key, "<none>", text, sizeof text, file.c_str());
    return text;
}

TEST(MaterialPage, PageValuesMakeTheRecord)
{
    struct Case {
        bool transparent;
        int transparency;
        float alpha;
    };
    // Alpha is 1 - transparency/100, so 40 % gives 0.6. At 100 % it stops at 0.01, because an
    // alpha of 0 means opaque. With the check box off, the percentage is ignored and alpha becomes
    // 0.
    for (const Case& c : {Case{true, 100, 0.01f}, Case{true, 40, 0.6f}, Case{false, 40, 0.0f}}) {
        MaterialPageValues values;
        values.transparent = c.transparent;
        values.transparency = c.transparency;
        values.ambient = 30;
        values.exponent = 16;
        values.refraction = 1.2;
        values.checks = kMaterialDoubleSided | kMaterialTestTexture;
        MaterialRecord record;
        // Starting from a value that no case expects proves that ApplyTo sets alpha in every case,
        // the opaque one included.
        record.alpha = 0.5f;
        values.ApplyTo(record);
        EXPECT_FLOAT_EQ(record.alpha, c.alpha) << c.transparency;
        EXPECT_FLOAT_EQ(record.kambient, 0.3f);
        EXPECT_FLOAT_EQ(record.k1, -1.0f / 64);
        // 11 is the refraction code of 1.2, held above the ten check-box bits. The test-texture
        // bit stays in the record here; it is dropped when the material is saved or dragged.
        EXPECT_EQ(record.flags, (MaterialRecord::kTag << 16) | (11u << 10) | kMaterialDoubleSided | kMaterialTestTexture);
    }
    MaterialRecord record;
    record.alpha = 0.6f;
    // 0.456 is 45.6 %, which the page shows rounded as 46.
    record.kspiegel = 0.456f;
    record.flags = (MaterialRecord::kTag << 16) | (63u << 10);
    const MaterialPageValues shown = MaterialPageValues::Of(record);
    EXPECT_TRUE(shown.transparent);
    EXPECT_EQ(shown.transparency, 40);
    EXPECT_EQ(shown.reflection, 46);
    EXPECT_DOUBLE_EQ(shown.refraction, 6.4);
}

TEST(MaterialPage, TheCurveFallsFromItsMiddle)
{
    const RECT client{0, 0, 101, 51};
    const std::vector<POINT> outline = CWndCurve::Outline(client, 40);
    // With 23 points, index 11 is the exact middle and has eleven points on each side.
    ASSERT_EQ(outline.size(), 23u);
    EXPECT_EQ(outline.front().x, 0);
    EXPECT_EQ(outline.back().x, 101);
    EXPECT_EQ(outline[11].x, 51) << "the top of the curve in the middle";
    EXPECT_EQ(outline[11].y, 25) << "1 at half height";
    EXPECT_EQ(outline[1].y, 50) << "0 at the bottom";
}

TEST(MaterialPage, EditingColoursTransparencyAndSavingAsNew)
{
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    win::testing::Driver driver;
    win::TemporaryFolder folder;
    std::filesystem::create_directories(HVEXPLDB_TEST_PICTURES);
    // Clears whatever an earlier run in the same process has counted.
    g_heard = {};
    CatalogHostCallbacks host{};
    host.showObjectPreview = Shown;
    host.replacePreviewObject = Replaced;
    host.removePreview = Removed;
    host.previewScene = Scene;
    host.savePreviewPicture = Render;
    ExploreApp().SetHostCallbacks(&host);
    ExploreApp().SetRuntimeFlags(kRuntimeEditMaterials);
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("cuivre.ini"),
                                         "[Material]\nName=Cuivre\n[Cuivre]\nkdiffus=0.6\nkambient=0.3\nkspiegel=0.5\n"
                                         "alpha=0\nOe=30\nRGBDiffus=0.8,0.45,0.2\nRGBSpiegel=1,1,1\n"));
    // ImageMagick's convert must be installed. The BMP3: prefix sets the format, which the .mat
    // ending would not.
    ASSERT_EQ(std::system(("convert -size 8x8 xc:orange BMP3:" + folder.Posix("cuivre.mat")).c_str()), 0);
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("Neu0000.ini"), "[Material]\n"));
    CMatExplItem item(folder.Windows("cuivre.mat"));

    // Queued now and run inside ShowProperties below. The captured locals are all still alive
    // then, because ShowProperties returns before this test does.
    driver.Then([&] {
        HWND sheet = GetActiveWindow();
        // The page is a child window of the sheet, so it is reached as the parent of one of its
        // own controls.
        HWND page = GetParent(driver.FindControl(sheet, IDC_MATERIAL_NAME));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(g_heard.shown, 1) << "the host previews the sphere";
        EXPECT_EQ(driver.Inspect(GetDlgItem(page, IDC_MATERIAL_AMBIENT)).text, "30.0");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_MATERIAL_SAVE_NEW)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_MATERIAL_TRANSPARENCY))) << "opaque";
        // A new diffuse colour through the colour dialog.
        driver.AnswerColorDialog(RGB(0, 128, 255));
        // The answer to the colour dialog has to be queued before this click, since SendMessage
        // does not return until the modal dialog has closed.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_MATERIAL_DIFFUSE_BUTTON, BN_CLICKED), 0);
        EXPECT_NEAR(item.GetMaterial().diffuse[2], 1.0f, 1e-6);
        EXPECT_NEAR(item.GetMaterial().diffuse[1], 128 / 255.0f, 1e-6);
        // Transparent at 100 %.
        CheckDlgButton(page, IDC_MATERIAL_TRANSPARENT, BST_CHECKED);
        // CheckDlgButton changes the mark without notifying the page, so the click is sent
        // separately.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_MATERIAL_TRANSPARENT, BN_CLICKED), 0);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_MATERIAL_TRANSPARENCY)));
        // Setting the text of an edit control sends EN_CHANGE to its parent, so the record follows
        // without leaving the field.
        SetDlgItemTextA(page, IDC_MATERIAL_TRANSPARENCY, "100");
        SetDlgItemTextA(page, IDC_MATERIAL_REFRACTION, "1.2");
        EXPECT_FLOAT_EQ(item.GetMaterial().alpha, 0.01f);
        EXPECT_GT(g_heard.replaced, 0) << "changes refresh the preview";
        SetDlgItemTextA(page, IDC_MATERIAL_NAME, "Cuivre bleu");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_MATERIAL_SAVE_NEW)));
        EXPECT_TRUE(win::SavePng(driver.Capture(sheet), std::string(HVEXPLDB_TEST_PICTURES) + "/material-page.png"));
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_MATERIAL_SAVE_NEW, BN_CLICKED), 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_MATERIAL_SAVE_NEW)));
        // Posted and not sent, so the sheet closes only after this step has returned.
        PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    });
    // The sheet is left with Cancel, yet the new material stays: Save as new writes at the click
    // and not when the sheet closes.
    EXPECT_EQ(item.ShowProperties(0, 0), 0);
    ASSERT_GE(g_heard.rendered.size(), 1u);
    EXPECT_EQ(g_heard.rendered[0], folder.Windows("Neu0001.mat")) << "Neu0000.ini takes the first number";
    // After the save the item stands for the new file and no longer for cuivre.mat.
    EXPECT_EQ(item.Path(), folder.Windows("Neu0001.mat"));
    const std::string ini = folder.Windows("Neu0001.ini");
    EXPECT_EQ(Value("Material", "Name", ini), "Cuivre bleu");
    EXPECT_EQ(Value("Cuivre bleu", "alpha", ini), "0.01");
    // The untagged flags of the old file gave ideal reflection (white highlight at 50 %).
    EXPECT_EQ(Value("Cuivre bleu", "Bits", ini),
              std::to_string((MaterialRecord::kTag << 16) | (11u << 10) | kMaterialIdealReflection));
    EXPECT_EQ(Value("Cuivre", "kdiffus", folder.Windows("cuivre.ini")), "0.6") << "the old material stays";
    EXPECT_EQ(g_heard.removed, 1) << "the preview ends once";
    // Callbacks and runtime flags belong to the application object, so both are reset before the
    // next test.
    ExploreApp().SetHostCallbacks(nullptr);
    ExploreApp().SetRuntimeFlags(0);
}

}  // namespace
}  // namespace materialpage
