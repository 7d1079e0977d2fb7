// Whatever the engine takes in through its exports, it can store and open again: values beyond
// what a plan holds are refused where they are given, and a plan that would not open again is
// never written.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TileFixture.h"
#include "com/SafeArray.h"
#include "fliesen/CHilfslinie.h"
#include "fliesen/EngineState.h"
#include "fliesen/PlanBounds.h"
#include "fliesen/PlanRefusal.h"
#include "fliesen/PlanStore.h"
#include "fliesen/TileView.h"
#include "fliesen/Zudedor.h"
#include "win/WinControlStyles.h"
#include "win/WinMessage.h"
#include "win/WinError.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace fliesen::testing {
namespace {

constexpr float kBound = kPlanLargestValue;
const float kBeyondBound = std::nextafter(kBound, FLT_MAX);
constexpr int32_t kBoundsElement = 5, kBoundsKey = 1;

class PlanBounds : public TileTest {
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        texture = MakeBitmap("grey.bmp", "grey");
        form = CreateWindowExA(0, "STATIC", "editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        if (IsWindow(form))
            DestroyWindow(form);
        driver.RunUntilIdle();
    }

    // An export that takes a point list, given the points as the host hands them over.
    static int32_t WithPoints(const std::vector<PointF>& points, const std::function<int32_t(const PointList*)>& call)
    {
        SAFEARRAY* array = com::CreateRecordVector(sizeof(PointF), 0, static_cast<ULONG>(points.size()));
        std::memcpy(array->pvData, points.data(), points.size() * sizeof(PointF));
        const PointList list{static_cast<int32_t>(points.size()), static_cast<int32_t>(points.size()), array};
        const int32_t result = call(&list);
        SafeArrayDestroy(array);
        return result;
    }
    static int32_t SetWorkingArea(const std::vector<PointF>& points, int32_t id = kBoundsElement)
    {
        return WithPoints(points, [id](const PointList* list) { return fwSetWorkingArea(list, id, kBoundsKey); });
    }
    // The tile window in the form, 400 x 300 pixels.
    void Open()
    {
        const RECT rect{0, 0, 399, 299};
        ASSERT_EQ(fwCreateTileWindow(form, nullptr, &rect), 1);
        RECT client{0, 0, 400, 300};
        MoveWindow(Engine().tileWindow, 0, 0, 400, 300, TRUE);
        GetClientRect(Engine().tileWindow, &client);
        Engine().view.client = client;
    }
    int32_t AddArticle(const TileRecord& record, int32_t id)
    {
        const std::vector<uint8_t> bytes = Bytes(record, texture);
        return fwAddFliesenMetaData(bytes.data(), static_cast<int32_t>(bytes.size()), id, 1, "article");
    }
    void SelectRow(int row) { SendMessageA(Engine().tileList.Window(), LB_SETCURSEL, static_cast<WPARAM>(row), 0); }
    // The topmost tiled area under the point.
    static CBereich* AreaAt(float x, float y)
    {
        for (size_t i = 0; i < Engine().areas.Size(); ++i) {
            CBereich* area = Engine().areas.At(i);
            if (area->IsTiled() && area->ContainsPoint(PointF{x, y}))
                return area;
        }
        return nullptr;
    }
    // The area record of fwExchangeBereichData: colour, joint width, angle, origin x and y.
    static int32_t SetAreaData(float width, float angle, float x, float y)
    {
        unsigned char record[20];
        const COLORREF colour = 0x808080;
        std::memcpy(record, &colour, 4);
        std::memcpy(record + 4, &width, 4);
        std::memcpy(record + 8, &angle, 4);
        std::memcpy(record + 12, &x, 4);
        std::memcpy(record + 16, &y, 4);
        return fwExchangeBereichData(record, 0);
    }
    static HilfslinieRecord Line(float x1, float y1, float x2, float y2)
    {
        HilfslinieRecord line;
        line.kind = kLineThroughPoints;
        line.x1 = x1, line.y1 = y1, line.x2 = x2, line.y2 = y2;
        line.unbounded = 1;
        return line;
    }

