/*
 * Checks how refusals and prompts get their texts and answers. The setters of the refusal notifier
 * look up a text in the message server by its id and fill in the values, so each test that formats
 * a text first puts the default messages in place and then removes or replaces some. The last test
 * follows a prompt through a publish, with and without a subscriber that writes an answer into it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/CtvDataControl.h"
#include "core/CtvMessageServer.h"
#include "core/CtvPublisher.h"
#include "core/CtvString.h"
#include "kernel/CatalogueMessage.h"
#include "kernel/CtvDataRejectedNotifier.h"
#include "kernel/CtvMessagePromptNotifier.h"
#include "kernel/tests/KernelTestSupport.h"

namespace {

CtvMessageServer& Server() { return *CtvMessageServer::GetInstance(); }

const CtvString kWidth("Width");

// Pairs one setter call with the sentence it has to produce from the default messages.
struct Refusal {
    std::function<void(CtvDataRejectedNotifier&)> set;
    const char* text;
};

// The numbers also pin the formatting: 1e-7 comes out as 1e-07, and 100 beside 0.5 has no
// decimals. The two texts that compare with Height end without a full stop, and the comparison is
// exact.
const Refusal kRefusals[] = {
    {[](auto& n) { n.SetMustBeIntegerAtLeast(kWidth, 1); }, "Width must be an integer greater or equal to 1."},
    {[](auto& n) { n.SetMustBeGreaterThan(kWidth, 1e-7); }, "Width must be greater than 1e-07."},
    {[](auto& n) { n.SetCannotBeGreaterThan(kWidth, -3); }, "Width cannot be greater than -3."},
    {[](auto& n) { n.SetMustBeLessThan(kWidth, 2.5); }, "Width must be less than 2.5."},
    {[](auto& n) { n.SetMustBeIntegerBetween(kWidth, 1, 100); }, "Width must be an integer between 1 and 100."},
    {[](auto& n) { n.SetMustBeBetween(kWidth, 0.5, 100); }, "Width must be between 0.5 and 100."},
    {[](auto& n) { n.SetMustBeBoolean(kWidth); }, "Width is a boolean value: must be 0 or 1."},
    {[](auto& n) { n.SetCannotBeLowerThanValue(kWidth, CtvString("Height")); }, "Width cannot be lower than Height"},
    {[](auto& n) { n.SetCannotBeGreaterThanValue(kWidth, CtvString("Height")); }, "Width cannot be greater than Height"},
    {[](auto& n) { n.SetReservedKeyword(CtvString("Caf\u00e9")); }, "Caf\u00e9 is a reserved keyword."},
};

TEST(DataRejectedNotifier, SettersFormatTheirCatalogueText)
{
    DefaultMessagesInServer messages;
    for (const Refusal& refusal : kRefusals) {
        CtvDataRejectedNotifier notifier;
        refusal.set(notifier);
        EXPECT_EQ(notifier.GetText().ToStdString(), refusal.text);
    }
}

TEST(DataRejectedNotifier, AMissingTextGivesAnEmptyRefusal)
{
    DefaultMessagesInServer messages;
    // Clearing comes after the default messages are put in place, so that every setter in the
    // table finds no text for its id.
    Server().Clear();
    for (const Refusal& refusal : kRefusals) {
        CtvDataRejectedNotifier notifier;
        // An old text is set first, so that an empty result proves the setter replaced it and did
        // not just leave a new notifier untouched.
        notifier.SetMessage(CtvString("old"));
        refusal.set(notifier);
        EXPECT_TRUE(notifier.GetText().IsEmpty()) << refusal.text;
    }
}

TEST(DataRejectedNotifier, CarriesTheRefusedRequest)
{
    CtvDataRejectedNotifier bare;
    EXPECT_EQ(bare.GetFamily(), 1000002);
    EXPECT_EQ(bare.GetCode(), 0);
    EXPECT_EQ(bare.GetDataIndex(), 0);
    EXPECT_EQ(bare.GetDataId(), 0);
    EXPECT_EQ(bare.GetArgument(), 0);
    EXPECT_FALSE(bare.GetFlag());

    CtvDataControl request;
    // The id comes first and the index second in this call, while the notifier gives each back
    // through its own getter.
    request.SetData(2000027, 2, 7, -1);
    CtvDataRejectedNotifier refusal(request);
    EXPECT_EQ(refusal.GetDataIndex(), 2);
    EXPECT_EQ(refusal.GetDataId(), 2000027);
    EXPECT_EQ(refusal.GetArgument(), 7);
    EXPECT_TRUE(refusal.GetText().IsEmpty());
}

// A message file may translate a text; a text whose conversions differ from the built-in one's is
// not used, whatever it holds, so that no value is read that was not given.
TEST(CatalogueMessage, AReplacingTextIsUsedOnlyWithTheSameConversions)
{
    DefaultMessagesInServer messages;
    const std::string builtIn = "Width must be an integer between 1 and 100.";
    struct Case {
        const char* replacement;
        std::string expected;
    };
    // In the second case %-8s pads Width to eight characters, %3d turns 1 into two spaces and a 1,
    // %03d leaves 100 as it is, and %% prints one percent sign. Flags and widths may therefore
    // differ, as long as the kinds and order of the conversions stay the same.
    const Case cases[] = {
        {"%s doit \u00eatre un entier entre %d et %d.", "Width doit \u00eatre un entier entre 1 et 100."},
        {"%-8s: %3d..%03d (100%%)", "Width   :   1..100 (100%)"},
        {"%s entre %g et %g.", builtIn},      // other conversions
        {"%s entre %d.", builtIn},            // one missing
        {"%s %d %d %d", builtIn},             // one more
        {"%d %s %d", builtIn},                // moved
        {"%s %*d %d", builtIn},               // a width argument
        {"%s %ld %d", builtIn},               // a length
        {"%s %n %d %d", builtIn},
        {"%s %d %d %", builtIn},              // cut
        {"%.2s %d %d", builtIn},              // a cut text could split a character
    };
    for (const Case& c : cases) {
        // Each turn puts another text under the id that SetMustBeIntegerBetween reads, so the
        // cases do not build on each other.
        Server().Add(1000004, CtvString(c.replacement));
        CtvDataRejectedNotifier notifier;
        notifier.SetMustBeIntegerBetween(kWidth, 1, 100);
        EXPECT_EQ(notifier.GetText().ToStdString(), c.expected) << c.replacement;
    }
}

TEST(CatalogueMessage, ATextWithoutBuiltInTwinMustFitItsArguments)
{
    DefaultMessagesInServer messages;
    const int id = 14000010;  // a text of the application, not in the kernels' table
    Server().Add(id, CtvString("%s requires your attention."));
    EXPECT_EQ(FormatCatalogueMessage(id, {"Orbisnap"}).ToStdString(), "Orbisnap requires your attention.");
    // With no built-in text to fall back on, a number given for %s, or no argument at all, yields
    // an empty text.
    EXPECT_TRUE(FormatCatalogueMessage(id, {3}).IsEmpty());
    EXPECT_TRUE(FormatCatalogueMessage(id).IsEmpty());
    EXPECT_EQ(FormatCatalogueMessage(2000011).ToStdString(), "Optimized");
}

TEST(MessagePromptNotifier, KeepsTheAssumedAnswerWithoutSubscriber)
{
    CtvMessagePromptNotifier prompt;
    prompt.SetText(CtvString("Lose all changes since your last save?"));
    prompt.SetIcon(CtvMessagePromptNotifier::kIconQuestion);
    prompt.SetButtons(CtvMessagePromptNotifier::kButtonsYesNo);
    prompt.SetAnswer(CtvMessagePromptNotifier::kAnswerYes);
    // Nothing is subscribed to the family yet, so the answer set above has to survive the publish.
    CtvPublisher::Publish(prompt);
    EXPECT_EQ(prompt.GetAnswer(), CtvMessagePromptNotifier::kAnswerYes);

    NotifierRecorder user({1000003});
    user.answer = [](const CtvNotifier& notifier) {
        // The subscriber gets a const reference and can still answer, because SetAnswer is
        // callable on a const notifier.
        dynamic_cast<const CtvMessagePromptNotifier&>(notifier).SetAnswer(CtvMessagePromptNotifier::kAnswerNo);
    };
    CtvPublisher::Publish(prompt);
    EXPECT_EQ(prompt.GetAnswer(), CtvMessagePromptNotifier::kAnswerNo);
    // There is one entry, family and code, because the recorder was created after the first
    // publish.
    EXPECT_EQ(user.TakeLog(), std::vector<std::string>{"1000003/0"});
}

}  // namespace
