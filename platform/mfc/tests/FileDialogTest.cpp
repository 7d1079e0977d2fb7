// The class library's file and colour dialogs over the system's.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "MfcTestSupport.h"
#include "mfc/CFileDialog.h"
#include "win/TemporaryFolder.h"
#include "win/testing/Driver.h"

namespace {

using mfctest::TestApp;

// Runs the file and colour dialogs on answers that are queued on the driver before DoModal, then
// reads the choice back from the class. WatchingDialog writes the notifications it gets into heard
// in the order they come, and turns down as many OKs as refusals says. The tests cover a choice of
// 2,000 names, a single name to save under, a cancelled dialog and a chosen colour.
class WatchingDialog : public CFileDialog {
public:
    WatchingDialog() : CFileDialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, "All files (*.*)|*.*||") {}
    std::vector<std::string> heard;
    int refusals = 0;

protected:
    void OnInitDone() override { heard.push_back("init " + std::string(GetFolderPath())); }
    void OnFileNameChange() override { heard.push_back("name " + std::string(GetFileName())); }
    BOOL OnFileNameOK() override
    {
        heard.push_back("ok");
        // A nonzero answer keeps the dialog open. With refusals at 1 the first OK gives 1 > 0 and
        // is refused; the second gives 0 > 0 and goes through.
        return refusals-- > 0;
    }
};

TEST(CFileDialog, HearsTheDialogAndTakesEveryChosenName)
{
    win::testing::Driver driver;
    TestApp app;
    win::TemporaryFolder folder;
    std::vector<std::string> paths;
    for (int i = 0; i < 2000; ++i) {
        char name[64];
        // The names are 42 characters long, so 2,000 of them with a separator each come to about
        // 86,000 characters. The zero-padded number keeps them in order by name as well.
        std::snprintf(name, sizeof name, "a-rather-long-picture-name-number-%04d.png", i);
        // The dialog has OFN_FILEMUSTEXIST, so the files must be there. The temporary stream
        // closes its file at the end of the statement.
        std::ofstream(folder.Posix(name)) << "x";
        paths.push_back(folder.Posix(name));
    }
    WatchingDialog dialog;
    dialog.m_ofn.lpstrInitialDir = nullptr;
    dialog.refusals = 1;
    // The answers are queued before the dialog runs, one for each time it waits for an OK.
    driver.AnswerFileDialog(paths);  // refused once by OnFileNameOK
    driver.AnswerFileDialog(paths);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The choice reached the class before OK, and OK twice.
    ASSERT_GE(dialog.heard.size(), 4u);
    // Entry 0 is the "init" line; of many chosen names, GetFileName gives the first.
    EXPECT_EQ(dialog.heard[1], "name a-rather-long-picture-name-number-0000.png");
    EXPECT_EQ(std::count(dialog.heard.begin(), dialog.heard.end(), "ok"), 2);
    // 2,000 names far beyond the buffer: all of them, in order.
    std::vector<std::string> names;
    // GetNextPathName moves p on and sets it to null after the last name, which ends the loop.
    for (POSITION p = dialog.GetStartPosition(); p;)
        names.push_back(static_cast<LPCSTR>(dialog.GetNextPathName(p)));
    ASSERT_EQ(names.size(), 2000u);
    EXPECT_EQ(names.front(), folder.Windows("a-rather-long-picture-name-number-0000.png"));
    EXPECT_EQ(names.back(), folder.Windows("a-rather-long-picture-name-number-1999.png"));
}

TEST(CFileDialog, SingleNameGivesItsParts)
{
    win::testing::Driver driver;
    TestApp app;
    win::TemporaryFolder folder;
    // FALSE makes this a save dialog, so the chosen file need not exist. The default extension
    // "txt" is added to "report", which has none.
    CFileDialog dialog(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Text|*.txt||");
    driver.AnswerFileDialog({folder.Posix("report")});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::string(dialog.GetPathName()), folder.Windows("report.txt"));
    EXPECT_EQ(std::string(dialog.GetFileName()), "report.txt");
    EXPECT_EQ(std::string(dialog.GetFileExt()), "txt");
    EXPECT_EQ(std::string(dialog.GetFileTitle()), "report");
    POSITION p = dialog.GetStartPosition();
    // Walking the names works for a single choice too: one path, and then the position is null.
    EXPECT_EQ(std::string(dialog.GetNextPathName(p)), folder.Windows("report.txt"));
    EXPECT_EQ(p, nullptr);

    driver.CancelCommonDialog();
    // The same object is run a second time, now with a cancel as its queued answer.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(CColorDialog, AnswersTheChosenColour)
{
    win::testing::Driver driver;
    TestApp app;
    CColorDialog dialog(RGB(1, 2, 3), CC_FULLOPEN);
    // The answer differs from the starting colour in all three parts, so a dialog that merely kept
    // its start value would fail.
    driver.AnswerColorDialog(RGB(9, 8, 7));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), RGB(9, 8, 7));
    // The dialog works on the class's shared array of custom colours, not on a copy of its own.
    EXPECT_EQ(dialog.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());
}

}  // namespace
