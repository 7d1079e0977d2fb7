// Building elements hovered and picked in the host's plan view and taken into the engine's working
// area, read back from the engine's plan file through the independent plan reader.
#include <fstream>
#include <regex>
#include <set>

#include "TegulonFixture.h"
#include "halvo_host/HalvoInterfaces.h"
#include "tegulon/Program.h"
#include "tegulon/VerfliesenProc.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "tegulon/ZudedorBinding.h"
#include "testsupport/RunTool.h"
#include "win/WinMessageBox.h"

namespace tegulon::testing {
namespace {

using Vertex = std::pair<double, double>;

// Walls 40-43 around a room 50 of 4 x 3 m, a rectangular support 20 and a round one 21, a boxed
// element 22, two four-corner elements 30 and 31; storey 2 above with a floor hole.
const char* const kBuilding =
    "storey 1 height 2.5\n"
    "wall 40 0 3 4 3\nwall 41 4 3 4 6\nwall 42 4 6 0 6\nwall 43 0 6 0 3\n"
    "room 50 40 41 42 43\n"
    "hole 1 4 2 4 2 5 1 5\n"
    "support 20 at 1 1 width 0.5 thickness 0.3\n"
    "support 21 at 2.5 1 width 0.4 thickness 0.4 round\n"
    "boxed 22 at 6 1 width 0.4 thickness 0.2 height 2\n"
    "quad 30 corners 8 0 9 0 9 1 8 1 lengths 0.2 0.6 width 1\n"
    "quad 31 corners 10 0 11 0 11 1 10 1 lengths 0.3 0.5 width 1.2\n"
    "storey 2 height 2.5\n"
    "walls\nwall 60 0 3 4 3\nwall 61 4 3 4 6\nwall 62 4 6 0 6\nwall 63 0 6 0 3\n"
    "room 70 60 61 62 63\n"
    "hole 1.5 4 2.5 4 2.5 5\n";

class IntakeTest : public TegulonTest {
protected:
    // The engine's plan of the element, written to a plan file and read by the independent reader,
    // which fails the test unless the element's id, key and box and its one area's outline match.
    std::string CheckedPlan(int32_t id, int32_t key, float width, float height)
    {
        Zudedor().FPInitialize(0);
        Zudedor().UpdateFP(1);
        EXPECT_EQ(Zudedor().fwSaveFliesenplan(WindowsFolder("element.hfp").c_str()), 1);
        const std::string w = std::to_string(width), h = std::to_string(height);
        std::ofstream(Folder("expected.json"))
            << R"({"elements": [{"id": )" << id << R"(, "key": )" << key << R"(, "box": [0.0, 0.0, )" << w << ", " << h
            << R"(], "areas": [{"outline": [[0.0, 0.0], [)" << w << R"(, 0.0], [)" << w << ", " << h << "], [0.0, " << h
            << "], [0.0, 0.0]]}]}]}";
        return test_support::RunTool("python3 " PLAN_READER " " + Folder("element.hfp") + " " + Folder("expected.json"));
    }
    // The corners of the triangles that cover the area: its outline's and its holes'.
    static std::set<Vertex> PieceVertices(const std::string& json)
    {
        std::set<Vertex> vertices;
        const std::string pieces = json.substr(json.find("\"pieces\""));
        static const std::regex pair(R"(\[(-?[0-9.e-]+), (-?[0-9.e-]+)\])");
        for (std::sregex_iterator it(pieces.begin(), pieces.end(), pair), end; it != end; ++it)
            vertices.insert({std::round(std::stod((*it)[1]) * 1000) / 1000, std::round(std::stod((*it)[2]) * 1000) / 1000});
        return vertices;
    }
    bool EditorTimerRuns() const { return main->EditorTimerStarted(); }
};

TEST_F(IntakeTest, WallWithWindowBecomesItsRectangleWithTheWindowInPlace)
{
    // The window's middle 1 m from the wall's start, 0.4 wide: its near side point 0.2 from there.
    UseScenario(ScenarioWithSuite("storey 1 height 2.5\nwall 10 0 0 4 0\nwindow 11 at 1 width 0.4 height 1 sill 1\n"));
    ASSERT_TRUE(Start());
    Pick(2, 0.05);
    EXPECT_EQ(Program().lCurrentElementID, 10);
    EXPECT_EQ(Program().lCurrentElementKey, kKeyWallSide);
    EXPECT_TRUE(EditorTimerRuns());
    const std::set<Vertex> expected = {{0, 0}, {4, 0}, {4, 2.5}, {0, 2.5}, {0.8, 1}, {1.2, 1}, {1.2, 2}, {0.8, 2}};
    EXPECT_EQ(PieceVertices(CheckedPlan(10, kKeyWallSide, 4, 2.5f)), expected);
    // The input ended in the host, which went back to its rest state.
    const std::vector<std::string>& calls = Host()->Record().calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "View2D.EndInput()"), calls.end());
}

