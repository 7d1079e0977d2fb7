/*
 * Assembles a whole project text from small generators, reads it, checks the typed elements
 * against values worked out from the same formulas, and requires the written document to equal the
 * text byte for byte. FixtureText calls MarkerText, ContourText and LookupTableText for the
 * repeated parts. Their output has to be canonical already, in attribute order, spacing and
 * omitted defaults, since the last comparison allows no difference. A changed formula or count
 * also shifts the literal numbers in the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "project/CtvmlCameraFrame.h"
#include "project/CtvmlCameraInfo.h"
#include "project/CtvmlContourMask.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlEqualizationFunction.h"
#include "project/CtvmlImageFrame.h"
#include "project/CtvmlImagePlane.h"
#include "project/CtvmlLookupTable.h"
#include "project/CtvmlMarker.h"
#include "project/CtvmlMaskPlane.h"
#include "project/CtvmlPairEqualizationFunc.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlRectangle.h"
#include "project/CtvmlRotation.h"
#include "project/CtvmlShot.h"
#include "project/CtvmlTrackingArea.h"
#include "project/CtvmlTrackingPattern.h"
#include "project/CtvmlTranslation.h"
#include "project/CtvmlVertex.h"
#include "TvmlTestDocuments.h"

namespace {

constexpr int kPlaneMarkers = 20;
constexpr int kMarkersPerFace = 5;
constexpr int kFaces = 6;
constexpr int kPairs = 3;
// As many levels as there are values, so each table is a rotation of 0 to 255.
constexpr int kLevels = 256;
// In the order the frames are written; the test relies on f being first and d last.
const char* const kFaceKeywords[kFaces] = {"f", "r", "b", "l", "u", "d"};

// A marker numbered `number` as the writer puts it: every third one tracks a pattern, every fifth
// an area, some are of the other kinds.
std::string MarkerText(int number)
{
    std::string text = "<M i=\"" + std::to_string(number) + "\"";
    // Numbers with remainder 0 or 3 get no k at all, which leaves them at the default kind.
    if (number % 4 == 1)
        text += " k=\"f\"";
    else if (number % 4 == 2)
        text += " k=\"m\"";
    // Marker 9 stands at x = 19.25, y = 18.5. Quarters and halves are exact in binary, so the test
    // can compare with equality.
    text += " x=\"" + std::to_string(10 + number) + ".25\" y=\"" + std::to_string(number * 2) + ".5\"";
    if (number % 7 == 0)
        text += " re=\"0.75\" cs=\"1.5\"";
    // The test for 3 comes first, so number 15 gets a pattern, and a marker never has both a
    // pattern and an area.
    if (number % 3 == 0)
        return text + ">\n<TKP o=\"9\">\n<RECT l=\"-4\" r=\"4\" t=\"-3\" b=\"3\"/>\n</TKP>\n</M>\n";
    // No o attribute here, unlike the pattern above, so that the test can see its default.
    if (number % 5 == 0)
        return text + ">\n<TKA>\n<RECT l=\"-16\" r=\"16\" t=\"-12.5\" b=\"12.5\"/>\n</TKA>\n</M>\n";
    return text + "/>\n";
}

std::string ContourText(int index, int vertexCount)
{
    std::string text = "<CTR i=\"0\" n=\"Polygon " + std::to_string(index) + "\" t=\"p2d\">\n";
    // Contour 2 has x from 200 to 205, and its vertex 5 lies at (205, 25.5), where y comes from 5
    // * 5.
    for (int v = 0; v < vertexCount; ++v)
        text += "<V x=\"" + std::to_string(100 * index + v) + "\" y=\"" + std::to_string(v * v) + ".5\" z=\"0\"/>\n";
    return text + "</CTR>\n";
}

// Levels of the pair function against shot `other`, in the rows the writer makes.
std::string LookupTableText(int other)
{
    std::string text = "<LUT>";
    for (int level = 0; level < kLevels; ++level) {
        // A break before every 16 levels puts the first row below the tag and makes 16 rows of 16.
        if (level % 16 == 0)
            text += "\n";
        // Each shot rotates the table by its own amount, so a mix-up between tables shows. For
        // shot 2, level 0 gives 6, level 250 gives 0 and level 255 gives 5.
        const std::string value = std::to_string((level + other * 3) % kLevels);
        // Values are right-aligned to three places and followed by a blank, also at the end of a
        // row. They stay below 256, so 3 - size() cannot pass below zero, which in an unsigned
        // type would ask for a huge padding.
        text += std::string(3 - value.size(), ' ') + value + " ";
    }
    return text + "\n</LUT>\n";
}

// A project as the program writes it, in canonical form: a plane shot with markers, two mask
// contours and equalisation against three shots, a cube shot with six faces of markers, and a
// viewing camera frame at the root.
std::string FixtureText()
{
    std::string text =
        "<TVML v=\"1.2.1\" app=\"Tarvell\" path=\"/C:/pano/house.tvs\">\n"
        "<CINF i=\"1\" n=\"Camera\" sw=\"1600\" sh=\"1200\" fovs=\"v\" fovx=\"52.5\" ds=\"v\" rd=\"-0.012\"/>\n"
        "<SHOT i=\"1\" n=\"plane.jpg\" ci=\"1\" w=\"1600\" h=\"1200\" row=\"0.5\">\n"
        "<CFRM fovx=\"52.5\" rd=\"-0.012\">\n"
        "<R y=\"30\"/>\n"
        "</CFRM>\n"
        "<IPLN img=\"img\\plane.jpg\">\n"
        "<IFRM>\n";
    // Numbers start at 1, so marker n is found at position n - 1.
    for (int number = 1; number <= kPlaneMarkers; ++number)
        text += MarkerText(number);
    text += ContourText(1, 4) + ContourText(2, 6);
    text += "</IFRM>\n<EQLZ b=\"1.2\">\n";
    for (int pair = 0; pair < kPairs; ++pair) {
        // This text belongs to shot 1, so its partners are 2, 3 and 4.
        const int other = pair + 2;
        // Pair 0 gets the id 16777216 + 2 = 16777218. dx and dy form a vector of length 1, as 0.36
        // + 0.64 = 1.
        text += "<EQPR i=\"" + std::to_string((1 << 24) + other) + "\" ml=\"" + std::to_string(100 + pair) +
                ".5\" w=\"1600\" h=\"1200\" x=\"800\" y=\"600.25\" dx=\"0.6\" dy=\"-0.8\">\n" + LookupTableText(other) +
                "</EQPR>\n";
    }
    text +=
        "</EQLZ>\n"
        "</IPLN>\n"
        "<MPLN img=\"img\\mask.png\" c=\"a\"/>\n"
        "</SHOT>\n"
        "<SHOT i=\"2\" n=\"cube\" ci=\"1\" w=\"1024\" h=\"1024\" vup=\"r90cw\" tf=\"0\">\n"
        "<CFRM fovx=\"90\"/>\n"
        "<IPLN k=\"cube\" img=\"img\\cube_f.tif\">\n";
    // The count runs on through the six faces, from 100 to 129, clear of the numbers 1 to 20 in
    // the plane shot.
    int number = 100;
    for (int face = 0; face < kFaces; ++face) {
        text += std::string("<IFRM f=\"") + kFaceKeywords[face] + "\">\n";
        for (int m = 0; m < kMarkersPerFace; ++m)
            text += MarkerText(number++);
        text += "</IFRM>\n";
    }
    text +=
        "</IPLN>\n"
        "</SHOT>\n"
        "<CFRM n=\"Viewer\" cf=\"1\" fovx=\"60\">\n"
        "<T x=\"1\" y=\"2\" z=\"3\"/>\n"
        "<R x=\"10\" y=\"20\" z=\"30\"/>\n"
        "</CFRM>\n"
        "</TVML>";
    // The text has no line break after its last tag; the test adds the one the writer is expected
    // to end with.
    return text;
}

TEST(CtvmlShotFixture, ProjectReadsIntoTypedElementsAndWritesBackByteForByte)
{
    const std::string text = FixtureText();
    auto document = ReadTvml(text);
    const CtvmlProject* project = document->GetProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetPath(), "/C:/pano/house.tvs");

    ASSERT_EQ(project->GetCameraInfoCount(), 1);
    const CtvmlCameraInfo* info = project->GetCameraInfo(0);
    EXPECT_EQ(info->GetImageWidth(), 1600);
    EXPECT_EQ(info->GetFovState(), CtvmlCameraInfo::kStateVariable);
    EXPECT_EQ(info->GetFovX(), 52.5);
    EXPECT_EQ(info->GetRadialDistortion(), -0.012);
    EXPECT_EQ(document->FindCameraInfo(1), info);

    ASSERT_EQ(project->GetShotCount(), 2);
    const CtvmlShot* plane = project->GetShot(0);
    EXPECT_EQ(plane->GetName(), "plane.jpg");
    EXPECT_EQ(plane->GetCameraInfoId(), 1);
    EXPECT_EQ(plane->GetRow(), 0.5);
    // The first shot has no tf attribute and reads as true; the cube shot sets it to 0.
    EXPECT_TRUE(plane->GetTf());
    ASSERT_EQ(plane->GetCameraFrameCount(), 1);
    EXPECT_EQ(plane->GetCameraFrame(0)->GetRotation()->GetY(), 30);
    EXPECT_EQ(plane->GetCameraFrame(0)->GetTranslation(), nullptr);  // at the origin it is not written
    EXPECT_EQ(plane->GetMaskPlane()->GetChannel(), CtvmlMaskPlane::kChannelAlpha);

    const CtvmlImagePlane* image = plane->GetImagePlane();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImage(), "img\\plane.jpg");
    ASSERT_EQ(image->GetImageFrameCount(), 1);
    const CtvmlImageFrame* frame = image->GetImageFrame(0);
    ASSERT_EQ(frame->GetMarkerCount(), kPlaneMarkers);
    const CtvmlMarker* marker = frame->GetMarker(8);  // number 9: kind f, a pattern
    EXPECT_EQ(marker->GetId(), 9);
    EXPECT_EQ(marker->GetKind(), CtvmlMarker::kKindSecondRange);
    EXPECT_EQ(marker->GetX(), 19.25);
    EXPECT_EQ(marker->GetY(), 18.5);
    ASSERT_EQ(marker->GetTrackingKind(), CtvmlMarker::kTrackingPatternKind);
    EXPECT_EQ(marker->GetTrackingPattern()->GetO(), 9);
    EXPECT_EQ(marker->GetTrackingPattern()->GetRectangle()->GetBottom(), 3);
    const CtvmlMarker* areaMarker = frame->GetMarker(9);  // number 10: kind m, an area
    EXPECT_EQ(areaMarker->GetKind(), CtvmlMarker::kKindOutsideRanges);
    ASSERT_EQ(areaMarker->GetTrackingKind(), CtvmlMarker::kTrackingAreaKind);
    EXPECT_EQ(areaMarker->GetTrackingArea()->GetO(), CtvmlTrackingArea::kDefaultO);
    EXPECT_EQ(areaMarker->GetTrackingArea()->GetRectangle()->GetTop(), -12.5);
    EXPECT_EQ(frame->GetMarker(6)->GetRe(), 0.75);  // number 7
    ASSERT_EQ(frame->GetContourMaskCount(), 2);
    const CtvmlContourMask* contour = frame->GetContourMask(1);
    EXPECT_EQ(contour->GetName(), "Polygon 2");
    ASSERT_EQ(contour->GetVertexCount(), 6);
    EXPECT_EQ(contour->GetVertex(5)->GetX(), 205);
    EXPECT_EQ(contour->GetVertex(5)->GetY(), 25.5);

    const CtvmlEqualizationFunction* equalization = image->GetEqualizationFunction();
    ASSERT_NE(equalization, nullptr);
    EXPECT_EQ(equalization->GetGain(), 1.2);
    ASSERT_EQ(equalization->GetPairEqualizationFuncCount(), kPairs);
    for (int pair = 0; pair < kPairs; ++pair) {
        const int other = pair + 2;
        const CtvmlPairEqualizationFunc* function = equalization->GetPairEqualizationFunc(pair);
        EXPECT_EQ(function->GetShotId(), static_cast<uint32_t>((1 << 24) + other));
        EXPECT_EQ(function->GetLength(), 100.5 + pair);
        EXPECT_EQ(function->GetDy(), -0.8);
        // The lookup by id has to lead to the very same object, not to an equal one.
        EXPECT_EQ(document->FindPairEqualizationFunc(function->GetShotId()), function);
        ASSERT_EQ(function->GetLookupTableCount(), 1);
        const CtvmlLookupTable* table = function->GetLookupTable(0);
        ASSERT_EQ(table->GetValueCount(), kLevels);
        EXPECT_EQ(table->GetValue(0), other * 3);
        // For shot 2 this is (255 + 6) % 256 = 5, so the wrapped end of the table is checked too.
        EXPECT_EQ(table->GetValue(kLevels - 1), (kLevels - 1 + other * 3) % kLevels);
    }

    const CtvmlShot* cube = project->GetShot(1);
    EXPECT_EQ(cube->GetOrientation(), CtvmlShot::kOrientation90Clockwise);
    EXPECT_FALSE(cube->GetTf());
    EXPECT_EQ(cube->GetMaskPlane(), nullptr);
    const CtvmlImagePlane* faces = cube->GetImagePlane();
    EXPECT_EQ(faces->GetKind(), CtvmlImagePlane::kKindCube);
    ASSERT_EQ(faces->GetImageFrameCount(), kFaces);
    EXPECT_EQ(faces->GetImageFrame(0)->GetFace(), CtvmlImageFrame::kFaceFront);
    EXPECT_EQ(faces->GetImageFrame(5)->GetFace(), CtvmlImageFrame::kFaceDown);
    // 100 + 6 * 5 - 1 = 129, the last marker number handed out.
    EXPECT_EQ(faces->GetImageFrame(5)->GetMarker(4)->GetId(), 100 + kFaces * kMarkersPerFace - 1);
    EXPECT_EQ(document->FindShot(2), cube);

    // The text has three camera frames, but two stand inside shots and are counted there, so the
    // project has one.
    ASSERT_EQ(project->GetCameraFrameCount(), 1);
    const CtvmlCameraFrame* viewer = project->GetCameraFrame(0);
    EXPECT_EQ(viewer->GetName(), "Viewer");
    EXPECT_TRUE(viewer->GetFlag());
    EXPECT_EQ(viewer->GetTranslation()->GetY(), 2);
    EXPECT_EQ(viewer->GetRotation()->GetZ(), 30);

    // The canonical write is the text read, and reading it again changes nothing.
    win::TemporaryFolder folder;
    const std::string written = WriteToText(*document);
    EXPECT_EQ(written, kStandaloneDeclaration + text + "\n");
    EXPECT_EQ(WriteToText(*ReadTvml(written)), written);
    WriteWholeFile(folder.Posix("house.tvs"), written);
    EXPECT_TRUE(XmllintAccepts(folder.Posix("house.tvs")));
}

}  // namespace
