// The message file against the built-in table: a complete file stays, any gap brings back English.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "app/CheckMessageFile.h"
#include "app/messages/DefaultMessages.h"
#include "core/CtvMessageServer.h"
#include "core/CtvString.h"
#include "win/TemporaryFolder.h"
#include "win/WinMessageBox.h"
#include "win/testing/Driver.h"

namespace app_test {
namespace {

constexpr char kTranslated[] = "%s doit etre un entier superieur ou egal a %d.";
constexpr char kWarning[] = "Invalid message file. The application will revert to default language settings (English).";

class CheckMessageFileTest : public ::testing::Test {
protected:
    win::testing::Driver driver;
    win::TemporaryFolder folder;

    // Writes a message file of every built-in text but the one of `missing`, with `translated` as
    // the text of 1000000 and `extra` under 30000000, and loads it as start-up does; `own` gives
    // one id a text of the file's own.
    void LoadFile(int missing, const char* extra = nullptr, std::pair<int, const char*> own = {0, nullptr})
    {
        std::ofstream file(folder.Posix("Orbisnap.strings"), std::ios::binary);
        file << "// a translation\n";
        const std::pair<int, int> ranges[] = {{100000, 214000}, {1000000, 1001000}, {2000000, 2001000}, {4000000, 4001000},
                                              {5000000, 5001000}, {6000000, 6001000}, {9000000, 9001000},
                                              {14000000, 14001000},
                                              {20000000, 20008000}};
        for (const auto& [first, end] : ranges)
            for (int id = first; id < end; ++id) {
                const char* text = GetDefaultMessage(id);
                if (!text || id == missing)
                    continue;
                std::string line = id == 1000000 ? kTranslated : id == own.first ? own.second : text;
                for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at + 2))
                    line.replace(at, 1, "\\n");
                file << id << ' ' << line << '\n';
            }
        if (extra)
            file << "30000000 " << extra << '\n';
        file.close();
        ASSERT_TRUE(Server().Load(CtvString(folder.Windows("Orbisnap.strings"))));
    }

    void SetUp() override { Server().Clear(); }
    void TearDown() override { Server().Clear(); }
    static CtvMessageServer& Server() { return *CtvMessageServer::GetInstance(); }
    static std::string Text(int id) { return Server().GetMessage(id).ToStdString(); }
};

TEST_F(CheckMessageFileTest, AFileLackingOneIdIsReplacedByEnglishWithAWarning)
{
    LoadFile(20006022);
    EXPECT_EQ(Text(1000000), kTranslated);
    driver.AnswerMessageBox(IDOK, std::string(kWarning));
    EXPECT_FALSE(CheckMessageFile());
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(driver.MessageBoxes()[0].type & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(Text(20006022), "Output a QuickTime panorama file instead of JPEG");
    EXPECT_EQ(Text(1000000), "%s must be an integer greater or equal to %d.");
}

TEST_F(CheckMessageFileTest, NoFileGivesTheWarningAndEveryText)
{
    EXPECT_FALSE(Server().Load(CtvString(folder.Windows("Orbisnap.strings"))));
    driver.AnswerMessageBox(IDOK, std::string(kWarning));
    EXPECT_FALSE(CheckMessageFile());
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_TRUE(IsMessageTableComplete());
}

// A file made before the program gained a text keeps its own texts; the new one comes in English.
// A file that has it keeps its own.
TEST_F(CheckMessageFileTest, AFileWithoutATextGainedSinceStaysAndGetsItInEnglish)
{
    constexpr int kGained = 20004017;
    const std::string english = GetDefaultMessage(kGained);
    LoadFile(kGained);
    EXPECT_TRUE(CheckMessageFile());
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_EQ(Text(1000000), kTranslated);
    EXPECT_EQ(Text(kGained), english);

    LoadFile(0, nullptr, {kGained, "La photo %s n'a pu etre placee."});
    EXPECT_TRUE(CheckMessageFile());
    EXPECT_EQ(Text(kGained), "La photo %s n'a pu etre placee.");
}

TEST_F(CheckMessageFileTest, ACompleteFileStaysWithItsExtraIds)
{
    LoadFile(0, "extra");
    EXPECT_TRUE(CheckMessageFile());
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_EQ(Text(30000000), "extra");
    EXPECT_EQ(Text(1000000), kTranslated);
    EXPECT_EQ(Text(100000), "#\nExpands this button\nExpand");
}

}  // namespace
}  // namespace app_test
