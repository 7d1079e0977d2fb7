/*
 * Sends short TVML snippets through the reader and the writer and compares the resulting text,
 * then looks at the parsed elements through their typed getters. In the tables the second text is
 * what the writer must produce, and a null there stands for input already in written form. Other
 * tests build a document through setters, to reach codes that no keyword in the markup gives.
 */
#include <gtest/gtest.h>

#include "project/CtvmlContourMask.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlImageFrame.h"
#include "project/CtvmlImagePlane.h"
#include "project/CtvmlMarker.h"
#include "project/CtvmlMaskPlane.h"
#include "project/CtvmlRectangle.h"
#include "project/CtvmlShot.h"
#include "project/CtvmlTrackingArea.h"
#include "project/CtvmlTrackingPattern.h"
#include "project/CtvmlVertex.h"
#include "TvmlTestDocuments.h"

namespace {

TEST(CtvmlImageFrame, ReadsAndWritesBackItsAttributes)
{
    // t="0", f="na" and rl="0" vanish on writing. Keywords match by exact case, so f="F" is not
    // recognised and vanishes too. t is an unsigned 32-bit number: -2 wraps to 4294967296 - 2 =
    // 4294967294.
    const RoundTripCase cases[] = {
        {"<IFRM/>", nullptr},
        {"<IFRM t=\"12\" f=\"u\" rl=\"2\"/>", nullptr},
        {"<IFRM t=\"0\" f=\"na\" rl=\"0\"/>", "<IFRM/>"},
        {"<IFRM f=\"F\"/>", "<IFRM/>"},
        {"<IFRM t=\"-2\" w=\"x\"/>", "<IFRM t=\"4294967294\" w=\"x\"/>"},
    };
    ExpectRoundTrips(cases);
}

TEST(CtvmlMarker, ReadsAndWritesBackItsAttributes)
{
    // x and y are written even at 0, the other attributes only when they are off their defaults.
    // cf is read as a number, so "true" counts as 0 and comes back as cf="0". x="12345.678" passes
    // through both roundings, first to 12345.68 and then to 12345.7; tt passes only through the
    // second.
    const RoundTripCase cases[] = {
        {"<M/>", "<M x=\"0\" y=\"0\"/>"},
        {"<M i=\"7\" k=\"f\" x=\"1.5\" y=\"2.25\" re=\"0.5\" tt=\"0.125\" tm=\"bd\" cf=\"0\" cs=\"3.5\"/>", nullptr},
        {"<M k=\"b\" tm=\"fw\"/>", "<M k=\"b\" x=\"0\" y=\"0\" tm=\"fw\"/>"},
        {"<M k=\"z\" tm=\"FW\" cf=\"1\"/>", "<M x=\"0\" y=\"0\"/>"},
        {"<M k=\"s\" tm=\"n\" cf=\"true\"/>", "<M x=\"0\" y=\"0\" cf=\"0\"/>"},
        // Positions and "re" are rounded to two decimals, then written with six significant digits.
        {"<M x=\"12.3456\" y=\"7.004\" re=\"0.004\"/>", "<M x=\"12.35\" y=\"7\" re=\"0\"/>"},
        {"<M x=\"12345.678\" y=\"-0.006\" tt=\"0.123456789\" cs=\"1e-7\"/>",
         "<M x=\"12345.7\" y=\"-0.01\" tt=\"0.123457\" cs=\"1e-07\"/>"},
    };
    ExpectRoundTrips(cases);
}

TEST(CtvmlTrackingElements, ReadAndWriteBackTheirAttributesAndRectangles)
{
    // Each tracking element has its own default for o, 7 for TKP and 15 for TKA, so o="7" is
    // dropped from one and kept on the other. RECT writes its four sides even at 0, in the order
    // l, r, t, b whatever the order read.
    const RoundTripCase cases[] = {
        {"<TKP/>", nullptr},
        {"<TKP o=\"7\"/>", "<TKP/>"},
        {"<TKA o=\"7\"/>", nullptr},
        {"<TKA o=\"15\" p=\"q\"/>", "<TKA p=\"q\"/>"},
        {"<RECT/>", "<RECT l=\"0\" r=\"0\" t=\"0\" b=\"0\"/>"},
        {"<RECT b=\"4\" t=\"3\" r=\"2\" l=\"0.1234567\" x=\"\"/>",
         "<RECT l=\"0.123457\" r=\"2\" t=\"3\" b=\"4\" x=\"\"/>"},
        {"<TKP><RECT l=\"1\"/><RECT l=\"2\"/></TKP>",
         "<TKP>\n<RECT l=\"1\" r=\"0\" t=\"0\" b=\"0\"/>\n<RECT l=\"2\" r=\"0\" t=\"0\" b=\"0\"/>\n</TKP>"},
    };
    ExpectRoundTrips(cases);

    // The unknown X counts as a child, which makes three, and GetRectangle gives the first of the
    // two RECT children.
    auto document = ReadTvml("<TKA o=\"-3\"><RECT l=\"1\"/><X/><RECT l=\"2\"/></TKA>");
    const auto* area = dynamic_cast<const CtvmlTrackingArea*>(document->GetRoot());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetO(), -3);
    ASSERT_NE(area->GetRectangle(), nullptr);
    EXPECT_EQ(area->GetRectangle()->GetLeft(), 1);
    EXPECT_EQ(area->GetChildCount(), 3);
}