    win::testing::Driver driver;
    std::string texture;
    HWND form = nullptr;
};

TEST_F(PlanBounds, TheLargestPlanOpensAgainAndTheFirstValueBeyondIsRefused)
{
    // Coordinates: a working area reaching the bound on every side; one a hair beyond, or not a
    // number, is refused and changes nothing.
    ASSERT_EQ(SetWorkingArea(Rect(-kBound, -kBound, kBound, kBound)), 1);
    EXPECT_EQ(SetWorkingArea(Rect(-kBound, -kBound, kBeyondBound, kBound)), 0);
    EXPECT_EQ(SetWorkingArea(Rect(-kBound, -kBound, kBound, NAN)), 0);
    EXPECT_EQ(Engine().workingArea.outline->boundingBox.maxX, kBound);
    EXPECT_EQ(Engine().workingArea.outline->boundingBox.maxY, kBound);
    Open();
    ASSERT_EQ(FPInitialize(0), 1);
    ASSERT_EQ(fwShowAll(), 1);

    // Sizes: the longest tile the engine takes, laid without joint, has the largest cell a plan
    // holds; a longer one is refused.
    ASSERT_EQ(AddArticle(MakeRectangleTile(kBound, kBound), 1), 1);
    ASSERT_EQ(AddArticle(MakeRectangleTile(10, 10), 2), 1);
    EXPECT_EQ(AddArticle(MakeRectangleTile(kBeyondBound, 10), 3), 0);
    EXPECT_EQ(GetAnzFliesenInList(), 2);
    int32_t reload = 0;
    ExchangeLongValue(25, &reload);
    float joint = 0;
    ASSERT_EQ(ExchangeNumValue(4, &joint), 1);

    // A rectangle over the left half, reaching the bound, tiled with the longest tile; a
    // rectangle with a corner beyond is not made.
    ASSERT_EQ(fwSetMouseMode(123), 123);
    fwDrawSelRect(1, -kBound, -kBound);
    EXPECT_EQ(fwDrawSelRect(3, -1, kBeyondBound), 0);
    EXPECT_EQ(GetAnzBereiche(), 1) << "only the whole-surface area";
    fwDrawSelRect(1, -kBound, -kBound);
    fwDrawSelRect(3, 0, kBound);
    ASSERT_EQ(GetAnzBereiche(), 2);
    SelectRow(0);
    SetTexturForBereich(-kBound / 2, 0);
    CBereich* left = AreaAt(-kBound / 2, 0);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(left->layout.tileTexture, nullptr);
    EXPECT_EQ(left->layout.cellWidth, kBound);

    // Joint widths, angles and origins: the rest of the wall with the small tile, the widest
    // joint, and its angle and origin on the bound; one step beyond changes nothing.
    SelectRow(1);
    SetTexturForBereich(kBound / 2, 0);
    CBereich* whole = AreaAt(kBound / 2, 0);
    ASSERT_NE(whole, nullptr);
    ASSERT_TRUE(whole->HasFlag(kBereichFixed));
    Engine().selectedArea = whole;
    ASSERT_EQ(SetAreaData(kLargestJointWidth, kBound, kBound, -kBound), 1);
    ASSERT_NE(whole->layout.tileTexture, nullptr);
    EXPECT_EQ(whole->layout.cellWidth, 10 + kLargestJointWidth);
    EXPECT_EQ(SetAreaData(std::nextafter(kLargestJointWidth, FLT_MAX), kBound, kBound, -kBound), 0);
    EXPECT_EQ(SetAreaData(kLargestJointWidth, -kBeyondBound, kBound, -kBound), 0);
    EXPECT_EQ(SetAreaData(kLargestJointWidth, kBound, kBeyondBound, -kBound), 0);
    float beyond = kBeyondBound;
    ExchangeNumValue(31, &beyond);
    ExchangeNumValue(33, &beyond);
    EXPECT_EQ(whole->layout.jointWidth, kLargestJointWidth);
    EXPECT_EQ(whole->layout.angle, kBound);
    EXPECT_EQ(whole->layout.originX, kBound);
    EXPECT_EQ(whole->layout.originY, -kBound);

    // A guide line from corner to corner; one beyond takes no slot and its record names none.
    unsigned char record[kGuideLineRecordSize];
    WriteGuideLineRecord(Line(-kBound, kBound, kBound, -kBound), record);
    EXPECT_GE(fwCreateGuideLine(record, 1), 0);
    WriteGuideLineRecord(Line(-kBound, kBound, kBeyondBound, -kBound), record);
    EXPECT_EQ(fwCreateGuideLine(record, 1), -1);
    EXPECT_EQ(ReadGuideLineRecord(record).index, -1);
    EXPECT_EQ(GetAnzHilfslinien(), 1);

    // Zoom: about a point near the far corner, doubled until refused. The last zoom taken still
    // tells a pixel there from its neighbour, both ways.
    Engine().snap.lastSnapped = PointF{kBound * 0.99f, kBound * 0.99f};
    while (fwSetZoom(2, 1) == 1) {
    }
    const WorldTransform& t = Engine().transform;
    const float reach = Engine().view.extent.maxX;
    EXPECT_LE(t.scaleX * reach, kLargestPlanPixel);
    EXPECT_GT(2 * t.scaleX * reach, kLargestPlanPixel) << "the first zoom refused is the one beyond";
    const POINT centre{200, 150}, next{201, 151};
    const PointF there = t.ToWorld(centre);
    EXPECT_GT(there.x, 0.9f * kBound);
    EXPECT_GT(there.y, 0.9f * kBound);
    EXPECT_GT(t.ToWorld(next).x, there.x);
    EXPECT_LT(t.ToWorld(next).y, there.y);
    EXPECT_EQ(t.ToPixel(t.ToWorld(next)).x, next.x);
    EXPECT_EQ(t.ToPixel(t.ToWorld(next)).y, next.y);

    // The whole plan goes into the building's image and into a file, and both open again with
    // every value on the bound.
    ASSERT_EQ(UpdateFP(1), 1);
    PlanContent current;
    ASSERT_TRUE(ReadCurrentPlan(current));
    ASSERT_EQ(fwSaveFliesenplan(folder.Windows("largest.hfp").c_str()), 1);
    std::vector<uint8_t> bytes;
    PlanContent saved;
    std::string why;
    ASSERT_TRUE(ReadPlanFile(folder.Windows("largest.hfp"), bytes, saved, &why)) << why;
    ASSERT_EQ(saved.elements.size(), 1u);
    const PlanElement& element = saved.elements[0];
    EXPECT_EQ(element.box.minX, -kBound);
    EXPECT_EQ(element.box.maxY, kBound);
    ASSERT_EQ(element.areas.size(), 2u);
    EXPECT_EQ(element.areas[0].cellWidth, kBound);
    EXPECT_EQ(element.areas[1].jointWidth, kLargestJointWidth);
    EXPECT_EQ(element.areas[1].angle, kBound);
    EXPECT_EQ(element.areas[1].originY, -kBound);
    ASSERT_EQ(element.guideLines.size(), 1u);
    EXPECT_EQ(element.guideLines[0].x2, kBound);

    ASSERT_EQ(SetWorkingArea(Rect(-kBound, -kBound, kBound, kBound)), 1);
    ASSERT_EQ(fwOpenFliesenplan(folder.Windows("largest.hfp").c_str()), 1);
    CBereich* reopened = AreaAt(-kBound / 2, 0);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->boundingBox.minX, -kBound);
    EXPECT_EQ(reopened->layout.cellWidth, kBound);
}

