/*
 * Checks how a scenario's text becomes a building and a list of steps. One test loads the sample
 * file and counts the elements it yields; the other two hand short texts straight to the parser,
 * one that must be accepted and a table that must be refused. The parser fills a Scenario and an
 * error string by reference, so a text refused by mistake prints its own reason in the test
 * output.
 */
#include <gtest/gtest.h>

#include <string>

#include "halvo_host/Scenario.h"

namespace {

using halvo_host::Scenario;

TEST(HalvoScenario, SampleHoldsEveryKindOfElement)
{
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(halvo_host::LoadScenarioFile(HALVO_HOST_SAMPLE, scenario, error)) << error;
    // ASSERT rather than EXPECT: it leaves the test at once, so the index 0 below is not taken
    // from an empty list.
    ASSERT_EQ(scenario.buildings.size(), 1u);
    const auto& storeys = scenario.buildings[0].storeys;
    ASSERT_EQ(storeys.size(), 2u);
    EXPECT_EQ(storeys[0].wallGroups.size(), 2u);
    EXPECT_EQ(storeys[0].wallGroups[0][0].openings.size(), 1u);
    EXPECT_EQ(storeys[0].wallGroups[1][0].profile.size(), 3u);
    EXPECT_FLOAT_EQ(storeys[0].wallGroups[0][1].top, 2.5f) << "a wall is as high as its storey by default";
    EXPECT_EQ(storeys[0].rooms.size(), 2u);
    EXPECT_EQ(storeys[0].columns.size(), 3u);
    EXPECT_EQ(storeys[0].quads.size(), 1u);
    EXPECT_EQ(storeys[1].holes.size(), 1u);
    EXPECT_FLOAT_EQ(scenario.scale, 0.02f);
    EXPECT_EQ(scenario.startStorey, 0);
}

TEST(HalvoScenario, StepsFollowTheBuildingAndKeepTheirLines)
{
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(halvo_host::ParseScenarioText("storey 1 height 2.5\nwall 11 0 0 4 0\n"
                                              "steps\n"
                                              "wait \"Miroir Dalles\" 5\n"
                                              "# a comment\n"
                                              "pick 11\n"
                                              "editor pointer down 0.5 0.5\n"
                                              "exit\n",
                                              scenario, error))
        << error;
    ASSERT_EQ(scenario.steps.size(), 4u);
    EXPECT_EQ(scenario.steps[0].line, 4);
    // The words start after the step's keyword, and a quoted name with a space is one word without
    // its quotes.
    EXPECT_EQ(scenario.steps[0].words[0], "Miroir Dalles");
    EXPECT_EQ(scenario.steps[1].line, 6);
    EXPECT_EQ(scenario.steps[2].text, "editor pointer down 0.5 0.5");
    // The building's text ends before the steps line, with its last newline kept.
    EXPECT_EQ(scenario.buildingText, "storey 1 height 2.5\nwall 11 0 0 4 0\n");
}

TEST(HalvoScenario, FaultsNameTheLineAndTheReason)
{
    const std::string storey = "storey 1 height 2.5\n";
    struct Case {
        std::string text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {storey + "wall 11 0 0 4 0 colour 3\n", 2, "unknown key 'colour'"},
        {storey + "tower 3\n", 2, "unknown statement"},
        {storey + "wall 11 0 0 4 0\nwall 11 4 0 4 3\n", 3, "the id 11 is taken"},
        {storey + "wall 11 0 0 4 0\nwindow 11 at 1 width 1 height 1\n", 3, "the id 11 is taken"},
        {storey + "wall 11 1 1 1 1\n", 2, "no length"},
        {storey + "wall 11 0 0 4 0 bottom 2 top 1\n", 2, "not above its bottom"},
        {storey + "wall 11 0 0 4 0\nwindow 101 at 3.8 width 1 height 1\n", 3, "outside its wall"},
        {storey + "wall 11 0 0 4 0\nwindow 101 at 2 width 1 height 2 sill 1\n", 3, "above its wall"},
        {storey + "wall 11 0 0 4 0\nwall 12 4 0 4 3\nroom 21 11 12\n", 4, "does not end where"},
        {storey + "wall 11 0 0 4 0\nroom 21 11 99\n", 3, "no wall of this storey"},
        {storey + "hole 0 0 1 1\n", 2, "three points"},
        {storey + "support 31 at 1 1 width 0 thickness 0.3\n", 2, "above 0"},
        {storey + "quad 34 corners 0 0 1 1 2 2 3 3 lengths 1 1 width 1\n", 2, "enclose nothing"},
        {storey + "wall 11 0 0 4 0\nprofile 0.5 3 0.2 3\n", 3, "rise from 0 to 1"},
        {"wall 11 0 0 4 0\n", 1, "no storey"},
        {storey + "wall 11 0 0 x 0\n", 2, "'x' is not a number"},
        {storey + "start storey 7\n", 2, "no storey has the id 7"},
        {storey + "wall 11 0 0 4 0\nsteps\npick 12\n", 4, "no element has the id 12"},
        {storey + "steps\nfly away\n", 3, "unknown step"},
        {storey + "steps\nsave ../outside\n", 3, "not a file name"},
        {storey + "steps\neditor pointer down 1.5 0\n", 3, "fraction"},
        {storey + "wall 11 0 0 4 0\nsteps\nchange 12 8\n", 4, "no element has the id 12"},
        {storey + "steps\ntexture 0\n", 3, "ids are above 0"},
        {storey + "steps\nclosed \"Miroir Dalles\" 0\n", 3, "more than 0 seconds"},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        std::string error;
        EXPECT_FALSE(halvo_host::ParseScenarioText(c.text, scenario, error)) << c.text;
        // rfind from position 0 can match only at the start, so this demands that the message
        // begins with the line number.
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