TEST(CtvmlMarker, RecordsOnlyTheFirstTrackingChild)
{
    struct Case {
        const char* children;
        int kind;
        int patternChild;  // position of the recorded pattern among the children, -1 for none
        int areaChild;     // the same for the area
    };
    // The order in the markup decides, not the kind. In the last row Q takes position 0, so the
    // recorded pattern is child 1.
    const Case cases[] = {
        {"", CtvmlMarker::kNoTrackingKind, -1, -1},
        {"<TKP/><TKA/>", CtvmlMarker::kTrackingPatternKind, 0, -1},
        {"<TKA/><TKP/>", CtvmlMarker::kTrackingAreaKind, -1, 0},
        {"<TKA/><TKA/>", CtvmlMarker::kTrackingAreaKind, -1, 0},
        {"<Q/><TKP o=\"1\"/><TKP/>", CtvmlMarker::kTrackingPatternKind, 1, -1},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<M>") + c.children + "</M>";
        auto document = ReadTvml(text);
        const auto* marker = dynamic_cast<const CtvmlMarker*>(document->GetRoot());
        ASSERT_NE(marker, nullptr) << text;
        EXPECT_EQ(marker->GetTrackingKind(), c.kind) << text;
        // The recorded element is compared by address, so an equal but different element would not
        // pass. A negative position has to become null before GetChild is called.
        const CxmlElement* pattern = c.patternChild < 0 ? nullptr : marker->GetChild(c.patternChild);
        const CxmlElement* area = c.areaChild < 0 ? nullptr : marker->GetChild(c.areaChild);
        EXPECT_EQ(marker->GetTrackingPattern(), pattern) << text;
        EXPECT_EQ(marker->GetTrackingArea(), area) << text;
    }
    // Every tracking child is written back in place.
    EXPECT_EQ(RoundTrip("<M><TKA o=\"3\"/><TKP/></M>"), "<M x=\"0\" y=\"0\">\n<TKA o=\"3\"/>\n<TKP/>\n</M>");
}

TEST(CtvmlMaskPlane, ReadsAndWritesBackItsAttributes)
{
    // v is a flag, so 5 comes back as 1; b is unsigned, so -1 comes back as 4294967295. The shot
    // keeps separate opening and closing tags even when its only child writes nothing.
    const RoundTripCase cases[] = {
        {"<SHOT><MPLN img=\"mask.png\"/></SHOT>", "<SHOT w=\"0\" h=\"0\">\n<MPLN img=\"mask.png\"/>\n</SHOT>"},
        {"<SHOT><MPLN img=\"m.tif\" b=\"1\" e=\"9\" s=\"2\" im=\"e\" v=\"1\" c=\"a\"/></SHOT>",
         "<SHOT w=\"0\" h=\"0\">\n<MPLN img=\"m.tif\" b=\"1\" e=\"9\" s=\"2\" im=\"e\" v=\"1\" c=\"a\"/>\n</SHOT>"},
        // At its defaults the mask plane vanishes with its unknown attributes and children.
        {"<SHOT><MPLN c=\"r\" im=\"n\" s=\"1\" v=\"0\"/></SHOT>", "<SHOT w=\"0\" h=\"0\">\n</SHOT>"},
        {"<SHOT><MPLN c=\"R\" im=\"x\" q=\"1\"><Z/></MPLN></SHOT>", "<SHOT w=\"0\" h=\"0\">\n</SHOT>"},
        {"<SHOT><MPLN b=\"-1\" c=\"b\"/></SHOT>", "<SHOT w=\"0\" h=\"0\">\n<MPLN b=\"4294967295\" c=\"b\"/>\n</SHOT>"},
        // Elsewhere it is a plain child, written when it holds something.
        {"<IFRM><MPLN v=\"5\"/><MPLN/></IFRM>", "<IFRM>\n<MPLN v=\"1\"/>\n</IFRM>"},
    };
    ExpectRoundTrips(cases);

    CtvmlDocument document;
    auto* shot = new CtvmlShot;
    ASSERT_TRUE(document.SetRoot(shot));
    CtvmlMaskPlane* plane = shot->AddMaskPlane();
    EXPECT_TRUE(plane->IsDefault());
    EXPECT_EQ(WriteBody(document), "<SHOT w=\"0\" h=\"0\">\n</SHOT>");
    // Neither code has a keyword, yet both differ from the defaults, so the plane is now written,
    // with empty attributes in their place.
    plane->SetChannel(0);
    plane->SetInterlace(4);
    EXPECT_EQ(WriteBody(document), "<SHOT w=\"0\" h=\"0\">\n<MPLN im=\"\" c=\"\"/>\n</SHOT>");
}

