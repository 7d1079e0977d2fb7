/*
 * Checks the texts a texture item reads from the tex.ini beside its picture, and the resolution
 * stored in a bitmap file. Both tests use a fixture that holds the module state and a temporary
 * folder, so each works on files of its own. The first writes a tex.ini, builds an item and
 * compares its count and list columns; the second has ImageMagick make a bitmap and read back what
 * CDIB stored.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ReportList.h"
#include "TextureFixtures.h"
#include "hvexpldb/CDIB.h"
#include "hvexpldb/CTextureExplItem.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CListCtrl.h"
#include "mfc/CWnd.h"
#include "win/AtomicFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinText.h"

namespace textureitems {
namespace {

// Profile files hold Windows text.
bool WriteTexIni(const win::TemporaryFolder& folder, const std::string& utf8)
{
    return win::WriteFileAtomically(folder.Posix("tex.ini"), win::Utf8ToWindows1252(utf8));
}

class TextureItems : public ::testing::Test {
protected:
    AFX_MAINTAIN_STATE2 m_state{AfxGetStaticModuleState()};
    win::TemporaryFolder m_folder;
};

TEST_F(TextureItems, ArticleTextsComeFromTexIniInTheirOrder)
{
    hvexpldbtest::ReportList report;
    ASSERT_TRUE(report.created);
    CListCtrl& list = report.list;

    struct Case {
        const char* ini;  // null: no tex.ini
        int count;
        std::array<const char*, 3> columns;
        const char* why;
    };
    const Case cases[] = {
        {nullptr, 0, {"Inconnu", "Inconnu", "Inconnu"}, "no tex.ini"},
        {"[bois]\nFabricant=Durand\nRéf. article=B-12\nPrix=\nInformation=chêne\n", 3,
         {"Durand", "B-12", "Inconnu"}, "an empty price is not found"},
        // Only the price is found: the first of the four texts, the maker's "Inconnu", is shown.
        {"[bois]\nPrix=12,50\n", 1, {"Inconnu", "Inconnu", "Inconnu"}, "only a price"},
        {"[autre]\nFabricant=X\n", 0, {"Inconnu", "Inconnu", "Inconnu"}, "another texture's section"},
        {"\x01\xfe[[garbage\n=\n[bois\nPrix", 0, {"Inconnu", "Inconnu", "Inconnu"}, "garbage"},
    };
    // No picture is written here: the name alone leads to the section [bois] of the tex.ini in the
    // same folder.
    const std::string path = m_folder.Windows("bois.bmp");
    for (const Case& c : cases) {
        // Clears the previous case's file, so that a null ini really means none; on the first pass
        // there is nothing to remove.
        std::remove(m_folder.Posix("tex.ini").c_str());
        if (c.ini)
            ASSERT_TRUE(WriteTexIni(m_folder, c.ini));
        CTextureExplItem item(path);
        EXPECT_EQ(item.Info().count, c.count) << c.why;
        EXPECT_EQ(item.GetDisplayName(), "bois");
        const int row = list.InsertItem(list.GetItemCount(), "x");
        item.FillColumns(list, row, 5);
        for (int column = 1; column <= 3; ++column)
            EXPECT_EQ(std::string(list.GetItemText(row, column)), c.columns[column - 1]) << c.why << " " << column;
        EXPECT_EQ(std::string(list.GetItemText(row, 4)), path);
    }
    // The information is the fourth text and not among the columns checked above, so it is read
    // from the item itself.
    ASSERT_TRUE(WriteTexIni(m_folder, "[bois]\nInformation=chêne\n"));
    EXPECT_EQ(CTextureExplItem(path).Info().texts[3], "chêne");
}

TEST_F(TextureItems, TheResolutionIsStoredInPixelsPerMetre)
{
    const std::string posix = m_folder.Posix("carrelage.bmp");
    ASSERT_EQ(std::system(("convert -size 512x256 xc:gray BMP3:" + posix).c_str()), 0);
    CDIB bitmap;
    // 512 pixels over 2 m and 256 over 1 m: 256 pixels per metre both ways.
    ASSERT_TRUE(bitmap.SetResolution(m_folder.Windows("carrelage.bmp").c_str(), 256, 256));
    double x = 0, y = 0;
    // 256 pixels per metre are 2.56 per centimetre. An empty answer from ImageMagick yields no
    // numbers and fails here.
    ASSERT_EQ(std::sscanf(hvexpldbtest::ResolutionPerCm(posix).c_str(), "%lf %lf", &x, &y), 2);
    EXPECT_NEAR(x, 2.56, 1e-9);
    EXPECT_NEAR(y, 2.56, 1e-9);
}

}  // namespace
}  // namespace textureitems
