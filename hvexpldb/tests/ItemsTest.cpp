/*
 * Checks how directory entries become list items and what those items then show: kind, name,
 * pictures, columns and drag behaviour. The list factories are offered each entry and at most one
 * of them may make an item, depending on attributes, extension, runtime flags and, for viewer
 * files, the host's consent. The host is played by plain functions in m_callbacks, which the
 * fixture registers before each test and removes afterwards. Pictures come from the host, from the
 * file itself or from a shared set that is counted by its users.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ReportList.h"
#include "hvexpldb/C3DSExplItem.h"
#include "hvexpldb/CDirExplItem.h"
#include "hvexpldb/CExplSearchItem.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMatExplItem.h"
#include "hvexpldb/CQ3DExplItem.h"
#include "hvexpldb/CTextureExplItem.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CListCtrl.h"
#include "win/AtomicFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinBitmap.h"
#include "win/WinCommonControls.h"
#include "win/WinDC.h"
#include "win/WinShapes.h"
#include "win/WinGdiObjects.h"
#include "win/WinPath.h"

namespace {

// The host's answer to a 3D viewer file, and how often it was asked.
int g_viewerConsent = 0;
int g_viewerAsked = 0;
int32_t AcceptViewer(const char*)
{
    ++g_viewerAsked;
    return g_viewerConsent;
}

// The structure starts zeroed and at most one byte less than the buffer is copied, so the name is
// always terminated.
WIN32_FIND_DATAA Entry(const char* name, DWORD attributes)
{
    WIN32_FIND_DATAA entry{};
    entry.dwFileAttributes = attributes;
    std::strncpy(entry.cFileName, name, sizeof entry.cFileName - 1);
    return entry;
}

class Items : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_callbacks.acceptViewerFile = AcceptViewer;
        // The application keeps the pointer and does not copy the structure: tests add further
        // callbacks to m_callbacks after this call and expect them to work. It must therefore be
        // withdrawn before the fixture is destroyed.
        ExploreApp().SetHostCallbacks(&m_callbacks);
    }
    void TearDown() override
    {
        ExploreApp().SetHostCallbacks(nullptr);
        ExploreApp().SetRuntimeFlags(0);
    }
    AFX_MAINTAIN_STATE2 m_state{AfxGetStaticModuleState()};
    CatalogHostCallbacks m_callbacks{};
};

TEST_F(Items, FactoriesTakeEachEntryByAttributesExtensionAndFlags)
{
    constexpr DWORD kDir = FILE_ATTRIBUTE_DIRECTORY, kFile = FILE_ATTRIBUTE_NORMAL;
    struct Case {
        const char* name;
        DWORD attributes;
        uint32_t flags;
        int consent;
        int kind;  // the item's kind, -1 for no item
        const char* label;
    };
    // Attributes come before the extension: the directory dossier.hvo is a folder, not an object.
    // Extensions are compared without regard to case, and the label drops them. Hidden and system
    // folders are listed, but "." and ".." are not.
    const Case cases[] = {
        {".", kDir, 0, 0, -1, nullptr},
        {"..", kDir, 0, 0, -1, nullptr},
        {"Chaises", kDir | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 0, 0, kItemFolder, "Chaises"},
        {"salon.hvo", kFile, 0, 0, kItemObject, "salon"},
        {"salon.HVO", kFile, 0, 0, kItemObject, "salon"},
        {"salon.Hvo", kFile, 0, 0, kItemObject, "salon"},
        {"vieux.lmo", kFile, 0, 0, kItemObject, "vieux"},
        {"groupe.hvg", kFile, 0, 0, kItemFileObject, "groupe"},
        {"groupe.lmg", kFile, 0, 0, kItemFileObject, "groupe"},
        {"boite.3ds", kFile, 0, 0, -1, nullptr},
        {"boite.3ds", kFile, kRuntime3DStudio, 0, kItemFileObject, "boite"},
        {"porte.gbl", kFile, 0, 0, -1, nullptr},
        {"porte.gbl", kFile, kRuntimeAnimations, 0, kItemFileObject, "porte"},
        {"scene.q3d", kFile, 0, 1, -1, nullptr},
        {"scene.q3d", kFile, kRuntimeViewerFiles, 0, -1, nullptr},  // the host refuses
        {"scene.q3d", kFile, kRuntimeViewerFiles, 1, kItemViewerFile, "scene"},
        {"bois.bmp", kFile, 0, 0, kItemTexture, "bois"},
        {"bois.jpg", kFile, 0, 0, kItemTexture, "bois"},  // the rendering library reads it
        {"anime.gif", kFile, 0, 0, -1, nullptr},  // never a texture
        {"notes.txt", kFile, 0, 0, -1, nullptr},
        {"cuivre.mat", kFile, 0, 0, kItemMaterial, "cuivre"},
        {"autre.mdb", kFile, 0, 0, -1, nullptr},  // not a registered database
        {"dossier.hvo", kDir, 0, 0, kItemFolder, "dossier"},
    };
    for (const Case& c : cases) {
        ExploreApp().SetRuntimeFlags(c.flags);
        g_viewerConsent = c.consent;
        // Made anew for every row, after the flags and the consent are set, so that nothing
        // carries over from the row before.
        ExplFactories factories = MakeListFactories();
        const WIN32_FIND_DATAA entry = Entry(c.name, c.attributes);
        // MakeItem hands over a new item or null, and the caller has to delete it.
        std::vector<std::unique_ptr<CExplItem>> made;
        for (auto& factory : factories)
            if (CExplItem* item = factory->MakeItem("C:\\Catalogue\\", entry))
                made.emplace_back(item);
        const std::string what = std::string(c.name) + " flags " + std::to_string(c.flags);
        if (c.kind < 0) {
            EXPECT_TRUE(made.empty()) << what;
            continue;
        }
        // Two items here would put the same file into the list twice.
        ASSERT_EQ(made.size(), 1u) << what << ": one factory at most";
        EXPECT_EQ(made[0]->GetKind(), c.kind) << what;
        EXPECT_EQ(made[0]->Path(), std::string("C:\\Catalogue\\") + c.name) << what;
        // The name of a viewer file comes from the host's description and not from its path, so
        // the label is left out here; the next test covers it.
        if (c.kind != kItemViewerFile)
            EXPECT_EQ(made[0]->GetDisplayName(), c.label) << what;
    }
}

// The host's description of its viewer files: a name and a red picture of 10 x 10, or none.
bool g_describes = false;
int32_t DescribeViewer(const char*, char* name, HBITMAP* picture, void*)
{
    if (!g_describes)
        return 0;
    std::strcpy(name, "Cuisine 3D");
    // 10 x 10 pixels of 32 bits with red in the third byte. CreateBitmap copies them, so the
    // vector may go at the end of the function.
    std::vector<uint32_t> red(100, 0xFF0000);
    *picture = CreateBitmap(10, 10, 1, 32, red.data());
    return 1;
}

TEST_F(Items, ViewerFilesTakeTheHostsNameAndPictureOrAQuestionMark)
{
    // Set only for this test, so in the others the host has no description to give.
    m_callbacks.describeViewerFile = DescribeViewer;
    for (const bool describes : {true, false}) {
        g_describes = describes;
        CQ3DExplItem item("C:\\Scenes\\cuisine.q3d");
        HBITMAP large = nullptr, small = nullptr;
        BOOL masked = FALSE;
        ASSERT_EQ(item.GetBitmaps(&large, &small, &masked), 1) << "listed either way";
        EXPECT_TRUE(masked);
        // Without a description the item is still listed, but under a question mark and not under
        // its file name.
        EXPECT_EQ(item.GetDisplayName(), describes ? "Cuisine 3D" : "?");
        BITMAP info{};
        ASSERT_TRUE(GetObjectA(large, sizeof info, &info));
        // The host's picture is only 10 pixels wide, so it has to be scaled to the sizes of the
        // list: 64 for the large and 24 for the small picture.
        EXPECT_EQ(info.bmWidth, 64);
        ASSERT_TRUE(GetObjectA(small, sizeof info, &info));
        EXPECT_EQ(info.bmWidth, 24);
        // The host's red picture, or the viewer files' own (not red in its middle).
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, large);
        // The centre of the 64-pixel picture, well away from any edge left by scaling or masking.
        const COLORREF middle = GetPixel(dc, 32, 32);
        // The bitmap is taken out of the device context before that is deleted, since a bitmap
        // should not stay selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        // Compares two truths: red is required when the host describes the file and ruled out when
        // it does not.
        EXPECT_EQ(middle == RGB(255, 0, 0), describes);
    }
    m_callbacks.describeViewerFile = nullptr;
}

// A folder such as a drive root already ends in a backslash and must not get a second one.
TEST_F(Items, FullPathAddsOneBackslash)
{
    EXPECT_EQ(CExplSearchItem::FullPath("C:\\A", "b.hvo"), "C:\\A\\b.hvo");
    EXPECT_EQ(CExplSearchItem::FullPath("C:\\", "b.hvo"), "C:\\b.hvo");
}

// Column 0 is the text given on insertion. FillColumns writes the rest up to the count of 5:
// columns 1 to 3 get the unknown mark and column 4 the path, which stays empty for an item without
// one.
TEST_F(Items, DefaultColumnsAreUnknownThenThePath)
{
    hvexpldbtest::ReportList report;
    ASSERT_TRUE(report.created);
    CListCtrl& list = report.list;
    struct Case {
        const char* path;
        const char* fileColumn;
    };
    for (const Case& c : {Case{"", ""}, Case{"C:\\Cat\\bois.bmp", "C:\\Cat\\bois.bmp"}}) {
        CTextureExplItem item(c.path);
        const int row = list.InsertItem(list.GetItemCount(), "x");
        item.FillColumns(list, row, 5);
        for (int column = 1; column <= 3; ++column)
            EXPECT_EQ(std::string(list.GetItemText(row, column)), kUnknownColumn) << c.path << " column " << column;
        EXPECT_EQ(std::string(list.GetItemText(row, 4)), c.fileColumn);
    }
}

TEST_F(Items, PicturesFallBackOrLeaveTheItemOut)
{
    win::TemporaryFolder folder;
    const std::string windows = win::ToWindowsPath(folder.PosixPath());
    HBITMAP large = nullptr, small = nullptr;
    BOOL masked = TRUE;

    // A material without its parameter file is no material: no pictures, not listed.
    CMatExplItem material(windows + "\\cuivre.mat");
    EXPECT_EQ(material.GetBitmaps(&large, &small, &masked), 0);

    // A broken texture file still lists, with the plain document pictures.
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("casse.bmp"), "BM not a bitmap"));
    CTextureExplItem broken(windows + "\\casse.bmp");
    ASSERT_EQ(broken.GetBitmaps(&large, &small, &masked), 1);
    EXPECT_TRUE(large && small);
    // Tells the caller that these pictures were not made for this item, unlike the thumbnails
    // below.
    EXPECT_FALSE(broken.ThumbnailsMade());

    // A readable texture has thumbnails of its own, which the list frees once it holds them.
    ASSERT_EQ(system(("convert -size 40x30 xc:red BMP3:" + folder.Posix("rouge.bmp")).c_str()), 0);
    CTextureExplItem red(windows + "\\rouge.bmp");
    ASSERT_EQ(red.GetBitmaps(&large, &small, &masked), 1);
    EXPECT_TRUE(red.ThumbnailsMade());
    BITMAP info{};
    ASSERT_TRUE(GetObjectA(large, sizeof info, &info));
    // The source is 40 x 30, yet the thumbnails have the fixed list sizes.
    EXPECT_EQ(info.bmWidth, 64);
    ASSERT_TRUE(GetObjectA(small, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 24);
    red.FreeThumbnails();
    // Freeing also clears the handles, so the item does not keep pointing at deleted bitmaps.
    EXPECT_EQ(red.GetLargeBitmap(), nullptr);
    EXPECT_EQ(red.GetSmallBitmap(), nullptr);
}

TEST_F(Items, SharedPicturesLiveFromTheFirstToTheLastItem)
{
    // The count is shared by all items of the class, so this holds only if no earlier test has
    // left one alive.
    ASSERT_EQ(C3DSExplItem::Pictures().Users(), 0);
    auto first = std::make_unique<C3DSExplItem>("C:\\a.3ds");
    auto second = std::make_unique<C3DSExplItem>("C:\\b.3ds");
    EXPECT_EQ(C3DSExplItem::Pictures().Users(), 2);
    HBITMAP large = nullptr, small = nullptr;
    BOOL masked = FALSE;
    // The pictures belong to the kind of item and not to the file, so they are there although
    // a.3ds does not exist.
    ASSERT_EQ(first->GetBitmaps(&large, &small, &masked), 1);
    EXPECT_TRUE(masked);
    first.reset();
    second.reset();
    // Both items are gone, which brings the count from 2 to 0.
    EXPECT_EQ(C3DSExplItem::Pictures().Large(), nullptr) << "freed with the last";
    C3DSExplItem again("C:\\c.3ds");
    EXPECT_NE(C3DSExplItem::Pictures().Large(), nullptr) << "loaded again";
}

// BeginDrag answers 1 to stop the drag and 0 to let the list go on with it. An empty path and a
// refusal by the host both stop it.
TEST_F(Items, FileDragsNeedAPathAndTheHostsConsent)
{
    struct Record {
        // A static member converts to the plain function pointer the callback needs. It agrees
        // only to paths that contain "oui".
        static int32_t Take(const char* path) { return path && std::strstr(path, "oui") ? 1 : 0; }
    };
    m_callbacks.listDragStart = Record::Take;
    EXPECT_EQ(C3DSExplItem("").BeginDrag(nullptr, 0), 1);
    EXPECT_EQ(C3DSExplItem("C:\\non.3ds").BeginDrag(nullptr, 0), 1);
    EXPECT_EQ(C3DSExplItem("C:\\oui.3ds").BeginDrag(nullptr, 0), 0);
    // The host would refuse this path, so the 0 shows that its answer does not count for folders.
    EXPECT_EQ(CDirExplItem("C:\\non", 0).BeginDrag(nullptr, 0), 0) << "folders keep the default";
    EXPECT_EQ(CDirExplItem("C:\\non", 0).SortsFirst(), 1);
}

}  // namespace
