/*
 * Tests the list entries made for folders, group files and animation files, and the reporter that
 * turns steps into percentages. The fixture makes one small bitmap with an external tool, and the
 * tests build their files in a temporary folder by joining that bitmap with text or header bytes.
 * Host callbacks append a line for each call to a shared list, so both the calls and their order
 * can be compared. The list outlives a test, which is why SetUp clears it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hvexpldb/CANIExplItem.h"
#include "hvexpldb/CDirExplItem.h"
#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CGroupExplItem.h"
#include "hvexpldb/ProgressReporter.h"
#include "mfc/AfxModuleState.h"
#include "win/AtomicFile.h"
#include "win/ByteOrder.h"
#include "win/TemporaryFolder.h"
#include "win/WinDialog.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace folderitems {
namespace {

std::vector<std::string> g_calls;
void Started(const char* text) { g_calls.push_back(std::string("start ") + text); }
void Position(int32_t percent) { g_calls.push_back(std::to_string(percent)); }
void Text(const char* text) { g_calls.push_back(std::string("text ") + text); }
void Status(const char* text) { g_calls.push_back(std::string("status ") + text); }
void Ended() { g_calls.push_back("end"); }
void Renamed(const char* path, const char* name) { g_calls.push_back(std::string(path) + " -> " + name); }

std::string ReadAll(const std::string& posix)
{
    // Binary mode keeps the bytes unchanged, since pictures are compared byte for byte.
    std::ifstream file(posix, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class FolderItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        m_host.progressStart = Started;
        m_host.progressPosition = Position;
        m_host.progressText = Text;
        m_host.statusText = Status;
        m_host.progressEnd = Ended;
        m_host.animationRenamed = Renamed;
        ExploreApp().SetHostCallbacks(&m_host);
        // A 4 x 4 bitmap file, the picture of every description below.
        const std::string picture = m_folder.Posix("picture.bmp");
        // Needs the ImageMagick convert program on the path. The BMP3 prefix asks for the version
        // 3 header.
        EXPECT_EQ(std::system(("convert -size 4x4 xc:blue BMP3:" + picture).c_str()), 0);
        m_picture = ReadAll(picture);
        // A bitmap's file header of 14 bytes and info header of 40 make 54, so a larger file also
        // holds pixels.
        ASSERT_GT(m_picture.size(), 54u);
    }
    void TearDown() override { ExploreApp().SetHostCallbacks(nullptr); }

    // The folder "Chaises" with a description file of the picture and `tail`.
    std::string Describe(const std::string& tail)
    {
        // Replaces an earlier description, so a test can call this repeatedly. The path returned
        // lacks ".dir", and callers that need the file itself add it.
        EXPECT_TRUE(win::WriteFileAtomically(m_folder.Posix("Chaises.dir"), m_picture + tail));
        return m_folder.Windows("Chaises");
    }

    // The first member, so the module state is set before the other members are made and restored
    // after they are gone.
    AFX_MAINTAIN_STATE2 m_state{AfxGetStaticModuleState()};
    CatalogHostCallbacks m_host{};
    win::TemporaryFolder m_folder;
    std::string m_picture;
};

TEST_F(FolderItems, DescriptionsNameTheFolder)
{
    struct Case {
        std::string tail;
        const char* name;
        const char* why;
    };
    // The text behind the picture loses its last byte, is limited to 256 bytes and ends at the
    // first '#'. "Sièges##" is read as "Sièges#" and gives "Sièges", while "##" is read as "#" and
    // gives an empty text, for which the folder's own name stands in.
    const Case cases[] = {
        {"", "Chaises", "no text: the folder's name"},
        {"##", "Chaises", "an empty text"},
        {"Sièges##", "Sièges", "the text before the end mark"},
        {"Bancs#bas##", "Bancs", "cut at the first '#'"},
        {std::string(300, 'a') + "##", nullptr, "only 256 bytes are read"},
        {"Tabourets", "Tabouret", "the file's last byte is never read"},
    };
    for (const Case& c : cases) {
        CDirExplItem folder(Describe(c.tail), 0);
        // A null name stands for 256 times 'a', the part of the 300 that is read.
        EXPECT_EQ(folder.GetDisplayName(), c.name ? c.name : std::string(256, 'a')) << c.why;
    }
    Describe("x");
    // Filled beforehand, to show that a successful reading overwrites the old text even when it
    // finds none.
    std::string text = "old";
    EXPECT_EQ(CDirExplItem::ReadDirDescription(m_folder.Windows("Chaises.dir"), text), 1);
    EXPECT_EQ(text, "") << "one byte behind the picture is no text";
    EXPECT_EQ(CDirExplItem::ReadDirDescription(m_folder.Windows("absent.dir"), text), 0);

    // The file begins with a bitmap's signature but has no valid headers behind it.
    ASSERT_TRUE(win::WriteFileAtomically(m_folder.Posix("Tables.dir"), "BM garbage"));
    CDirExplItem broken(m_folder.Windows("Tables"), 0);
    EXPECT_EQ(broken.GetDisplayName(), "Tables") << "an unreadable picture names the folder by its path";
    HBITMAP large = nullptr, small = nullptr;
    EXPECT_EQ(broken.GetBitmaps(&large, &small, nullptr), 0) << "and hides it";
    CDirExplItem described(Describe("Chaises##"), 0);
    ASSERT_EQ(described.GetBitmaps(&large, &small, nullptr), 1);
    EXPECT_TRUE(described.ThumbnailsMade()) << "the description's picture";

    // With 1 as the second argument the path is a drive, and its name is the path unchanged.
    CDirExplItem drive("C:\\", 1);
    EXPECT_EQ(drive.GetDisplayName(), "C:\\");
    EXPECT_EQ(drive.GetBitmaps(&large, &small, nullptr), 1);
    EXPECT_FALSE(drive.ThumbnailsMade()) << "a drive reads no description";
}

TEST_F(FolderItems, WritingADescriptionKeepsThePictureAndReplacesTheText)
{
    const std::string file = Describe("Chaises##") + ".dir";
    ASSERT_EQ(CDirExplItem::WriteDirDescription(file, "Fauteuils"), 1);
    // The writer adds the end mark "##" itself; the caller passes the bare text.
    EXPECT_EQ(ReadAll(m_folder.Posix("Chaises.dir")), m_picture + "Fauteuils##");
    // Without a text no end mark is written either, so the file shrinks back to the picture.
    ASSERT_EQ(CDirExplItem::WriteDirDescription(file, ""), 1);
    EXPECT_EQ(ReadAll(m_folder.Posix("Chaises.dir")), m_picture) << "an empty text leaves the picture alone";

    ASSERT_TRUE(win::WriteFileAtomically(m_folder.Posix("Tables.dir"), "BM garbage"));
    EXPECT_EQ(CDirExplItem::WriteDirDescription(m_folder.Windows("Tables.dir"), "Tables"), 0);
    EXPECT_EQ(ReadAll(m_folder.Posix("Tables.dir")), "BM garbage") << "a failure keeps the old file";
    EXPECT_EQ(CDirExplItem::WriteDirDescription(m_folder.Windows("absent.dir"), "x"), 0);
}

TEST_F(FolderItems, TheDesignationDialogRewritesTheDescription)
{
    win::testing::Driver driver;
    CDirExplItem folder(Describe("Chaises##"), 0);
    // Queued before OpenAlternate, which returns only after the dialog closes. By the time the
    // step runs, the dialog is the active window.
    driver.Then([&] {
        HWND dialog = GetActiveWindow();
        SetDlgItemTextA(dialog, 2005, "Fauteuils");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    folder.OpenAlternate();
    EXPECT_EQ(ReadAll(m_folder.Posix("Chaises.dir")), m_picture + "Fauteuils##");
    // The same entry shows the new name without being made again.
    EXPECT_EQ(folder.GetDisplayName(), "Fauteuils");
}

TEST_F(FolderItems, GroupAndAnimationHeadsGiveNameAndPicture)
{
    // 28 header bytes, the 536-byte block with the name and at its byte 256 the picture's offset.
    std::string group(28 + 536, '\0');
    const std::string name = "Salon complet";
    group.replace(28, name.size(), name);
    // The picture is appended right behind the head, so its offset is the head's size: 28 + 536 =
    // 564, stored at file byte 284.
    win::WriteLittleEndian32(reinterpret_cast<unsigned char*>(group.data()) + 28 + 256,
                             static_cast<uint32_t>(group.size()));
    ASSERT_TRUE(win::WriteFileAtomically(m_folder.Posix("salon.hvg"), group + m_picture));
    ASSERT_TRUE(win::WriteFileAtomically(m_folder.Posix("porte.gbl"), group + m_picture));
    // 300 bytes reach past the name and the offset field at 284 but end before the block does at
    // 564, so the head counts as missing.
    ASSERT_TRUE(win::WriteFileAtomically(m_folder.Posix("court.hvg"), group.substr(0, 300)));

    HBITMAP large = nullptr, small = nullptr;
    CGroupExplItem salon(m_folder.Windows("salon.hvg"));
    EXPECT_EQ(salon.GetDisplayName(), name);
    ASSERT_EQ(salon.GetBitmaps(&large, &small, nullptr), 1);
    EXPECT_TRUE(salon.ThumbnailsMade());
    CGroupExplItem truncated(m_folder.Windows("court.hvg"));
    EXPECT_FALSE(truncated.HasHeader());
    EXPECT_EQ(truncated.GetBitmaps(&large, &small, nullptr), 0) << "a short file is not listed";

    CANIExplItem door(m_folder.Windows("porte.gbl"));
    EXPECT_EQ(door.GetDisplayName(), name);
    EXPECT_EQ(door.GetBitmaps(&large, &small, nullptr), 1);
    EXPECT_EQ(door.RefusesRename(), 0);
    // Renaming to the present name succeeds without telling the host, so the call list stays
    // empty.
    EXPECT_EQ(door.Rename(name.c_str()), 1);
    EXPECT_TRUE(g_calls.empty()) << "the same name calls nothing";
    EXPECT_EQ(door.Rename("Porte battante"), 1);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0], m_folder.Windows("porte.gbl") + " -> Porte battante");
}

TEST_F(FolderItems, ProgressReportsEachPercentageOnce)
{
    ProgressReporter progress;
    progress.Begin(0, 10, 10);
    progress.Step(10, "x");
    progress.End(true);
    // With first and last both 10 there is no range to divide by. The step's text still reaches
    // the host, as status text rather than progress text.
    EXPECT_EQ(g_calls, std::vector<std::string>{"status x"}) << "an empty range starts and ends nothing";

    g_calls.clear();
    // From 10 to 20 each step is worth ten percent: 13 gives (13 - 10) * 100 / 10 = 30.
    progress.Begin(15004, 10, 20);
    for (int value = 10; value <= 20; ++value)
        progress.Step(value, nullptr);
    // The value 20 has already reported 100, so this step passes on only its text.
    progress.Step(20, "fin");
    progress.End(true);
    const std::vector<std::string> expected = {"start Filtres d'arborescence", "0", "10", "20", "30", "40", "50",
                                               "60", "70", "80", "90", "100", "text fin", "end"};
    EXPECT_EQ(g_calls, expected);

    g_calls.clear();
    progress.Begin(0, 0, 3);
    // The first step goes from 0 to 1, and 1 * 100 / 3 is 33 in whole numbers. End(true) then
    // reports the 100 that was not reached.
    progress.StepNext();
    progress.End(true);
    const std::vector<std::string> next = {"start ", "33", "100", "end"};
    EXPECT_EQ(g_calls, next) << "StepNext steps from the first value";
}

}  // namespace
}  // namespace folderitems