TEST_F(PlanBounds, MovesAndLoadsThatWouldLeaveThePlanAreRefused)
{
    // A rectangle at the bound: a move that would carry it beyond leaves it where it was.
    ASSERT_EQ(SetWorkingArea(Rect(kBound - 10, 0, kBound, 10)), 1);
    Open();
    ASSERT_EQ(FPInitialize(0), 1);
    ASSERT_EQ(fwShowAll(), 1);
    CBereich* area = Engine().areas.AddRectBereich(kBound - 5, 1, kBound, 5, kKindTiled);
    ASSERT_NE(area, nullptr);
    area->SetFlags(0x66, true);
    EXPECT_EQ(Engine().areas.AddRectBereich(kBound - 5, 1, kBeyondBound, 5, kKindTiled), nullptr);
    const std::vector<PointF> before = area->outline;
    Engine().selectedArea = area;
    area->SetSelected(true);
    ASSERT_EQ(fwSetMouseMode(124), 124);
    Engine().snap.lastSnapped = PointF{0, 0};  // far from every vertex: the whole area moves
    fwMoveSelectedItem(1, kBound - 4, 2);
    EXPECT_EQ(fwMoveSelectedItem(3, kBound - 2, 2), 0);
    EXPECT_EQ(area->outline, before);
    fwMoveSelectedItem(1, kBound - 4, 2);
    EXPECT_EQ(fwMoveSelectedItem(3, kBound - 7, 2), 1);
    EXPECT_LT(area->boundingBox.maxX, kBound - 2) << "a move that stays within is made";

    // A vertex or a polygon point beyond is not taken.
    EXPECT_EQ(fwSetMouseMode(126), 126);
    EXPECT_EQ(fwDrawSelPolygon(1, kBeyondBound, 1), 0);
    EXPECT_TRUE(Engine().gesture.polygon.empty());

    // A drawing scaled beyond what a plan holds is not placed.
    const std::vector<PointF> drawing = Rect(0, 0, 1, 1);
    SAFEARRAY* array = com::CreateRecordVector(sizeof(PointF), 0, 4);
    std::memcpy(array->pvData, drawing.data(), 4 * sizeof(PointF));
    const PointList list{4, 4, array};
    ASSERT_EQ(fwImportPolygonFromFile(&list, 0, 1), 1);
    EXPECT_EQ(fwImportPolygonFromFile(&list, 1e-7f, 3), 0);
    EXPECT_FALSE(Engine().areas.PlaceSheet(FLT_MAX, FLT_MAX, kBound - 0.5f, 0)) << "its far corner would lie beyond";
    EXPECT_TRUE(Engine().areas.ImportedPolygons().empty()) << "the set is dropped";
    std::memcpy(array->pvData, Rect(0, 0, kBeyondBound, 1).data(), 4 * sizeof(PointF));
    EXPECT_EQ(fwImportPolygonFromFile(&list, 0, 1), 0);
    SafeArrayDestroy(array);

    // An element whose working area moved across the plan: following it would carry its guide
    // line beyond, so its plan opens where it was stored and can be stored again.
    ASSERT_EQ(SetWorkingArea(Rect(-kBound, 0, -kBound + 10, 10), 6), 1);
    ASSERT_EQ(FPInitialize(0), 1);
    unsigned char record[kGuideLineRecordSize];
    WriteGuideLineRecord(Line(-kBound, 5, 0, 5), record);
    ASSERT_GE(fwCreateGuideLine(record, 1), 0);
    ASSERT_EQ(UpdateFP(1), 1);
    ASSERT_EQ(SetWorkingArea(Rect(kBound - 10, 0, kBound, 10), 6), 1);
    ASSERT_EQ(FPInitialize(0), 1);
    ASSERT_EQ(GetAnzHilfslinien(), 1);
    EXPECT_EQ(Engine().guideLines.Slot(0).record.x1, -kBound);
    ASSERT_EQ(UpdateFP(1), 1);
    PlanContent plan;
    EXPECT_TRUE(ReadCurrentPlan(plan));
}

