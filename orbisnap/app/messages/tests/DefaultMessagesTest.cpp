#include <gtest/gtest.h>

#include <utility>

#include "app/messages/DefaultMessages.h"
#include "core/CtvMessageServer.h"
#include "core/CtvString.h"

namespace {

class DefaultMessages : public ::testing::Test {
protected:
    void SetUp() override { Server().Clear(); }
    void TearDown() override { Server().Clear(); }

    static CtvMessageServer& Server() { return *CtvMessageServer::GetInstance(); }

    // Calls f(id, text) for every id of the ranges the table's blocks occupy that has a built-in text.
    template <typename F>
    static void ForEachBuiltInText(F f)
    {
        const std::pair<int, int> ranges[] = {
            {100000, 214000},  // framework commands, menus and dialogs
            {1000000, 1001000}, {2000000, 2001000}, {4000000, 4001000}, {5000000, 5001000},
            {6000000, 6001000}, {9000000, 9001000}, {14000000, 14001000},
            {20000000, 20008000},  // wizard pages and sample credits
        };
        for (const auto& [first, end] : ranges)
            for (int id = first; id < end; ++id)
                if (const char* text = GetDefaultMessage(id))
                    f(id, text);
    }

    // Fills the server with the built-in text of every id but one.
    static void RegisterAllBut(int missing)
    {
        Server().Clear();
        ForEachBuiltInText([&](int id, const char* text) {
            if (id != missing)
                Server().Add(id, CtvString(text));
        });
    }
};

TEST_F(DefaultMessages, TheTableHoldsFiveHundredAndFourIdsAndFourteenGainedSince)
{
    int count = 0;
    ForEachBuiltInText([&](int, const char*) { ++count; });
    EXPECT_EQ(count, 504 + 14);
}

TEST_F(DefaultMessages, TheTableIsCompleteOnlyWhenEveryIdIsPresent)
{
    EXPECT_FALSE(IsMessageTableComplete());
    RegisterDefaultMessages();
    EXPECT_TRUE(IsMessageTableComplete());

    RegisterAllBut(0);
    EXPECT_TRUE(IsMessageTableComplete()) << "the blocks scanned hold the whole table";

    // The first and last id of the table and one id inside each block.
    for (int id : {100000, 150005, 213000, 1000000, 2000036, 4000025, 5000044, 6000007, 9000032, 14000008,
                   20006022, 20007007}) {
        RegisterAllBut(id);
        EXPECT_FALSE(IsMessageTableComplete()) << id;
        Server().Add(id, CtvString(""));
        EXPECT_TRUE(IsMessageTableComplete()) << "an empty text counts as present: " << id;
    }

    // The texts gained since: a message file made before them need not hold them.
    for (int id : {20000040, 20000048, 20004017, 20004018, 20004019, 20004020, 20006023}) {
        ASSERT_NE(GetDefaultMessage(id), nullptr) << id;
        RegisterAllBut(id);
        EXPECT_TRUE(IsMessageTableComplete()) << id;
    }

    // 4000023 is a gap of the shot block: no text is expected for it.
    EXPECT_EQ(GetDefaultMessage(4000023), nullptr);
    RegisterAllBut(4000023);
    EXPECT_TRUE(IsMessageTableComplete());
}

TEST_F(DefaultMessages, TextsReadAsTheProgramShowsThem)
{
    RegisterDefaultMessages();
    EXPECT_EQ(Server().GetMessage(5000084).ToStdString(),
              "The value you entered yields to a focal length lesser than 10 mm. Due to legal issues, Seamer is not "
              "capable of stitching such images.");
    EXPECT_EQ(Server().GetMessage(1000015).ToStdString(), "Cannot find the file %s\nPlease reinstall the application.");
    // The degree sign is one character.
    EXPECT_EQ(Server().GetMessage(4000016).ToStdWString(), u"0\u00B0");
    EXPECT_EQ(Server().GetMessage(4000018).ToStdWString(), u"90\u00B0 CCW");
    EXPECT_STREQ(GetDefaultMessage(1000004), "%s must be an integer between %d and %d.");
    EXPECT_EQ(GetDefaultMessage(999999), nullptr);
    EXPECT_EQ(GetDefaultMessage(9000033), nullptr);

    // Names of formats stand as the dialogs have always shown them.
    EXPECT_STREQ(GetDefaultMessage(200006), "Maya Image Files");
    EXPECT_STREQ(GetDefaultMessage(200011), "Truevision Targa");
    EXPECT_STREQ(GetDefaultMessage(200013), "Macintosh PICT File Format");
    EXPECT_STREQ(GetDefaultMessage(100000), "#\nExpands this button\nExpand");
    EXPECT_STREQ(GetDefaultMessage(14000007), "%s internal error. Aborting.");
    EXPECT_STREQ(GetDefaultMessage(20000035), "Orbisnap");
    EXPECT_STREQ(GetDefaultMessage(20006022), "Output a QuickTime panorama file instead of JPEG");
}

TEST_F(DefaultMessages, RegisteringReplacesTextsOfTheSameIds)
{
    Server().Add(2000000, CtvString("Bord"));
    Server().Add(12345, CtvString("kept"));
    RegisterDefaultMessages();
    EXPECT_EQ(Server().GetMessage(2000000).ToStdString(), "Border");
    EXPECT_EQ(Server().GetMessage(12345).ToStdString(), "kept");
}

}  // namespace