TEST(CtvmlContourMask, ReadsAndWritesBackItsAttributesAndVertices)
{
    // i and t are written whatever they hold, and a type in the wrong case gives an empty t. v
    // acts as a flag: 0 is dropped and 7 becomes 1.
    const RoundTripCase cases[] = {
        {"<CTR/>", "<CTR i=\"0\" t=\"\"/>"},
        {"<CTR i=\"5\" n=\"Polygon 1\" t=\"p2d\" v=\"1\"/>", nullptr},
        {"<CTR t=\"P2D\" v=\"0\"/>", "<CTR i=\"0\" t=\"\"/>"},
        {"<CTR t=\"p3d\" v=\"7\" x=\"y\"/>", "<CTR i=\"0\" t=\"p3d\" v=\"1\" x=\"y\"/>"},
        {"<CTR><V x=\"1.5\" y=\"2\"/><V/></CTR>",
         "<CTR i=\"0\" t=\"\">\n<V x=\"1.5\" y=\"2\" z=\"0\"/>\n<V x=\"0\" y=\"0\" z=\"0\"/>\n</CTR>"},
        {"<V z=\"1e300\" w=\"1\"/>", "<V x=\"0\" y=\"0\" z=\"1e+300\" w=\"1\"/>"},
    };
    ExpectRoundTrips(cases);
}

TEST(CtvmlImageFrame, ListsItsMarkersAndContourMasks)
{
    // The text is in written form, so it serves as both input and expected output. X stands
    // between two vertices, a CTR between two markers and a V outside the masks: the typed lists
    // count only their own kind under their own parent.
    const std::string text =
        "<IPLN>\n"
        "<IFRM f=\"b\">\n"
        "<M i=\"1\" x=\"1\" y=\"0\"/>\n"
        "<CTR i=\"5\" n=\"a\" t=\"p2d\">\n"
        "<V x=\"1\" y=\"2\" z=\"0\"/>\n"
        "<X/>\n"
        "<V x=\"3\" y=\"4\" z=\"0\"/>\n"
        "</CTR>\n"
        "<M i=\"2\" x=\"2\" y=\"0\"/>\n"
        "<CTR i=\"5\" n=\"b\" t=\"p2d\"/>\n"
        "</IFRM>\n"
        "<V x=\"9\" y=\"9\" z=\"9\"/>\n"
        "</IPLN>";
    auto document = ReadTvml(text);
    EXPECT_EQ(WriteBody(*document), text);
    const auto* plane = dynamic_cast<const CtvmlImagePlane*>(document->GetRoot());
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->GetImageFrameCount(), 1);
    const CtvmlImageFrame* frame = plane->GetImageFrame(0);
    EXPECT_EQ(frame->GetFace(), CtvmlImageFrame::kFaceBack);
    ASSERT_EQ(frame->GetMarkerCount(), 2);
    EXPECT_EQ(frame->GetMarker(1)->GetId(), 2);
    ASSERT_EQ(frame->GetContourMaskCount(), 2);
    const CtvmlContourMask* mask = frame->GetContourMask(0);
    EXPECT_EQ(mask->GetName(), "a");
    EXPECT_EQ(mask->GetType(), CtvmlContourMask::kType2D);
    ASSERT_EQ(mask->GetVertexCount(), 2);
    EXPECT_EQ(mask->GetVertex(1)->GetY(), 4);
    // The registry keeps the contour mask read last under an id.
    EXPECT_EQ(document->FindContourMask(5), frame->GetContourMask(1));

    // Each index here equals the count of its list, the first one past the end.
    ExpectInvalidSubscript([&] { frame->GetMarker(2); });
    ExpectInvalidSubscript([&] { frame->GetContourMask(2); });
    ExpectInvalidSubscript([&] { mask->GetVertex(mask->GetVertexCount()); });
    ExpectInvalidSubscript([&] { plane->GetImageFrame(1); });
}

TEST(CtvmlImageFrameElements, KeywordCodesOutsideTheirTablesAreWrittenEmpty)
{
    CtvmlDocument document;
    auto* frame = new CtvmlImageFrame;
    ASSERT_TRUE(document.SetRoot(frame));
    // Codes 9, 0, 5 and 3 have no keyword. They are written as empty text and not dropped, because
    // a missing attribute would read as its default.
    frame->SetFace(9);
    CtvmlMarker* marker = frame->AddMarker();
    marker->SetKind(0);
    marker->SetTrackingMode(5);
    frame->AddContourMask()->SetType(3);
    EXPECT_EQ(WriteBody(document),
              "<IFRM f=\"\">\n<M k=\"\" x=\"0\" y=\"0\" tm=\"\"/>\n<CTR i=\"0\" t=\"\"/>\n</IFRM>");
}

}  // namespace