// Every refusal goes to the engine's trace with its reason: the quantity as given and the bounds
// it should lie within. The refusals a person meets through the editor (an element, an opening,
// a drawing) keep the same reason in the person's words for the host; the others leave none.
TEST_F(PlanBounds, EachRefusalIsTracedWithTheQuantityAndItsBounds)
{
    ASSERT_EQ(SetWorkingArea(Rect(0, 0, 4, 2.5f)), 1);
    Open();
    ASSERT_EQ(FPInitialize(0), 1);
    ASSERT_EQ(fwShowAll(), 1);
    // A hundred pixels a metre: a zoom by 1e30 would take it far beyond the closest view.
    Engine().transform.scaleX = 100;
    Engine().transform.scaleY = -100;
    // A drawing of 2 x 2 units waiting for its scale.
    auto importSquare = [] { return WithPoints(Rect(0, 0, 2, 2), [](const PointList* list) {
        return fwImportPolygonFromFile(list, 0, 1);
    }); };
    // Answered 1 either way: 0 here when the snap distance was not taken.
    auto snapDistance = [](int32_t pixels) {
        const int32_t before = Engine().snapDistance;
        return ExchangeLongValue(46, &pixels) == 1 && Engine().snapDistance == before ? 0 : 1;
    };
    struct Case {
        std::function<int32_t()> call;
        std::string reason;
        std::string forPerson = "";  // none for a refusal no person meets
    };
    const std::string plan = " lies beyond -1000000 to 1000000 ";
    const std::string planForPerson = " dépasse les limites de -1000000 à 1000000 ";
    const std::string outside = "the opening (x 10 to 11 m, y 10 to 11 m) lies outside the working area (x 0 to 4 m, "
                                "y 0 to 2.5 m)";
    const std::string outsideForPerson = "l'ouverture (x de 10 à 11 m, y de 10 à 11 m) se trouve hors de la surface à "
                                         "daller (x de 0 à 4 m, y de 0 à 2.5 m)";
    const Case cases[] = {
        {[&] { return AddArticle(MakeRectangleTile(0, 0), 11); },
         "fwAddFliesenMetaData: refused: tile 11: the texture covers 0 x 0 cm; both must be above 0"},
        {[&] { return AddArticle(MakeRectangleTile(-20, -20), 12); }, "the texture covers -20 x -20 cm"},
        {[&] { return AddArticle(MakeRectangleTile(NAN, 10), 13); }, "tile 13: the texture width nan cm is not a number"},
        {[&] { return AddArticle(MakeRectangleTile(INFINITY, 10), 14); }, "the texture width inf cm" + plan + "cm"},
        {[&] { return AddArticle(MakeRectangleTile(2e6f, 10), 15); }, "the texture width 2000000 cm" + plan + "cm"},
        {[] { return WithPoints(Rect(0, 0, 2e6f, 1), fwAddFenster); },
         "fwAddFenster: refused: point 2 (2000000, 0) m" + plan + "m", "le point 2 (2000000, 0) m" + planForPerson + "m"},
        {[] { return WithPoints(Rect(10, 10, 11, 11), fwAddWandloch); }, "fwAddWandloch: refused: " + outside,
         outsideForPerson},
        {[] { return WithPoints(Rect(10, 10, 11, 11), fwAddFenster); }, "fwAddFenster: refused: " + outside,
         outsideForPerson},
        {[] { return WithPoints(Rect(10, 10, 11, 11), fwAddTuer); }, "fwAddTuer: refused: " + outside, outsideForPerson},
        // Answered 1 either way: 0 here when the width was not taken.
        {[] {
             float width = 100;
             return ExchangeNumValue(4, &width) == 1 && Engine().defaultJointWidth != 100 ? 0 : 1;
         },
         "ExchangeNumValue: refused: id 4: the joint width 100 cm is ignored; the default joint width takes 0 <= w "
         "< 100 cm"},
        {[&] { return snapDistance(-5); },
         "ExchangeLongValue: refused: id 46: the snap distance -5 pixels is ignored; it takes 0 to 100 pixels"},
        {[&] { return snapDistance(100000); }, "id 46: the snap distance 100000 pixels is ignored"},
        {[] {
             int32_t value = 0;
             return ExchangeLongValue(7, &value);
         },
         "ExchangeLongValue: refused: id 7 is none of the values it exchanges"},
        {[] { return fwImportPolygonFromFile(nullptr, 1e-30f, 3); },
         "fwImportPolygonFromFile: refused: mode 3: no polygon was imported", "aucun polygone n'a été importé"},
        {[] { return WithPoints(Rect(0, 0, 1e12f, 1e12f), [](const PointList* list) {
             return fwImportPolygonFromFile(list, 0, 1);
         }); },
         "fwImportPolygonFromFile: refused: mode 1: point 2 (1e+12, 0)" + plan.substr(0, plan.size() - 1),
         "le point 2 (1e+12, 0)" + planForPerson.substr(0, planForPerson.size() - 1)},
        {[&] { return importSquare() == 1 ? fwImportPolygonFromFile(nullptr, 1e30f, 3) : 1; },
         "fwImportPolygonFromFile: refused: mode 3: at the scale 1e+30 the drawing of 2 x 2 units would measure "
         "2e-30 x 2e-30 m; a plan takes drawings of 0.001 to 1000000 m a side",
         "à l'échelle 1e+30, le dessin de 2 x 2 unités mesurerait 2e-30 x 2e-30 m ; un calepinage prend des dessins "
         "de 0.001 à 1000000 m de côté"},
        {[] { return fwImportPolygonFromFile(nullptr, 1e-30f, 3); },
         "at the scale 1e-30 the drawing of 2 x 2 units would measure 2e+30 x 2e+30 m",
         "à l'échelle 1e-30, le dessin de 2 x 2 unités mesurerait 2e+30 x 2e+30 m ; un calepinage prend des dessins "
         "de 0.001 à 1000000 m de côté"},
        {[] { return fwImportPolygonFromFile(nullptr, NAN, 3); }, "mode 3: the scale nan is not a number",
         "l'échelle nan n'est pas un nombre"},
        {[] { return fwSetZoom(0, 0); }, "fwSetZoom: refused: the factor 0 is not a positive number"},
        {[] { return fwSetZoom(-5, 0); }, "the factor -5 is not a positive number"},
        {[] { return fwSetZoom(NAN, 0); }, "the factor nan is not a positive number"},
        {[] { return fwSetZoom(1e30f, 0); },
         "the factor 1e+30 would take the scale from 100 to 1e+32 pixels a metre; the tile window shows 5 to 1000"},
        {[] { return SetWorkingArea(Rect(0, 0, 1e7f, 1e7f)); },
         "fwSetWorkingArea: refused: point 2 (10000000, 0) m" + plan + "m",
         "le point 2 (10000000, 0) m" + planForPerson + "m"},
        {[] { return SetWorkingArea(Rect(1, 1, 1, 1)); },
         "fwSetWorkingArea: refused: the outline has 1 distinct point; a working area needs 3 or more",
         "le contour n'a qu'un point distinct ; une surface à daller en demande 3 ou plus"},
        {[] { return SetWorkingArea({{0, 0}, {2, 0}, {4, 0}}); },
         "fwSetWorkingArea: refused: the outline encloses 0 square metres; a working area needs more than 0",
         "le contour entoure 0 m² ; une surface à daller en demande plus de 0"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        const int32_t result = c.call();
        const std::string traced = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 0) << c.reason;
        EXPECT_NE(traced.find(c.reason), std::string::npos) << "expected: " << c.reason << "\ntraced: " << traced;
        char forPerson[260] = "<unchanged>";
        EXPECT_EQ(GetLastRefusal(forPerson), static_cast<int32_t>(c.forPerson.size())) << c.reason;
        EXPECT_EQ(forPerson, c.forPerson) << c.reason;
    }
    EXPECT_EQ(GetAnzFliesenInList(), 0);
    EXPECT_EQ(Engine().workingArea.outline->boundingBox.maxX, 4) << "the working area stays";
    EXPECT_EQ(Engine().areas.Size(), 1u) << "only the whole-surface area: no opening, no placed drawing";
    EXPECT_EQ(Engine().snapDistance, 4);
}

