/*
 * Builds one project with many kinds of element through the setters, writes it, and compares the
 * text with a fixed expected document. The text is then read into a second document, which must
 * write the same text again and whose typed elements are checked value by value. Children are
 * written in the order they were added, so BuildProject, the expected text and the checks have to
 * be changed together. Some elements refer to others by id number, and the document's lookups must
 * lead back to the same objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "project/CtvmlCameraConstraint.h"
#include "project/CtvmlCameraFrame.h"
#include "project/CtvmlCameraInfo.h"
#include "project/CtvmlColor.h"
#include "project/CtvmlContourMask.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlHorizon.h"
#include "project/CtvmlHotSpot.h"
#include "project/CtvmlLocator.h"
#include "project/CtvmlMosaic.h"
#include "project/CtvmlPanorama.h"
#include "project/CtvmlPlaneRelation.h"
#include "project/CtvmlPosition.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlRectangle.h"
#include "project/CtvmlReferenceAxis.h"
#include "project/CtvmlReferenceDistance.h"
#include "project/CtvmlReferenceSystem.h"
#include "project/CtvmlRenderArea.h"
#include "project/CtvmlRotation.h"
#include "project/CtvmlRuler.h"
#include "project/CtvmlShot.h"
#include "project/CtvmlStitching.h"
#include "project/CtvmlTimeRange.h"
#include "project/CtvmlTransform.h"
#include "project/CtvmlTranslation.h"
#include "project/CtvmlURLAddress.h"
#include "project/CtvmlVertex.h"
#include "TvmlTestDocuments.h"

namespace {

// Three values for SetPoint: a place for positions, translations and vertices, angles for
// rotations.
struct Point {
    double x, y, z;
};

// Works on the type that the elements with x, y and z share, so one helper serves positions,
// vertices, translations and rotations. The three values are set each time; none is left as it
// was.
void SetPoint(CtvmlPointElement& element, const Point& point)
{
    element.SetX(point.x);
    element.SetY(point.y);
    element.SetZ(point.z);
}

// The position is added before the colour, and the writer keeps that order: P comes before C in
// the expected text. The caller chooses the id, by which axes and distances name the locator
// later.
void AddLocator(CtvmlProject& project, int id, const char* name, int kind, const Point& position, uint8_t red,
                uint8_t green, uint8_t blue)
{
    CtvmlLocator* locator = project.AddLocator();
    locator->SetId(id);
    locator->SetName(name);
    locator->SetKind(kind);
    SetPoint(*locator->AddPosition(), position);
    CtvmlColor* color = locator->AddColor();
    color->SetRed(red);
    color->SetGreen(green);
    color->SetBlue(blue);
}

// The two locators are given by id. A second locator of 0 is left out of the text, as for the z
// axis.
void AddAxis(CtvmlReferenceSystem& system, int axis, int locator1, int locator2)
{
    CtvmlReferenceAxis* added = system.AddReferenceAxis();
    added->SetAxis(axis);
    added->SetLocator1(locator1);
    added->SetLocator2(locator2);
}

// The time may be negative and is written with its sign. A duration of 1 is left out of the text,
// as for the range at -3.
void AddTimeRange(CtvmlCameraConstraint& constraint, int time, int duration)
{
    CtvmlTimeRange* range = constraint.AddTimeRange();
    range->SetTime(time);
    range->SetDuration(duration);
}

// Both children are added whatever their values. One that is zero is left out by the writer, so
// Reference ends up with only a rotation in the text and Render with only a translation.
void AddCameraFrame(CtvmlMosaic& mosaic, const char* name, double fovX, const Point& centre, const Point& angles)
{
    CtvmlCameraFrame* frame = mosaic.AddCameraFrame();
    frame->SetName(name);
    frame->SetFovX(fovX);
    SetPoint(*frame->AddTranslation(), centre);
    SetPoint(*frame->AddRotation(), angles);
}

// Adds the link first and the outline second, and returns the hot spot so that the caller can set
// the rest. The outline is a triangle, 2 wide and 2 high, at z = -5, with its base at the given
// height: 1.25 gives corners at y = 1.25, 1.25 and 3.25.
CtvmlHotSpot* AddHotSpot(CtvmlMosaic& mosaic, int type, const char* address, int contourId, double height)
{
    CtvmlHotSpot* spot = mosaic.AddHotSpot();
    CtvmlURLAddress* link = spot->AddURLAddress();
    link->SetType(type);
    link->SetAddress(address);
    CtvmlContourMask* outline = spot->AddContourMask();
    outline->SetId(contourId);
    outline->SetType(CtvmlContourMask::kType3D);
    const Point corners[] = {{-1, height, -5}, {1, height, -5}, {0, height + 2, -5}};
    for (const Point& corner : corners)
        SetPoint(*outline->AddVertex(), corner);
    return spot;
}

// A project as the program's writer builds it: locators and the world frame built on them, a
// plane relation, a camera with two constraints, three shots and their mosaic with output
// settings, render area, horizon and two linked hot spots, and a ruler.
void BuildProject(CtvmlDocument& document)
{
    // The order in which elements are added below is their order in the expected text.
    CtvmlProject& project = *document.CreateProject();
    project.SetPath("/C:/pano/garden.tvs");
    // Names the world frame by its id before that frame exists; the link is only a number here,
    // and the test resolves it on the reread document.
    project.SetWrs(1);
    // kKindP is not written, so Origin has no u in the text, unlike the other two.
    AddLocator(project, 1, "Origin", CtvmlLocator::kKindP, {0, 0, 0}, 255, 0, 0);
    AddLocator(project, 2, "East", CtvmlLocator::kKindN, {2.5, 0, 0}, 0, 255, 0);
    AddLocator(project, 3, "North", CtvmlLocator::kKindK, {0, 3.75, -1}, 0, 0, 255);

    CtvmlReferenceSystem& world = *project.AddReferenceSystem();
    world.SetId(1);
    world.SetName("World");
    world.SetOriginLocator(1);
    AddAxis(world, CtvmlReferenceAxis::kAxisX, 1, 2);
    AddAxis(world, CtvmlReferenceAxis::kAxisY, 1, 3);
    // Locator 0 leaves l2 out of the text, and kAxisNone on the next line is written as an empty
    // a.
    AddAxis(world, CtvmlReferenceAxis::kAxisZ, 3, 0);
    AddAxis(world, CtvmlReferenceAxis::kAxisNone, 2, 3);
    CtvmlReferenceDistance* distance = world.AddReferenceDistance();
    distance->SetDistance(2.5);
    distance->SetLocator1(1);
    distance->SetLocator2(2);

    CtvmlPlaneRelation& ground = *project.AddPlaneRelation();
    ground.SetName("Ground");
    ground.SetRs(1);
    ground.SetAxis(CtvmlReferenceAxis::kAxisZ);
    ground.SetIs(CtvmlPlaneRelation::kIsE);
    ground.SetV(-1.5);
    // Entries are added one by one, and the run 1, 2, 3 is joined in the text: 1-3 7.
    for (int entry : {1, 2, 3, 7})
        ground.AddListEntry(entry);

    CtvmlCameraInfo& camera = *project.AddCameraInfo();
    camera.SetId(1);
    camera.SetName("Camera");
    camera.SetImageWidth(1600);
    camera.SetImageHeight(1200);
    // No kind is set for this constraint, so it stays at kKindF, which the text leaves out and the
    // test checks.
    CtvmlCameraConstraint& focal = *camera.AddCameraConstraint();
    focal.SetName("Fixed focal");
    focal.SetFovX(52.5);
    AddTimeRange(focal, 0, 10);
    AddTimeRange(focal, 20, 5);
    CtvmlCameraConstraint& pan = *camera.AddCameraConstraint();
    pan.SetName("Pan");
    pan.SetKind(CtvmlCameraConstraint::kKindPan);
    pan.SetIs(CtvmlPlaneRelation::kIsK);
    pan.SetAxis(CtvmlReferenceAxis::kAxisY);
    AddTimeRange(pan, -3, 1);

    for (int id = 1; id <= 3; ++id) {
        CtvmlShot* shot = project.AddShot();
        shot->SetId(id);
        shot->SetName("view" + std::to_string(id) + ".jpg");
        shot->SetCameraInfoId(1);
        shot->SetWidth(1600);
        shot->SetHeight(1200);
    }

    CtvmlMosaic& mosaic = *project.AddMosaic();
    mosaic.SetName("Garden");
    for (int number : {1, 2, 3})
        mosaic.AddShotNumber(number);
    // Only gcl is set. gcu stays at 1 and is missing from the text.
    mosaic.SetGcl(0.9);
    const unsigned pairs[][2] = {{1, 2}, {2, 3}, {1, 3}, {3, 0}};  // the last shot stitched alone
    for (const auto& pair : pairs) {
        CtvmlStitching* stitching = mosaic.AddStitching();
        stitching->SetShot1(pair[0]);
        stitching->SetShot2(pair[1]);
    }
    AddCameraFrame(mosaic, "Reference", 52.5, {0, 0, 0}, {1, 30, -2});
    AddCameraFrame(mosaic, "Render", 90, {0.5, -0.25, 0}, {0, 0, 0});

    CtvmlPanorama& output = *mosaic.AddPanorama();
    // The twelve values set here show up in the expected PAN line. Turning the extension off is
    // what makes fx appear, as fx="0".
    output.SetFormat(CtvmlPanorama::kFormatCubicMovie);
    output.SetImageFormat(4);  // png
    output.SetSharpening(3);   // more
    output.SetRenderMethod(CtvmlPanorama::kRenderMethodBlend);
    output.SetPath("..\\out\\garden");
    output.SetAddExtension(false);
    output.SetViewWidth(800);
    output.SetViewHeight(600);
    output.SetCubeFaceSuffix(CtvmlPanorama::kCubeFaceDigits);
    output.SetWidth(4096);
    output.SetHeight(2048);
    output.SetWriteCamera(true);

    CtvmlRenderArea& area = *mosaic.AddRenderArea();
    area.SetWidth(4096);
    area.SetHeight(2048);
    area.SetKind(CtvmlRenderArea::kKindCylinder);
    CtvmlRectangle* crop = area.AddRectangle();
    crop->SetLeft(10);
    crop->SetRight(4086);
    crop->SetTop(100.5);
    crop->SetBottom(1948);
    // The horizon's flag stays on, its default, so it is the rotation that causes the horizon to
    // be written.
    mosaic.AddHorizon()->AddRotation()->SetX(1.5);

    // The address is given with a plain ampersand; the writer escapes it and the reader undoes
    // that. Id 5 is the one looked up near the end of the test.
    CtvmlHotSpot* kitchen = AddHotSpot(mosaic, CtvmlURLAddress::kTypeHttp, "http://example.org/?a=1&b=2", 5, 0);
    kitchen->SetDescription("Kitchen & \"hall\"");
    kitchen->SetTarget(CtvmlHotSpot::kTargetNew);
    kitchen->SetQuickTime(true);
    kitchen->SetController(true);
    kitchen->SetPan(90);
    kitchen->SetTilt(-10);
    kitchen->SetFov(60);
    CtvmlHotSpot* mail = AddHotSpot(mosaic, CtvmlURLAddress::kTypeMail, "mailto:info@example.org", 6, 1.25);
    mail->SetDescription("Write to us");
    mail->SetTarget(CtvmlHotSpot::kTargetName);
    mail->SetTargetName("side");

    CtvmlRuler& ruler = *project.AddRuler();
    ruler.SetName("Fence");
    // The transform is added before the vertices, which puts XF ahead of them in the text.
    ruler.AddTransform()->AddTranslation()->SetX(1);
    SetPoint(*ruler.AddVertex(), {0, 0, 0});
    SetPoint(*ruler.AddVertex(), {4, 0, 0.5});
}

// The document without the declaration and the final line break, both of which the test adds. v
// and app appear although BuildProject does not set them. Most attributes at their defaults are
// absent, so a changed default shows up here as an attribute gained or lost.
const char kExpected[] =
    "<TVML v=\"1.2.1\" app=\"Tarvell\" path=\"/C:/pano/garden.tvs\" wrs=\"1\">\n"
    "<L i=\"1\" n=\"Origin\">\n"
    "<P x=\"0\" y=\"0\" z=\"0\"/>\n"
    "<C r=\"255\" g=\"0\" b=\"0\"/>\n"
    "</L>\n"
    "<L i=\"2\" n=\"East\" u=\"n\">\n"
    "<P x=\"2.5\" y=\"0\" z=\"0\"/>\n"
    "<C r=\"0\" g=\"255\" b=\"0\"/>\n"
    "</L>\n"
    "<L i=\"3\" n=\"North\" u=\"k\">\n"
    "<P x=\"0\" y=\"3.75\" z=\"-1\"/>\n"
    "<C r=\"0\" g=\"0\" b=\"255\"/>\n"
    "</L>\n"
    "<RSYS i=\"1\" n=\"World\" l0=\"1\">\n"
    "<RAXIS a=\"x\" l1=\"1\" l2=\"2\"/>\n"
    "<RAXIS a=\"y\" l1=\"1\" l2=\"3\"/>\n"
    "<RAXIS a=\"z\" l1=\"3\"/>\n"
    "<RAXIS a=\"\" l1=\"2\" l2=\"3\"/>\n"
    "<RDST d=\"2.5\" l1=\"1\" l2=\"2\"/>\n"
    "</RSYS>\n"
    "<PREL n=\"Ground\" rs=\"1\" a=\"z\" is=\"e\" v=\"-1.5\" ll=\"1-3 7\"/>\n"
    "<CINF i=\"1\" n=\"Camera\" sw=\"1600\" sh=\"1200\">\n"
    "<CCSTR n=\"Fixed focal\" fovx=\"52.5\">\n"
    "<TRNG t=\"0\" d=\"10\"/>\n"
    "<TRNG t=\"20\" d=\"5\"/>\n"
    "</CCSTR>\n"
    "<CCSTR n=\"Pan\" k=\"pan\" is=\"k\" a=\"y\">\n"
    "<TRNG t=\"-3\"/>\n"
    "</CCSTR>\n"
    "</CINF>\n"
    "<SHOT i=\"1\" n=\"view1.jpg\" ci=\"1\" w=\"1600\" h=\"1200\"/>\n"
    "<SHOT i=\"2\" n=\"view2.jpg\" ci=\"1\" w=\"1600\" h=\"1200\"/>\n"
    "<SHOT i=\"3\" n=\"view3.jpg\" ci=\"1\" w=\"1600\" h=\"1200\"/>\n"
    "<MOSAIC n=\"Garden\" sl=\"1-3\" gcl=\"0.9\">\n"
    "<STITCH s1=\"1\" s2=\"2\"/>\n"
    "<STITCH s1=\"2\" s2=\"3\"/>\n"
    "<STITCH s1=\"1\" s2=\"3\"/>\n"
    "<STITCH s1=\"3\"/>\n"
    "<CFRM n=\"Reference\" fovx=\"52.5\">\n"
    "<R x=\"1\" y=\"30\" z=\"-2\"/>\n"
    "</CFRM>\n"
    "<CFRM n=\"Render\" fovx=\"90\">\n"
    "<T x=\"0.5\" y=\"-0.25\"/>\n"
    "</CFRM>\n"
    "<PAN pf=\"qt5\" if=\"png\" sf=\"more\" rm=\"blnd\" path=\"..\\out\\garden\" fx=\"0\" vw=\"800\" vh=\"600\" "
    "cx=\"num\" w=\"4096\" h=\"2048\" cam=\"1\"/>\n"
    "<RDA w=\"4096\" h=\"2048\" k=\"cyl\">\n"
    "<RECT l=\"10\" r=\"4086\" t=\"100.5\" b=\"1948\"/>\n"
    "</RDA>\n"
    "<HZ>\n"
    "<R x=\"1.5\"/>\n"
    "</HZ>\n"
    "<HS d=\"Kitchen &amp; &quot;hall&quot;\" tg=\"new\" qt=\"1\" c=\"1\" p=\"90\" t=\"-10\" f=\"60\">\n"
    "<URL t=\"http\" a=\"http://example.org/?a=1&amp;b=2\"/>\n"
    "<CTR i=\"5\" t=\"p3d\">\n"
    "<V x=\"-1\" y=\"0\" z=\"-5\"/>\n"
    "<V x=\"1\" y=\"0\" z=\"-5\"/>\n"
    "<V x=\"0\" y=\"2\" z=\"-5\"/>\n"
    "</CTR>\n"
    "</HS>\n"
    "<HS d=\"Write to us\" tg=\"name\" tn=\"side\">\n"
    "<URL t=\"mail\" a=\"mailto:info@example.org\"/>\n"
    "<CTR i=\"6\" t=\"p3d\">\n"
    "<V x=\"-1\" y=\"1.25\" z=\"-5\"/>\n"
    "<V x=\"1\" y=\"1.25\" z=\"-5\"/>\n"
    "<V x=\"0\" y=\"3.25\" z=\"-5\"/>\n"
    "</CTR>\n"
    "</HS>\n"
    "</MOSAIC>\n"
    "<RULER n=\"Fence\">\n"
    "<XF>\n"
    "<T x=\"1\"/>\n"
    "</XF>\n"
    "<V x=\"0\" y=\"0\" z=\"0\"/>\n"
    "<V x=\"4\" y=\"0\" z=\"0.5\"/>\n"
    "</RULER>\n"
    "</TVML>";

TEST(CtvmlProjectFixture, BuiltProjectWritesCanonicallyAndReadsBackIntoTypedElements)
{
    CtvmlDocument built;
    BuildProject(built);
    const std::string written = WriteToText(built);
    EXPECT_EQ(written, kStandaloneDeclaration + kExpected + "\n");

    // Writing the reread document must give the same text: for this project, nothing is lost or
    // changed further once it has been through the writer.
    auto document = ReadTvml(written);
    EXPECT_EQ(WriteToText(*document), written);
    // The outside check works on a file, so the text is first stored in a folder object that lives
    // until the test ends.
    win::TemporaryFolder folder;
    WriteWholeFile(folder.Posix("garden.tvs"), written);
    EXPECT_TRUE(XmllintAccepts(folder.Posix("garden.tvs")));

    // From here on the checks look at the reread document, so each value has been through the
    // text.
    const CtvmlProject* project = document->GetProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetWrs(), 1u);
    ASSERT_EQ(project->GetLocatorCount(), 3);
    const CtvmlLocator* north = project->GetLocator(2);
    // The lookup by id and the list by position must give the same object, not two copies.
    EXPECT_EQ(document->FindLocator(3), north);
    EXPECT_EQ(north->GetKind(), CtvmlLocator::kKindK);
    // Neither set when building nor present in the text, so true is the default.
    EXPECT_TRUE(north->GetD());
    EXPECT_EQ(north->GetPosition()->GetY(), 3.75);
    EXPECT_EQ(north->GetColor()->GetBlue(), 255);

    ASSERT_EQ(project->GetReferenceSystemCount(), 1);
    const CtvmlReferenceSystem* world = project->GetReferenceSystem(0);
    // Follows the project's wrs number to the system it names, the link BuildProject made by id.
    EXPECT_EQ(document->FindReferenceSystem(project->GetWrs()), world);
    ASSERT_EQ(world->GetReferenceAxisCount(), 4);
    EXPECT_EQ(world->GetReferenceAxis(2)->GetAxis(), CtvmlReferenceAxis::kAxisZ);
    // An absent l2 reads as 0, and in the next check an empty a reads as kAxisNone.
    EXPECT_EQ(world->GetReferenceAxis(2)->GetLocator2(), 0);
    EXPECT_EQ(world->GetReferenceAxis(3)->GetAxis(), CtvmlReferenceAxis::kAxisNone);
    EXPECT_EQ(world->GetReferenceDistance()->GetDistance(), 2.5);

    ASSERT_EQ(project->GetPlaneRelationCount(), 1);
    const CtvmlPlaneRelation* ground = project->GetPlaneRelation(0);
    EXPECT_EQ(ground->GetIs(), CtvmlPlaneRelation::kIsE);
    EXPECT_EQ(ground->GetV(), -1.5);
    // The run is expanded again: 1-3 7 yields the four entries 1, 2, 3 and 7, the last at index 3.
    ASSERT_EQ(ground->GetListCount(), 4);
    EXPECT_EQ(ground->GetListEntry(3), 7);

    const CtvmlCameraInfo* camera = project->GetCameraInfo(0);
    ASSERT_EQ(camera->GetCameraConstraintCount(), 2);
    const CtvmlCameraConstraint* focal = camera->GetCameraConstraint(0);
    EXPECT_EQ(focal->GetKind(), CtvmlCameraConstraint::kKindF);
    EXPECT_EQ(focal->GetFovX(), 52.5);
    ASSERT_EQ(focal->GetTimeRangeCount(), 2);
    EXPECT_EQ(focal->GetTimeRange(1)->GetTime(), 20);
    EXPECT_EQ(focal->GetTimeRange(1)->GetDuration(), 5);
    const CtvmlCameraConstraint* pan = camera->GetCameraConstraint(1);
    EXPECT_EQ(pan->GetAxis(), CtvmlReferenceAxis::kAxisY);
    EXPECT_EQ(pan->GetTimeRange(0)->GetTime(), -3);

    const CtvmlMosaic* mosaic = project->GetMosaic();
    ASSERT_NE(mosaic, nullptr);
    ASSERT_EQ(mosaic->GetShotNumberCount(), 3);
    EXPECT_EQ(mosaic->GetShotNumber(2), 3);
    // Exact comparison works because 0.9 read from the text gives the same double as the literal.
    EXPECT_EQ(mosaic->GetGcl(), 0.9);
    EXPECT_EQ(mosaic->GetGcu(), 1.0);
    ASSERT_EQ(mosaic->GetStitchingCount(), 4);
    EXPECT_EQ(mosaic->GetStitching(3)->GetShot1(), 3u);
    EXPECT_EQ(mosaic->GetStitching(3)->GetShot2(), 0u);
    ASSERT_EQ(mosaic->GetCameraFrameCount(), 2);
    EXPECT_EQ(mosaic->GetCameraFrame(0)->GetRotation()->GetY(), 30);
    EXPECT_EQ(mosaic->GetCameraFrame(0)->GetTranslation(), nullptr);  // at the origin it is not written
    EXPECT_EQ(mosaic->GetCameraFrame(1)->GetTranslation()->GetY(), -0.25);

    const CtvmlPanorama* output = mosaic->GetPanorama();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetFormat(), CtvmlPanorama::kFormatCubicMovie);
    EXPECT_EQ(output->GetImageFormat(), 4);
    EXPECT_EQ(output->GetSharpening(), 3);
    EXPECT_EQ(output->GetRenderMethod(), CtvmlPanorama::kRenderMethodBlend);
    EXPECT_EQ(output->GetPath(), "..\\out\\garden");
    EXPECT_FALSE(output->GetAddExtension());
    EXPECT_EQ(output->GetViewWidth(), 800u);
    EXPECT_EQ(output->GetViewHeight(), 600u);
    EXPECT_EQ(output->GetCubeFaceSuffix(), CtvmlPanorama::kCubeFaceDigits);
    EXPECT_EQ(output->GetWidth(), 4096u);
    EXPECT_EQ(output->GetHeight(), 2048u);
    EXPECT_TRUE(output->GetWriteCamera());

    const CtvmlRenderArea* area = mosaic->GetRenderArea();
    EXPECT_EQ(area->GetKind(), CtvmlRenderArea::kKindCylinder);
    EXPECT_EQ(area->GetRectangle()->GetTop(), 100.5);
    // The text has no ef, and an absent one reads as set.
    EXPECT_TRUE(mosaic->GetHorizon()->GetEf());
    EXPECT_EQ(mosaic->GetHorizon()->GetRotation()->GetX(), 1.5);

    ASSERT_EQ(mosaic->GetHotSpotCount(), 2);
    const CtvmlHotSpot* kitchen = mosaic->GetHotSpot(0);
    EXPECT_EQ(kitchen->GetDescription(), "Kitchen & \"hall\"");
    EXPECT_EQ(kitchen->GetTarget(), CtvmlHotSpot::kTargetNew);
    EXPECT_TRUE(kitchen->GetQuickTime());
    EXPECT_TRUE(kitchen->GetController());
    EXPECT_EQ(kitchen->GetPan(), 90);
    EXPECT_EQ(kitchen->GetTilt(), -10);
    EXPECT_EQ(kitchen->GetFov(), 60);
    EXPECT_EQ(kitchen->GetURLAddress()->GetAddress(), "http://example.org/?a=1&b=2");
    EXPECT_EQ(kitchen->GetContourMask()->GetVertexCount(), 3);
    // Only one contour mask has id 5, so the lookup has to lead to the outline of this hot spot.
    EXPECT_EQ(document->FindContourMask(5), kitchen->GetContourMask());
    const CtvmlHotSpot* mail = mosaic->GetHotSpot(1);
    EXPECT_EQ(mail->GetTargetName(), "side");
    EXPECT_FALSE(mail->GetQuickTime());
    EXPECT_EQ(mail->GetURLAddress()->GetType(), CtvmlURLAddress::kTypeMail);
    // The third corner stands 2 above the height of 1.25 given for this outline.
    EXPECT_EQ(mail->GetContourMask()->GetVertex(2)->GetY(), 3.25);

    ASSERT_EQ(project->GetRulerCount(), 1);
    const CtvmlRuler* ruler = project->GetRuler(0);
    EXPECT_EQ(ruler->GetTransform()->GetTranslation()->GetX(), 1);
    ASSERT_EQ(ruler->GetVertexCount(), 2);
    EXPECT_EQ(ruler->GetVertex(1)->GetZ(), 0.5);
}

}  // namespace
