/*
 * Tests how an object file appears in the list: its name, its stored picture and the columns with
 * maker, order number and price. Each case writes a sample object file, opens it as a
 * CObjExplItem, asks for its bitmaps and fills a row of a real list control. A last case uses a
 * file that cannot be read as an object file.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "HvRender/SampleObjects.h"
#include "ReportList.h"
#include "hvexpldb/CObjExplItem.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CListCtrl.h"
#include "mfc/CWnd.h"
#include "win/AtomicFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"

namespace objectitems {
namespace {

TEST(ObjectItems, ArticleTextsFillMakerOrderNumberAndPrice)
{
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    win::TemporaryFolder folder;
    hvexpldbtest::ReportList report;
    ASSERT_TRUE(report.created);
    CListCtrl& list = report.list;

    struct Case {
        std::vector<std::string> texts;  // empty: no chunk 1001
        std::array<const char*, 3> columns;
        const char* why;
    };
    // A text that is missing shows as "Inconnu" in its column, and a fourth text is not shown at
    // all.
    const Case cases[] = {
        {{"Durand", "CH-100"}, {"Durand", "CH-100", "Inconnu"}, "two texts"},
        {{"Durand", "CH-100", "120,00", "Chêne massif"}, {"Durand", "CH-100", "120,00"}, "only three are shown"},
        {{}, {"Inconnu", "Inconnu", "Inconnu"}, "no article texts"},
    };
    // Numbers the files, so each case reads one of its own.
    int n = 0;
    for (const Case& c : cases) {
        hvrender::ObjectFileContent content = hvrender::SampleBox(0.5f, 0.5f, 1);
        content.name = "Chaise";
        content.thumbnail = hvrender::SampleThumbnail(0x3366CC);
        if (!c.texts.empty())
            hvrender::SetArticleTexts(content, c.texts);
        const std::string name = "chaise" + std::to_string(n++) + ".hvo";
        ASSERT_TRUE(hvrender::WriteObjectFile(folder.Posix(name), content));
        CObjExplItem item(folder.Windows(name));
        EXPECT_EQ(item.GetDisplayName(), "Chaise");
        HBITMAP large = nullptr, small = nullptr;
        ASSERT_EQ(item.GetBitmaps(&large, &small, nullptr), 1);
        EXPECT_TRUE(item.ThumbnailsMade()) << "the stored picture";
        const int row = list.InsertItem(list.GetItemCount(), "x");
        item.FillColumns(list, row, 5);
        // Columns 1 to 3 hold the texts, hence the index column - 1; column 4 holds the file's
        // path.
        for (int column = 1; column <= 3; ++column)
            EXPECT_EQ(std::string(list.GetItemText(row, column)), c.columns[column - 1]) << c.why << " " << column;
        EXPECT_EQ(std::string(list.GetItemText(row, 4)), folder.Windows(name));
    }

    // A file whose directory does not read has no record: named by its file, without texts, and
    // not listed (no pictures).
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("casse.hvo"), std::string(100, 'x')));
    CObjExplItem broken(folder.Windows("casse.hvo"));
    HBITMAP large = nullptr, small = nullptr;
    // Returning 0 is how an unreadable file stays out of the list. The item can still be used: its
    // name falls back to the file name without the ending.
    EXPECT_EQ(broken.GetBitmaps(&large, &small, nullptr), 0);
    EXPECT_FALSE(broken.ThumbnailsMade());
    EXPECT_EQ(broken.GetDisplayName(), "casse");
    EXPECT_TRUE(broken.Record().Texts().empty());
}

}  // namespace
}  // namespace objectitems