TEST_F(IntakeTest, ColumnsUnfoldTheirFacesIntoOneStrip)
{
    UseScenario(ScenarioWithSuite(kBuilding));
    ASSERT_TRUE(Start());
    struct Case {
        double x, y;
        int32_t id, key;
        float width, height;
    };
    const Case cases[] = {
        {1, 1, 20, kKeySupport, 1.6f, 2.5f},       // 2 x 0.3 + 2 x 0.5, as high as the storey
        {6, 1, 22, kKeyBoxedElement, 1.2f, 2},     // its own height
        {8.5, 0.5, 30, kKeyQuadElement, 1, 1},     // width 1, 2 x 0.2 + 0.6 deep
        {10.5, 0.5, 31, kKeyQuadElement, 1.2f, 1.1f},
    };
    for (const Case& c : cases) {
        Pick(c.x, c.y);
        EXPECT_EQ(Program().lCurrentElementID, c.id);
        EXPECT_EQ(Program().lCurrentElementKey, c.key);
        CheckedPlan(c.id, c.key, c.width, c.height);
    }
    // Each four-corner element keeps its own plan.
    EXPECT_EQ(Zudedor().HasElementIDInFliesenplan(30), kKeyQuadElement);
    EXPECT_EQ(Zudedor().HasElementIDInFliesenplan(31), kKeyQuadElement);
}

TEST_F(IntakeTest, FloorOfTheLowestStoreyHasNoHolesItsCeilingTakesItsStoreysHoles)
{
    UseScenario(ScenarioWithSuite(kBuilding));
    ASSERT_TRUE(Start());
    PressButton(main->fpBodenBtn);
    Pick(2, 4.5);
    EXPECT_EQ(Program().lCurrentElementKey, kKeyFloor);
    EXPECT_FLOAT_EQ(Program().defaultFrame.p1[2], 2.5f);
    const std::set<Vertex> room = {{0, 3}, {4, 3}, {4, 6}, {0, 6}};
    Zudedor().FPInitialize(0);
    Zudedor().UpdateFP(1);
    Zudedor().fwSaveFliesenplan(WindowsFolder("floor.hfp").c_str());
    EXPECT_EQ(PieceVertices(test_support::RunTool("python3 " PLAN_READER " " + Folder("floor.hfp"))), room);

    PressButton(main->fpDeckenBtn);
    Pick(3, 4.5);
    EXPECT_EQ(Program().lCurrentElementKey, kKeyCeiling);
    Zudedor().FPInitialize(0);
    Zudedor().UpdateFP(1);
    Zudedor().fwSaveFliesenplan(WindowsFolder("ceiling.hfp").c_str());
    const std::set<Vertex> ceiling = PieceVertices(test_support::RunTool("python3 " PLAN_READER " " + Folder("ceiling.hfp")));
    EXPECT_EQ(ceiling.size(), 8u);  // the outline's corners and the hole's
}

TEST_F(IntakeTest, RoundSupportIsRefusedWhileHoveringAndAClickOnlyCancels)
{
    UseScenario(ScenarioWithSuite(kBuilding));
    ASSERT_TRUE(Start());
    Hover(2.5, 1);
    EXPECT_EQ(Host()->Record().statusText, "Les Supports ronds ne peuvent pas être dallés !");
    EXPECT_TRUE(main->oHoveredElement.IsNothing());
    const size_t callsBefore = Host()->Record().calls.size();
    Click(2.5, 1);
    const std::vector<std::string> calls(Host()->Record().calls.begin() + static_cast<long>(callsBefore),
                                         Host()->Record().calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "View2D.CancelInput()"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "View2D.EndInput()"), calls.end());
    EXPECT_FALSE(EditorTimerRuns());

    // A rectangular support is offered, and hovering it again draws nothing more.
    Hover(1, 1);
    EXPECT_EQ(Host()->Record().statusText, "Daller les supports");
    Hover(1.05, 1);
    const std::vector<std::string>& all = Host()->Record().calls;
    EXPECT_EQ(std::count(all.begin(), all.end(), "Application.NewPolyline(256)"), 1);
    // The highlight is the one temporary object of the plan view.
    HostObject list = main->Halvo.Object("View2D").Object("TempObjects");
    EXPECT_EQ(HostObject::Long(list.Property("Count")), 1);
    win::SavePng(driver.Capture(Host()->PlanView()), test_support::OutputPath("tegulon-hover-support.png"));
}

TEST_F(IntakeTest, ErrorWhileReadingAWallIsShownAndOpensNothing)
{
    UseScenario(ScenarioWithSuite("storey 1 height 2.5\nwall 10 0 0 4 0\nwindow 11 at 1 width 0.4 height 1\n"));
    ASSERT_TRUE(Start());
    Host()->FailMember("Windows");
    driver.AnswerMessageBox(IDOK, "Dallage mural démonté : 440");
    Pick(2, 0.05);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_FALSE(EditorTimerRuns());
    EXPECT_FALSE(ProgramEnded());
}

TEST_F(IntakeTest, RetileFindsOnlyWallsAndRoomsOfTheCurrentStorey)
{
    UseScenario(ScenarioWithSuite(kBuilding));
    ASSERT_TRUE(Start());
    struct Case {
        int32_t id, key;
        bool found;
    };
    const Case cases[] = {
        {41, kKeyWallSide, true}, {50, kKeyFloor, true}, {50, kKeyCeiling, true},
        {20, kKeySupport, false}, {30, kKeyQuadElement, false}, {60, kKeyWallSide, false},  // storey 2
        {41, kKeyFloor, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RetileElement(c.id, c.key, true), c.found) << c.id << " " << c.key;
    EXPECT_FALSE(EditorTimerRuns());  // stay closed
}

}  // namespace
}  // namespace tegulon::testing
