/*
 * Checks where HvCommon_Message sends its text: to the log file while HvCommon_SetWriteToLogfile
 * has one switched on, and in either case to a record in memory that the HvCommonTest functions
 * expose. The log setting, the record and the clock override outlast a single test, so the fixture
 * clears the record before a test and undoes the other two after it. Tests read the file while
 * logging is still on, so a message must be in it when the call returns.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HvCommon/HvCommon.h"
#include "HvCommon/HvCommonTest.h"
#include "win/TemporaryFolder.h"
#include "win/WinTime.h"

namespace {

std::string FileText(const std::string& posixPath)
{
    std::ifstream in(posixPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Recorded()
{
    std::vector<std::string> messages;
    for (int32_t i = 0; i < HvCommonTest_MessageCount(); ++i)
        messages.emplace_back(HvCommonTest_Message(i));
    return messages;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { HvCommonTest_ClearMessages(); }
    void TearDown() override
    {
        // Logging stops here, before m_folder is destroyed, since members go after TearDown.
        HvCommon_SetWriteToLogfile(0, nullptr, 0);
        win::SetCalendarTimeOverride(std::nullopt);
    }
    win::TemporaryFolder m_folder;
};

TEST_F(LogTest, MessagesGoToTheLogInOrderWhileItIsOn)
{
    const std::string log = m_folder.Posix("Halvo.log");
    ASSERT_EQ(HvCommon_SetWriteToLogfile(1, m_folder.Windows("Halvo.log").c_str(), 0), 1);
    EXPECT_TRUE(std::filesystem::exists(log)) << "created at once";
    EXPECT_EQ(FileText(log), "");

    HvCommon_Message("Unrealistische Abmessung", 0, 0, "btLib\\geo", 738);
    HvCommon_Message("Modelldatei existiert nicht : Pfo*", 0, 0, "TrStufWerkDlg", 12);
    EXPECT_EQ(FileText(log), "btLib\\geo(738): Unrealistische Abmessung\n"
                             "TrStufWerkDlg(12): Modelldatei existiert nicht : Pfo*\n");

    EXPECT_EQ(HvCommon_SetWriteToLogfile(0, nullptr, 0), 1);
    HvCommon_Message("to stderr", 0, 0, "HvDialog", 161);
    EXPECT_EQ(FileText(log).find("stderr"), std::string::npos);

    // Switched on again, the same file is appended to.
    ASSERT_EQ(HvCommon_SetWriteToLogfile(1, log.c_str(), 0), 1);
    HvCommon_Message("again", 0, 0, nullptr, 1);
    HvCommon_Message(nullptr, 0, 0, "x", 2);
    // The 5 skips "Pfo*" and its line end, leaving just what was appended. A null source is
    // written as nothing before the bracket and a null text as nothing after the colon.
    EXPECT_EQ(FileText(log).substr(FileText(log).find("Pfo*\n") + 5), "(1): again\nx(2): \n");

    // The record has no line ends, and it includes the message sent while the log was off.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"btLib\\geo(738): Unrealistische Abmessung",
                                                    "TrStufWerkDlg(12): Modelldatei existiert nicht : Pfo*",
                                                    "HvDialog(161): to stderr", "(1): again", "x(2): "}));
    HvCommonTest_ClearMessages();
    EXPECT_EQ(HvCommonTest_MessageCount(), 0);
    EXPECT_EQ(HvCommonTest_Message(0), nullptr);
    EXPECT_EQ(HvCommonTest_Message(-1), nullptr);
}

TEST_F(LogTest, TheDetailFlagPutsTheLocalTimeInFront)
{
    const int64_t seconds = 1700000000;  // 2023-11-14 22:13:20 UTC
    // The override counts nanoseconds: 1700000000 * 1000000000 is 1.7e18, which fits in int64_t.
    win::SetCalendarTimeOverride(seconds * 1000000000);
    // The expected stamp is built with the machine's own time zone, so the test doesn't depend on
    // where it runs.
    std::tm local{};
    const std::time_t time = seconds;
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);

    const std::string log = m_folder.Posix("detail.log");
    ASSERT_EQ(HvCommon_SetWriteToLogfile(1, log.c_str(), 1), 1);
    HvCommon_Message("Bitmap: a.bmp is not exist or cant create !", 0, 0, "TrStufWerkDlg", 99);
    EXPECT_EQ(FileText(log), std::string(stamp) + "TrStufWerkDlg(99): Bitmap: a.bmp is not exist or cant create !\n");
    EXPECT_EQ(Recorded(), std::vector<std::string>{"TrStufWerkDlg(99): Bitmap: a.bmp is not exist or cant create !"});
}

TEST_F(LogTest, ALogThatCannotBeOpenedLeavesLoggingAsItWas)
{
    const std::string log = m_folder.Posix("kept.log");
    ASSERT_EQ(HvCommon_SetWriteToLogfile(1, log.c_str(), 0), 1);
    // Three failing attempts, with a missing folder, a null path and an empty one, must leave
    // kept.log as the log in use for the message below.
    EXPECT_EQ(HvCommon_SetWriteToLogfile(1, m_folder.Windows("absent\\x.log").c_str(), 0), 0);
    EXPECT_EQ(HvCommon_SetWriteToLogfile(1, nullptr, 0), 0);
    EXPECT_EQ(HvCommon_SetWriteToLogfile(1, "", 0), 0);
    HvCommon_Message("still here", 0, 0, "s", 1);
    EXPECT_EQ(FileText(log), "s(1): still here\n");
}

}  // namespace
