#include <gtest/gtest.h>

#include "app/messages/DefaultMessages.h"
#include "core/CtvMessageServer.h"
#include "core/CtvString.h"

namespace {

class DefaultMessages : public ::testing::Test {
protected:
    void SetUp() override { Server().Clear(); }
    void TearDown() override { Server().Clear(); }

    static CtvMessageServer& Server() { return *CtvMessageServer::GetInstance(); }

    // Fills the server with the built-in text of every id of the kernel blocks but one.
    static void RegisterAllBut(int missing)
    {
        Server().Clear();
        for (int block : {1, 2, 4, 5, 6, 9})
            for (int id = block * 1000000; id < block * 1000000 + 1000; ++id)
                if (const char* text = GetDefaultMessage(id); text && id != missing)
                    Server().Add(id, CtvString(text));
    }
};

TEST_F(DefaultMessages, TheTableIsCompleteOnlyWhenEveryIdIsPresent)
{
    EXPECT_FALSE(IsMessageTableComplete());
    RegisterDefaultMessages();
    EXPECT_TRUE(IsMessageTableComplete());

    RegisterAllBut(0);
    EXPECT_TRUE(IsMessageTableComplete()) << "the blocks scanned hold the whole table";

    // The first and last id of the table and one id inside each kernel block.
    for (int id : {1000000, 2000036, 4000025, 5000044, 6000007, 9000032}) {
        RegisterAllBut(id);
        EXPECT_FALSE(IsMessageTableComplete()) << id;
        Server().Add(id, CtvString(""));
        EXPECT_TRUE(IsMessageTableComplete()) << "an empty text counts as present: " << id;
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