// The last guard: a value that slipped into the model is caught where the plan is written, and
// nothing is written that would not open again, nor is the building's plan replaced by it.
TEST_F(PlanBounds, APlanThatWouldNotOpenAgainIsNeverWritten)
{
    ASSERT_EQ(SetWorkingArea(Rect(0, 0, 4, 2.5f), 5), 1);
    ASSERT_EQ(FPInitialize(0), 1);
    ASSERT_EQ(UpdateFP(1), 1);
    ASSERT_EQ(SetWorkingArea(Rect(0, 0, 3, 2), 6), 1);
    ASSERT_EQ(FPInitialize(0), 1);
    CBereich* area = Engine().areas.AddRectBereich(1, 1, 2, 2, kKindTiled);
    ASSERT_NE(area, nullptr);
    area->outline[2].x = 2 * kBound;

    EXPECT_EQ(fwSaveFliesenplan(folder.Windows("bad.hfp").c_str()), 0);
    EXPECT_EQ(GetLastError(), kPlanBeyondLimits);
    EXPECT_FALSE(std::filesystem::exists(folder.Posix("bad.hfp")));
    SetLastError(0);
    EXPECT_EQ(UpdateFP(1), 0);
    EXPECT_EQ(GetLastError(), kPlanBeyondLimits);
    EXPECT_EQ(IsDirty(), 1) << "the changes are not taken as saved";
    PlanContent plan;
    ASSERT_TRUE(ReadCurrentPlan(plan));
    ASSERT_EQ(plan.elements.size(), 1u);
    EXPECT_EQ(plan.elements[0].id, 5u) << "the other element's plan stays";
}

}  // namespace
}  // namespace fliesen::testing
