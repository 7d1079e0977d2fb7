// The file dialog: the filter string's exact bytes, the sorted answer of a multiple selection of
// 2,000 long names, the initial name of a specific filter, and cancelling.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "framework/CtqApplication.h"
#include "framework/CtqFileDialog.h"
#include "win/TemporaryFolder.h"
#include "win/testing/Driver.h"

namespace file_dialog_test {
namespace {

using namespace std::string_literals;

// Members are built in the order they are declared and destroyed in reverse, so the driver is in
// place before the application object is made and outlives it. Each test gets a fresh pair.
class FileDialogs : public ::testing::Test {
protected:
    win::testing::Driver driver;
    CtqApplication app{"FileDialogs"};
};

TEST_F(FileDialogs, TheFilterStringIsBuiltByteForByte)
{
    struct Case {
        const char* name;
        void (*fill)(CtqFileDialog&);
        // A std::string made with the s suffix, because the expected bytes contain NULs; a plain C
        // string would end at the first one.
        std::string bytes;
    };
    const Case cases[] = {
        {"one normal filter", [](CtqFileDialog& d) { d.AddFilter("Pictures", "*.png"); },
         "Pictures (*.png)\0*.png\0\0\0\0"s},
        {"all known and the default",
         [](CtqFileDialog& d) {
             // Added first, yet its entry must list the patterns of the filters added after it.
             // The pattern of the default filter, "*.*", is left out of that list.
             d.AddAllKnownFilter("All images");
             d.AddFilter("JPEG", "*.jpg; *.jpeg");
             d.AddFilter("PNG", "*.png");
             d.AddDefaultFilter();
         },
         "All images\0*.jpg; *.jpeg;*.png;\0JPEG (*.jpg; *.jpeg)\0*.jpg; *.jpeg\0PNG (*.png)\0*.png\0"
         "All Files (*.*)\0*.*\0\0\0\0"s},
        {"specific", [](CtqFileDialog& d) { d.AddSpecificFilter("scene.tvml"); },
         "scene.tvml\0scene.tvml\0\0\0\0"s},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, since the filters of one case would otherwise add to the
        // next.
        CtqFileDialog dialog;
        c.fill(dialog);
        EXPECT_EQ(dialog.BuildFilterString(), c.bytes) << c.name;
    }
}

TEST_F(FileDialogs, AMultipleSelectionComesBackWholeAndSorted)
{
    win::TemporaryFolder folder;
    std::vector<std::string> chosen;
    // 2,000 long names, far past the 32 KB buffer, offered in reverse order.
    for (int i = 1999; i >= 0; --i) {
        // The zero-padded number makes text order the same as number order, so after sorting 0000
        // comes first and 1999 last. A name has 54 characters, so 2,000 of them need about 108,000
        // bytes even without their folder.
        char name[80];
        std::snprintf(name, sizeof name, "a-rather-long-photograph-name-from-the-camera-%04d.jpg", i);
        std::ofstream(folder.Posix(name)) << "x";
        chosen.push_back(folder.Posix(name));
    }
    CtqFileDialog dialog;
    dialog.SetMultipleSelection(true);
    dialog.SetTitle("Pick");
    dialog.AddFilter("JPEG", "*.jpg");
    // The answer is set up beforehand because Run is modal and returns only once the dialog has
    // been answered.
    driver.AnswerFileDialog(chosen);
    ASSERT_TRUE(dialog.Run(true));
    ASSERT_EQ(dialog.GetPathCount(), 2000);
    EXPECT_EQ(std::string(dialog.GetPathName(0).GetMultiByte()),
              folder.Windows("a-rather-long-photograph-name-from-the-camera-0000.jpg"));
    EXPECT_EQ(std::string(dialog.GetPathName(1999).GetMultiByte()),
              folder.Windows("a-rather-long-photograph-name-from-the-camera-1999.jpg"));
    // An index outside the selection, on either side, gives an empty path.
    EXPECT_TRUE(dialog.GetPathName(2000).IsEmpty());
    EXPECT_TRUE(dialog.GetPathName(-1).IsEmpty());
    // Checked first, because back() on an empty vector is undefined.
    ASSERT_FALSE(driver.CommonDialogs().empty());
    const win::CommonDialogRecord& shown = driver.CommonDialogs().back();
    EXPECT_EQ(shown.title, "Pick");
    EXPECT_NE(shown.flags & OFN_ALLOWMULTISELECT, 0u);
    EXPECT_NE(shown.flags & OFN_FILEMUSTEXIST, 0u);
}

TEST_F(FileDialogs, ASingleChoiceAndACancel)
{
    win::TemporaryFolder folder;
    std::ofstream(folder.Posix("b.png")) << "x";
    CtqFileDialog dialog;
    driver.AnswerFileDialog({folder.Posix("b.png")});
    ASSERT_TRUE(dialog.Run(true));
    ASSERT_EQ(dialog.GetPathCount(), 1);
    EXPECT_EQ(std::string(dialog.GetPathName(0).GetMultiByte()), folder.Windows("b.png"));
    // Without filters the dialog offers all files.
    ASSERT_FALSE(driver.CommonDialogs().empty());
    // The dialog was given no filter of its own, so the single entry must come from Run.
    ASSERT_EQ(driver.CommonDialogs().back().filters.size(), 1u);
    EXPECT_EQ(driver.CommonDialogs().back().filters[0].second, "*.*");

    // The same dialog object runs again: a cancelled run must also drop the path chosen in the run
    // before.
    driver.CancelCommonDialog();
    EXPECT_FALSE(dialog.Run(true));
    EXPECT_EQ(dialog.GetPathCount(), 0);
}

}  // namespace
}  // namespace file_dialog_test
