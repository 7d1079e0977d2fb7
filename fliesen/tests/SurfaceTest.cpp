/*
 * Checks how tiled areas of a stored plan become geometry, face counts and property texts for the
 * host, and how the host's objects are tied to those areas. Most tests build a small plan, turn it
 * into an image with WritePlanImage and make it the engine's current one; the functions under test
 * then find an area by element, index and key. Geometry comes back in an array the host supplies,
 * whose first two elements carry the frame on the way in. Host objects are counted by reference,
 * and g_removed records which of them the engine reports as removed.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "com/SafeArray.h"
#include "com/Unknown.h"
#include "fliesen/EngineState.h"
#include "fliesen/PlanImage.h"
#include "fliesen/SurfaceGeometry.h"
#include "fliesen/Zudedor.h"
#include "testsupport/WholeFile.h"
#include "win/ByteOrder.h"

namespace fliesen {
namespace {

// These options share an argument with the key, above its low 16 bits. Only those low bits are
// compared, which is why an element stored with key 0x10004 answers a query for 4.
constexpr int32_t kRequireTile = 1 << 16;
constexpr int32_t kOutline = 1 << 17;
constexpr uint32_t kArticle = 77;

// A host object that counts its references.
struct Counted : IUnknown {
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    // Nothing is deleted at 0, as the tests keep these objects on the stack and read the count
    // afterwards.
    ULONG Release() override { return --references; }
    ULONG references = 1;  // the host's own
};

std::vector<std::vector<void*>> g_removed;
// Receives the addresses of the four pointers and records the pointers themselves. It releases
// nothing, so a drop in a reference count after a removal is the engine's doing.
void RecordRemoval(void** o1, void** o2, void** o3, void** o4) { g_removed.push_back({*o1, *o2, *o3, *o4}); }

// A tiled area over the outline with one piece of two triangles across its diagonal.
PlanArea TiledRectangle(uint32_t layerId, std::vector<PointF> outline)
{
    PlanArea area;
    area.layerId = layerId;
    area.jointWidth = 0.25f;
    area.jointColour = 0x808080;
    area.cellWidth = 20;
    area.cellHeight = 10;
    area.tileIds = {kArticle};
    const PointF a = outline[0], b = outline[1], c = outline[2], d = outline[3];
    // Both triangles contain the edge a-c, so the outline needs four corners in order around the
    // shape. The outline is then closed by repeating its first point.
    area.pieces = {{a, b, c, a, c, d}};
    outline.push_back(outline.front());
    area.outline = std::move(outline);
    return area;
}

PlanElement Element(uint32_t id, uint32_t key, std::vector<PlanArea> areas)
{
    PlanElement element;
    element.id = id;
    element.key = key;
    element.box = BoxF{0, 0, 4, 3};
    element.areas = std::move(areas);
    return element;
}

PlanContent Plan(std::vector<PlanElement> elements)
{
    PlanContent plan;
    plan.elements = std::move(elements);
    // Name and picture file are parted by a tab; the property page shows the part before it.
    plan.strings[kArticle] = "Granit gr\xFCn\tgranit.bmp";
    return plan;
}

// The host's holder over an array of `size` elements, the first two the frame.
struct Holder {
    // Elements 0 and 1 carry the frame's two corners in a, b and c, and a successful call replaces
    // them with its result. Outlines need no frame, so they can start from an array of size 0.
    explicit Holder(ULONG size = 2, SurfaceFrame frame = {})
    {
        holder.elements = com::CreateRecordVector(sizeof(SurfaceElement), 0, size);
        if (size >= 2) {
            auto* e = static_cast<SurfaceElement*>(holder.elements->pvData);
            e[0] = SurfaceElement{frame.x0, frame.y0, frame.z0, 0, 0};
            e[1] = SurfaceElement{frame.x1, frame.y1, frame.z1, 0, 0};
        }
    }
    ~Holder() { SafeArrayDestroy(holder.elements); }
    std::vector<SurfaceElement> Elements() const
    {
        const auto* e = static_cast<const SurfaceElement*>(holder.elements->pvData);
        return std::vector<SurfaceElement>(e, e + holder.elements->rgsabound[0].cElements);
    }
    // The -7 is a mark: where it is still there after a call, the holder was not written.
    SurfaceHolder holder{-7, 0, -7, nullptr};
};

// A row vector times the 4 x 4 matrix held in four elements.
std::vector<double> Times(const std::vector<double>& p, const SurfaceElement* rows)
{
    std::vector<double> out(4, 0);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            const SurfaceElement& row = rows[r];
            const float value = c == 0 ? row.a : c == 1 ? row.b : c == 2 ? row.c : row.d;
            // Column c of the result is the sum of p[r] times row r's field c, so a translation
            // stands in the fourth row. Field e plays no part.
            out[static_cast<size_t>(c)] += p[static_cast<size_t>(r)] * value;
        }
    return out;
}

class Surfaces : public testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        g_removed.clear();
        SetFunctionPointer(reinterpret_cast<void*>(&RecordRemoval), 3);
    }
    void MakeCurrent(const PlanContent& plan) { Engine().planImage = WritePlanImage(plan); }
    std::string Ini() const { return test_support::ReadWholeFile(folder.Posix("fp.ini")); }
};

TEST_F(Surfaces, APieceOfTwoTrianglesGivesElevenElementsAndEightFaces)
{
    // A floor piece from (1, 1) to (3, 2): centre (2, 1.5).
    MakeCurrent(Plan({Element(5, 4, {TiledRectangle(3, {{1, 1}, {3, 1}, {3, 2}, {1, 2}})})}));
    Holder h(2, SurfaceFrame{0, 0, 0.25f, 0, 0, 2.5f});
    // Eleven elements are six vertices, one element at index 6 and the four matrix rows from index
    // 7.
    ASSERT_EQ(GetBereichForElement(5, 0, 4 | kRequireTile, &h.holder), 11);
    EXPECT_EQ(h.holder.count, 11);
    EXPECT_EQ(h.holder.layerId, 3);
    const std::vector<SurfaceElement> e = h.Elements();
    ASSERT_EQ(e.size(), 11u);
    // Vertices relative to the centre; the diagonal (a-c, c-a) is no outline edge.
    const float expected[6][3] = {{-1, -0.5f, 1}, {1, -0.5f, 1}, {1, 0.5f, 0}, {-1, -0.5f, 0}, {1, 0.5f, 1}, {-1, 0.5f, 1}};
    // Corner a is (1, 1) less the centre (2, 1.5), that is (-1, -0.5). Field c belongs to the edge
    // leaving the vertex: a-b and b-c give 1, c-a and a-c give 0, c-d and d-a give 1.
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(e[static_cast<size_t>(i)].a, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(e[static_cast<size_t>(i)].b, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(e[static_cast<size_t>(i)].c, expected[i][2]) << i;
    }
    // Texture repeats of a 20 x 10 cm cell from the origin (0, 0): (3, 2) is 15 by 20 cells.
    EXPECT_FLOAT_EQ(e[2].d, 15);
    // 3 m is 300 cm, or 15 cells of 20; 2 m is 200 cm, or 20 cells of 10.
    EXPECT_FLOAT_EQ(e[2].e, 20);
    EXPECT_EQ(e[6].c, -1.0f);
    // The floor's matrix takes the piece's place on the floor back to its centre.
    const std::vector<double> local = Times({2 + 0.5, 1.5 - 0.25, 0.25, 1}, &e[7]);
    EXPECT_NEAR(local[0], 0.5, 1e-6);
    EXPECT_NEAR(local[1], -0.25, 1e-6);
    EXPECT_NEAR(local[2], 0, 1e-6);
    EXPECT_NEAR(local[3], 1, 1e-6);
    EXPECT_EQ(GetAnz3DFlaechenForElement(nullptr, 5, 4), 8);
}

TEST_F(Surfaces, TheFramesOfWallsCeilingsAndOtherFaces)
{
    // The point measured is (2.5, 1.75) on the face. A wall along x puts it at x 2.5 and height
    // 1.75; the wall along y adds its start, giving y 1 + 2.5 = 3.5 and z 1 + 1.75 = 2.75. A
    // ceiling mirrors x to 4 - 2.5 = 1.5 and takes its height from the frame's second corner, a
    // floor from the first. The box face ignores the frame and stays around its centre. Each
    // matrix must lead back to (0.5, 0.25, 0).
    struct Case {
        const char* what;
        uint32_t key;
        SurfaceFrame frame;
        std::vector<double> world;  // where the piece's point (+0.5, +0.25) of the centre lies
    };
    // The piece from (1, 1) to (3, 2) has its centre at (2, 1.5); the box's mirror sum is 0 + 4.
    const Case cases[] = {
        {"wall along x", 1, {0, 0, 0, 4, 0, 2.5f}, {2.5, 0, 1.75}},
        {"wall along y from z 1", 1, {1, 1, 1, 1, 5, 3.5f}, {1, 3.5, 2.75}},
        {"ceiling at 2.5", 2, {0, 0, 0, 0, 0, 2.5f}, {4 - 2.5, 1.75, 2.5}},
        {"floor at 0.25", 4, {0, 0, 0.25f, 0, 0, 2.5f}, {2.5, 1.75, 0.25}},
        {"box face", 16, {9, 9, 9, 9, 9, 9}, {0.5, 0.25, 0}},
    };
    for (const Case& c : cases) {
        MakeCurrent(Plan({Element(5, c.key, {TiledRectangle(3, {{1, 1}, {3, 1}, {3, 2}, {1, 2}})})}));
        Holder h(2, c.frame);
        ASSERT_EQ(GetBereichForElement(5, 0, static_cast<int32_t>(c.key), &h.holder), 11) << c.what;
        const std::vector<SurfaceElement> e = h.Elements();
        const std::vector<double> local = Times({c.world[0], c.world[1], c.world[2], 1}, &e[7]);
        EXPECT_NEAR(local[0], 0.5, 1e-5) << c.what;
        EXPECT_NEAR(local[1], 0.25, 1e-5) << c.what;
        EXPECT_NEAR(local[2], 0, 1e-5) << c.what;
        EXPECT_NEAR(local[3], 1, 1e-5) << c.what;
    }
}

TEST_F(Surfaces, AWallWithoutLengthGivesNothingForTheArea)
{
    MakeCurrent(Plan({Element(5, 1, {TiledRectangle(3, {{1, 1}, {3, 1}, {3, 2}, {1, 2}})})}));
    // The two ends differ in height alone, so the wall has no direction along the ground.
    Holder h(2, SurfaceFrame{2, 2, 0, 2, 2, 2.5f});
    EXPECT_EQ(GetBereichForElement(5, 0, 1, &h.holder), 0);
    EXPECT_EQ(h.holder.count, -7);
    EXPECT_EQ(h.Elements().size(), 2u) << "the array stays as it was";
}

TEST_F(Surfaces, OutlinesTileRequirementsAndFaceCounts)
{
    PlanArea bare = TiledRectangle(9, {{0, 0}, {4, 0}, {4, 3}, {0, 3}});
    bare.tileIds = {0};
    bare.cellWidth = bare.cellHeight = 0;
    MakeCurrent(Plan({Element(5, 0x10004, {TiledRectangle(3, {{1, 1}, {3, 1}, {3, 2}, {1, 2}}), bare})}));

    Holder outline(0);
    // Four corners and the repeated first one make 5. Outline points are plain plan coordinates,
    // not relative to the centre: the third is (3, 2).
    ASSERT_EQ(GetBereichForElement(5, 0, 4 | kOutline, &outline.holder), 5);
    const std::vector<SurfaceElement> e = outline.Elements();
    EXPECT_EQ(e[2].a, 3);
    EXPECT_EQ(e[2].b, 2);
    EXPECT_EQ(e[2].c, 0);

    Holder h;
    // An area that exists but lacks the required tile answers -1, while one that is not found
    // answers 0.
    EXPECT_EQ(GetBereichForElement(5, 1, 4 | kRequireTile, &h.holder), -1);
    EXPECT_EQ(GetBereichForElement(5, 2, 4, &h.holder), 0) << "no third area";
    EXPECT_EQ(GetBereichForElement(6, 0, 4, &h.holder), 0) << "no such element";
    EXPECT_EQ(GetBereichForElement(5, 0, 1, &h.holder), 0) << "another key";
    // Both areas count 8 faces; requiring a tile drops the bare one.
    EXPECT_EQ(GetAnz3DFlaechenForElement(nullptr, 5, 4), 16);
    EXPECT_EQ(GetAnz3DFlaechenForElement(nullptr, 5, 4 | kRequireTile), 8);
    EXPECT_EQ(GetAnz3DFlaechenForElement(nullptr, 6, 4), 0);
    Engine().planImage.clear();
    EXPECT_EQ(GetAnz3DFlaechenForElement(nullptr, 5, 4), 0);
    EXPECT_EQ(GetBereichForElement(5, 0, 4, &h.holder), 0);
}

TEST_F(Surfaces, ArraysOfAnotherShapeAreRefused)
{
    MakeCurrent(Plan({Element(5, 4, {TiledRectangle(3, {{1, 1}, {3, 1}, {3, 2}, {1, 2}})})}));
    SAFEARRAYBOUND square[2] = {{2, 0}, {2, 0}};
    SAFEARRAY* twoDimensions = com::CreateRecordArray(sizeof(SurfaceElement), 2, square);
    SAFEARRAY* smaller = com::CreateRecordVector(16, 0, 2);
    SAFEARRAY* fixed = com::CreateRecordVector(sizeof(SurfaceElement), 0, 2);
    fixed->fFeatures |= FADF_FIXEDSIZE;
    SAFEARRAY* single = com::CreateRecordVector(sizeof(SurfaceElement), 0, 1);
    // Each array fails in one way: two dimensions, elements of another size, a fixed size that
    // forbids growing, too few elements for the frame, and no array at all.
    for (SAFEARRAY* array : {twoDimensions, smaller, fixed, single, static_cast<SAFEARRAY*>(nullptr)}) {
        SurfaceHolder holder{-7, 0, -7, array};
        EXPECT_EQ(GetBereichForElement(5, 0, 4, &holder), 0);
        EXPECT_EQ(holder.count, -7);
        SafeArrayDestroy(array);
    }
    EXPECT_EQ(GetBereichForElement(5, 0, 4, nullptr), 0);
}

TEST_F(Surfaces, AGivenImageAnswersFromItselfAlone)
{
    MakeCurrent(Plan({Element(5, 4, {TiledRectangle(3, {{1, 1}, {3, 1}, {3, 2}, {1, 2}})})}));
    // This image's element 5 has two areas where the current one has one, so asking for area 1
    // shows which image was used.
    const std::vector<uint8_t> other =
        WritePlanImage(Plan({Element(5, 4, {TiledRectangle(8, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}),
                                            TiledRectangle(9, {{2, 0}, {3, 0}, {3, 1}, {2, 1}})}),
                             Element(6, 1, {})}));
    Holder h(0);
    ASSERT_EQ(GetBereichFromPlan(other.data(), 5, 1, 4 | kOutline, &h.holder), 5);
    EXPECT_EQ(h.holder.layerId, 9);
    EXPECT_EQ(h.Elements()[0].a, 2);
    EXPECT_EQ(GetBereichForElement(5, 1, 4 | kOutline, &h.holder), 0) << "the current image has one area";
    EXPECT_EQ(GetAnz3DFlaechenForElement(other.data(), 5, 4), 16);
    // A null image is refused here, whereas GetAnz3DFlaechenForElement takes null to mean the
    // current image.
    EXPECT_EQ(GetBereichFromPlan(nullptr, 5, 0, 4 | kOutline, &h.holder), 0);
    std::vector<uint8_t> wrong = other;
    wrong[0] = 'X';
    EXPECT_EQ(GetBereichFromPlan(wrong.data(), 5, 0, 4 | kOutline, &h.holder), 0);
}

TEST_F(Surfaces, ThePropertyPageDescribesTheAreaInTheHostsBytes)
{
    PlanArea rectangle = TiledRectangle(3, {{0, 0}, {0, 1.5f}, {2, 1.5f}, {2, 0}});
    PlanArea triangle = TiledRectangle(4, {{0, 0}, {3, 0}, {0, 2}, {0, 0}});
    // The helper wants four points and closes the outline itself, which would repeat the corner
    // once more, so the outline is set anew.
    triangle.outline = {{0, 0}, {3, 0}, {0, 2}, {0, 0}};
    PlanArea bare = TiledRectangle(5, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    bare.cellHeight = 0;
    MakeCurrent(Plan({Element(5, 1, {rectangle, triangle, bare})}));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // decimal commas, where the system has them

    EXPECT_EQ(GetPropertyPageInfo(nullptr, 5, 2, 1, 1), 0) << "no tile";
    EXPECT_EQ(GetPropertyPageInfo(nullptr, 5, 3, 1, 1), 0) << "no such area";
    // A last argument of 1 only asks whether there is something to show; 0 writes the section.
    EXPECT_EQ(GetPropertyPageInfo(nullptr, 5, 0, 1, 1), 1);
    EXPECT_EQ(Ini().find("TMP Properties"), std::string::npos) << "a check writes nothing";

    ASSERT_EQ(GetPropertyPageInfo(nullptr, 5, 0, 1, 0), 1);
    std::string ini = Ini();
    // The literal is split after \xE4 because the c that follows would be read as another hex
    // digit. The colour 8421504 is 0x808080 in decimal.
    for (const char* line : {"Fliese=Granit gr\xFCn", "FliesenID=77", "Bereich=Rechteck (2.00m x 1.50m)",
                             "Fl\xE4" "che=3.00 m\xB2", "Fugenbreite=0.25 cm", "Fugenfarbe=8421504"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;

    ASSERT_EQ(GetPropertyPageInfo(nullptr, 5, 1, 1, 0), 1);
    ini = Ini();
    EXPECT_NE(ini.find("Bereich=3-eckiges Polygon"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Fl\xE4" "che=3.00 m\xB2"), std::string::npos) << ini;
    std::setlocale(LC_NUMERIC, "C");
}

TEST(DescribeBereich, RectanglesByTheirSidesAndPolygonsByTheirCorners)
{
    struct Case {
        std::vector<PointF> outline;
        const char* text;
        double area;
    };
    // The second side is named first, so starting the same rectangle up its other side swaps the
    // two numbers. The closing point is not counted as a corner. The slanted shape has (2 + 2.5) /
    // 2 * 1 = 2.25, the L-shape 4 * 1 + 1 * 2 = 6.
    const Case cases[] = {
        {{{0, 0}, {2, 0}, {2, 1.5f}, {0, 1.5f}, {0, 0}}, "Rechteck (1.50m x 2.00m)", 3},
        {{{0, 0}, {0, 1.5f}, {2, 1.5f}, {2, 0}, {0, 0}}, "Rechteck (2.00m x 1.50m)", 3},
        {{{0, 0}, {2, 0}, {2.5f, 1}, {0, 1}, {0, 0}}, "4-eckiges Polygon", 2.25},  // one slanted side
        {{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}}, "6-eckiges Polygon", 6},
    };
    for (const Case& c : cases) {
        const BereichDescription d = DescribeBereich(c.outline);
        EXPECT_EQ(d.text, c.text);
        EXPECT_NEAR(d.area, c.area, 1e-6) << c.text;
    }
}

TEST(InvertByCofactors, InvertsAndRefusesSingularMatrices)
{
    // The second diagonal entry is 0, which plain elimination without row swaps would divide by.
    // The determinant is 8, so an inverse exists.
    const double m[16] = {2, 0, 0, 0, 0, 0, 1, 0, 0, -4, 0, 0, 3, 5, 7, 1};
    double inverse[16];
    ASSERT_TRUE(InvertByCofactors(m, inverse));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[r * 4 + k] * inverse[k * 4 + c];
            EXPECT_NEAR(sum, r == c ? 1 : 0, 1e-12) << r << "," << c;
        }
    const double singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
    // Row two is twice row one, so the determinant is 0; the 42 shows that a refusal leaves the
    // output alone.
    inverse[0] = 42;
    EXPECT_FALSE(InvertByCofactors(singular, inverse));
    EXPECT_EQ(inverse[0], 42);
}

TEST_F(Surfaces, HostObjectsAreHeldBesideTheImageAndFoundByAddress)
{
    MakeCurrent(Plan({Element(5, 0x10004, {TiledRectangle(3, {{1, 1}, {3, 1}, {3, 2}, {1, 2}}),
                                           TiledRectangle(4, {{0, 0}, {1, 0}, {1, 1}, {0, 1}})})}));
    Counted objects[4];
    IUnknown* refs[4] = {&objects[0], &objects[1], &objects[2], &objects[3]};
    EXPECT_EQ(Find3DObjectInFP(reinterpret_cast<intptr_t>(&objects[2]), 1), 0) << "never registered";
    EXPECT_EQ(SetDispatchIDForBereich(5, 2, 4, &refs[0], &refs[1], &refs[2], &refs[3]), 0) << "no such area";
    ASSERT_EQ(SetDispatchIDForBereich(5, 1, 4, &refs[0], &refs[1], &refs[2], &refs[3]), 1);
    // A successful registration takes one reference to each object, from 1 to 2; the refused call
    // before it took none.
    for (const Counted& o : objects)
        EXPECT_EQ(o.references, 2u);
    const intptr_t polyline = reinterpret_cast<intptr_t>(&objects[2]);
    EXPECT_EQ(Find3DObjectInFP(polyline, 1), 5);
    // The key comes back as stored, 0x10004, and not as the 4 used to register.
    EXPECT_EQ(Find3DObjectInFP(polyline, 2), 0x10004);
    EXPECT_EQ(Find3DObjectInFP(polyline, 3), 4);
    EXPECT_EQ(Find3DObjectInFP(polyline + 1, 1), 0);

    // The image's run-time slot stays 0: the objects are not in it.
    PlanContent plan;
    ASSERT_TRUE(ReadPlanImage(Engine().planImage.data(), Engine().planImage.size(), plan));
    for (const PlanArea& area : plan.elements[0].areas)
        EXPECT_EQ(win::ReadLittleEndian32(Engine().planImage.data() + area.recordOffset + kPlanHostObjectsAt), 0u);

    // What 4 forgets them without letting go.
    EXPECT_EQ(Find3DObjectInFP(polyline, 4), 0);
    EXPECT_EQ(Find3DObjectInFP(polyline, 1), 0);
    EXPECT_EQ(objects[2].references, 2u);
    EXPECT_TRUE(g_removed.empty());
}

TEST_F(Surfaces, RebuildingAnElementLetsGoOfItsObjectsThroughTheHost)
{
    // Element 5 (a floor 4 x 3 m) is edited; element 6 keeps its objects.
    MakeCurrent(Plan({Element(5, 4, {TiledRectangle(3, {{1, 1}, {3, 1}, {3, 2}, {1, 2}})}),
                      Element(6, 1, {TiledRectangle(3, {{0, 0}, {1, 0}, {1, 1}, {0, 1}})})}));
    Counted objects[8];
    IUnknown* refs[8];
    for (int i = 0; i < 8; ++i)
        refs[i] = &objects[i];
    ASSERT_EQ(SetDispatchIDForBereich(5, 0, 4, &refs[0], &refs[1], &refs[2], &refs[3]), 1);
    ASSERT_EQ(SetDispatchIDForBereich(6, 0, 1, &refs[4], &refs[5], &refs[6], &refs[7]), 1);
    const PointF floor[4] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    ASSERT_TRUE(SetWorkingAreaOutline(floor, 4, 5, 4));
    ASSERT_EQ(UpdateFP(1), 1);
    // Only the rebuilt element's four objects are reported, in the order they were registered;
    // those of element 6 keep their second reference.
    ASSERT_EQ(g_removed.size(), 1u);
    EXPECT_EQ(g_removed[0], (std::vector<void*>{refs[0], refs[1], refs[2], refs[3]}));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(objects[i].references, i < 4 ? 1u : 2u) << i;
    EXPECT_EQ(Find3DObjectInFP(reinterpret_cast<intptr_t>(refs[6]), 1), 6);

    // Loading a building lets go of all of them, telling the host.
    const std::string file = folder.Windows("building.hfp");
    ASSERT_GT(TransferFliesenplanInFile(file.c_str(), 0), 0);
    // Cleared after saving, so what follows comes from loading alone. Element 6 is the last one
    // holding objects, hence a single removal.
    g_removed.clear();
    ASSERT_NE(TransferFliesenplanInFile(file.c_str(), 1), 0);
    ASSERT_EQ(g_removed.size(), 1u);
    EXPECT_EQ(g_removed[0], (std::vector<void*>{refs[4], refs[5], refs[6], refs[7]}));
    EXPECT_EQ(objects[6].references, 1u);
    FreeLastLoadedPlan();
}

TEST_F(Surfaces, ClosingTheProjectLetsGoSilentlyAndForgetsTheImage)
{
    MakeCurrent(Plan({Element(5, 4, {TiledRectangle(3, {{1, 1}, {3, 1}, {3, 2}, {1, 2}})})}));
    Counted objects[4];
    // A null among the four is accepted, so letting go has to pass over it.
    IUnknown* refs[4] = {&objects[0], nullptr, &objects[2], &objects[3]};
    ASSERT_EQ(SetDispatchIDForBereich(5, 0, 4, &refs[0], &refs[1], &refs[2], &refs[3]), 1);
    Engine().dirty = true;
    OnHalvoProjectClose();
    // The removal callback is registered in SetUp, yet closing does not call it, although the
    // references are given back.
    EXPECT_TRUE(g_removed.empty());
    EXPECT_EQ(objects[0].references, 1u);
    EXPECT_EQ(objects[3].references, 1u);
    EXPECT_EQ(DoesFliesenPlanExist(), 0);
    EXPECT_EQ(IsDirty(), 0);
    EXPECT_EQ(SetDispatchIDForBereich(5, 0, 4, &refs[0], &refs[1], &refs[2], &refs[3]), 0) << "no image";
}

}  // namespace
}  // namespace fliesen
