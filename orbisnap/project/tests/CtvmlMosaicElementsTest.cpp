/*
 * Checks the elements that stand under a mosaic, and the ruler beside it, in two ways: tables of
 * markup with the text the writer must give back, and documents built through setters, written,
 * read again and inspected. The last test reads one large project and shows that a getter on a
 * parent finds its children by kind and place, while elements standing elsewhere stay plain
 * children. A null second text in a table stands for input already in written form.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "project/CtvmlCameraFrame.h"
#include "project/CtvmlContourMask.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlHorizon.h"
#include "project/CtvmlHotSpot.h"
#include "project/CtvmlMosaic.h"
#include "project/CtvmlPanorama.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlRectangle.h"
#include "project/CtvmlRenderArea.h"
#include "project/CtvmlRotation.h"
#include "project/CtvmlRuler.h"
#include "project/CtvmlStitching.h"
#include "project/CtvmlTransform.h"
#include "project/CtvmlTranslation.h"
#include "project/CtvmlURLAddress.h"
#include "project/CtvmlVertex.h"
#include "TvmlTestDocuments.h"

namespace {

TEST(CtvmlMosaic, ReadsAndWritesBackItsAttributes)
{
    // sl is a list of numbers written with its runs joined, so 1 2 3 7 becomes 1-3 7, while ci
    // wraps as an unsigned 32-bit number. gcu="1.004" differs from 1 and is therefore written, but
    // two decimals turn it into 1; reading that text again gives the default, and the next write
    // drops it.
    const RoundTripCase cases[] = {
        {"<MOSAIC/>", nullptr},
        {"<MOSAIC n=\"Pano\" ci=\"4294967295\" sl=\"1-3 7\" gcu=\"0.5\" gcl=\"1.25\" x=\"1\"/>", nullptr},
        {"<MOSAIC ci=\"-1\" sl=\"1 2 3 7\"/>", "<MOSAIC ci=\"4294967295\" sl=\"1-3 7\"/>"},
        {"<MOSAIC sl=\"\" ci=\"0\" gcu=\"1\" gcl=\"1.0\"/>", "<MOSAIC/>"},
        // The correction values are written to two decimals, but whenever they differ from 1.
        {"<MOSAIC gcl=\"0.87654\"/>", "<MOSAIC gcl=\"0.88\"/>"},
        {"<MOSAIC gcu=\"1.004\"/>", "<MOSAIC gcu=\"1\"/>"},
        {"<MOSAIC gcu=\"1\"/>", "<MOSAIC/>"},
        {"<MOSAIC gcu=\"nan\"/>", "<MOSAIC/>"},
    };
    ExpectRoundTrips(cases);

    // The run 1-3 is expanded on reading, so the list holds four numbers and not two entries. The
    // count is asserted first because the loop below relies on it.
    auto document = ReadTvml("<MOSAIC sl=\"1-3 7\" gcu=\"1\"/>");
    const auto* mosaic = dynamic_cast<const CtvmlMosaic*>(document->GetRoot());
    ASSERT_NE(mosaic, nullptr);
    ASSERT_EQ(mosaic->GetShotNumberCount(), 4);
    const int numbers[] = {1, 2, 3, 7};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mosaic->GetShotNumber(i), numbers[i]);
    EXPECT_EQ(mosaic->GetGcu(), 1.0);
    ExpectInvalidSubscript([&] { mosaic->GetShotNumber(4); });
}

TEST(CtvmlHotSpot, ReadsAndWritesBackItsAttributesAndLink)
{
    // Keywords match by exact case, so tg="Same" and t="HTTP" are not recognised. tg then falls
    // back to its default and is dropped, while the link's t remains as an empty text. qt and c
    // are read as numbers and kept as flags: c="true" gives 0 and c="2" gives 1.
    const RoundTripCase cases[] = {
        {"<HS/>", nullptr},
        {"<HS d=\"Door &amp; &lt;hall&gt;\" tg=\"name\" tn=\"main\" qt=\"1\" c=\"1\" p=\"90\" t=\"-10.5\" f=\"60\" "
         "z=\"\"/>",
         nullptr},
        {"<HS tg=\"Same\" qt=\"0\" c=\"true\"/>", "<HS/>"},
        {"<HS tg=\"play\" qt=\"1\" p=\"0\" c=\"2\"/>", "<HS tg=\"play\" qt=\"1\" c=\"1\"/>"},
        {"<HS tg=\"\"/>", "<HS/>"},
        // The link's type is always written, empty when it is none of the four.
        {"<URL/>", "<URL t=\"\"/>"},
        {"<URL a=\"https://host/a?b=1&amp;c=2\" t=\"https\"/>", "<URL t=\"\" a=\"https://host/a?b=1&amp;c=2\"/>"},
        {"<URL t=\"mail\" a=\"mailto:a@b.c\" q=\"1\"/>", nullptr},
        {"<URL t=\"ftp\"/>", nullptr},
        {"<URL t=\"other\"/>", nullptr},
        {"<URL t=\"HTTP\"/>", "<URL t=\"\"/>"},
    };
    ExpectRoundTrips(cases);

    // Texts are held as given and escaped once, by the writer.
    CtvmlDocument document;
    CtvmlHotSpot* spot = document.CreateProject()->AddMosaic()->AddHotSpot();
    spot->SetDescription("Tom & \"Jerry\" <3");
    // Target 0 has no keyword and is written as tg="". Reading that back gives kTargetSame, so
    // code 0 itself does not survive a round trip.
    spot->SetTarget(0);
    spot->AddURLAddress()->SetAddress("http://a/?x=1&y=2");
    EXPECT_EQ(WriteBody(document),
              "<TVML v=\"1.2.1\" app=\"Tarvell\">\n"
              "<MOSAIC>\n"
              "<HS d=\"Tom &amp; &quot;Jerry&quot; &lt;3\" tg=\"\">\n"
              "<URL t=\"\" a=\"http://a/?x=1&amp;y=2\"/>\n"
              "</HS>\n"
              "</MOSAIC>\n"
              "</TVML>");
    // The reread texts must equal the ones set above. Had they been escaped twice, entities would
    // still show in the strings compared here.
    auto reread = ReadTvml(WriteToText(document));
    ASSERT_NE(reread->GetProject(), nullptr);
    const CtvmlHotSpot* read = reread->GetProject()->GetMosaic()->GetHotSpot(0);
    EXPECT_EQ(read->GetDescription(), "Tom & \"Jerry\" <3");
    EXPECT_EQ(read->GetTarget(), CtvmlHotSpot::kTargetSame);
    EXPECT_EQ(read->GetURLAddress()->GetAddress(), "http://a/?x=1&y=2");
    EXPECT_EQ(read->GetContourMask(), nullptr);
}

TEST(CtvmlPanorama, ReadsAndWritesBackItsAttributes)
{
    // vw and vh are written even at 0. Numbers are read up to the first character that does not
    // fit, so 12abc gives 12 and true gives 0, and -1 wraps to 4294967295. fx is on by default and
    // is written when off; cam works the other way round.
    const RoundTripCase cases[] = {
        {"<PAN/>", "<PAN vw=\"0\" vh=\"0\"/>"},
        {"<PAN pf=\"qt5\" if=\"tif\" sf=\"most\" rm=\"blnd\" path=\"..\\out\\pano\" fx=\"0\" vw=\"640\" vh=\"480\" "
         "cx=\"num\" w=\"4096\" h=\"2048\" cam=\"1\" extra=\"1\"/>",
         nullptr},
        // Keywords in another case, empty or unknown read as the defaults, which are not written.
        {"<PAN pf=\"QT4\" if=\"JPG\" sf=\"\" rm=\"Blnd\" cx=\"abc\"/>", "<PAN vw=\"0\" vh=\"0\"/>"},
        {"<PAN pf=\"pln\" if=\"jpg\" sf=\"none\" rm=\"warp\" cx=\"tv\" w=\"0\" h=\"0\" path=\"\"/>",
         "<PAN vw=\"0\" vh=\"0\"/>"},
        {"<PAN cx=\"num\" pf=\"qt4\"/>", "<PAN pf=\"qt4\" vw=\"0\" vh=\"0\" cx=\"num\"/>"},
        {"<PAN fx=\"true\" cam=\"2\"/>", "<PAN fx=\"0\" vw=\"0\" vh=\"0\" cam=\"1\"/>"},
        {"<PAN vw=\"-1\" h=\"12abc\"/>", "<PAN vw=\"4294967295\" vh=\"0\" h=\"12\"/>"},
    };
    ExpectRoundTrips(cases);

    // Every keyword but the default's reads as its code and is written back as read.
    struct Keywords {
        const char* attribute;
        // Code of the first keyword listed, the others following by one: with 2 for "if", png at
        // index 2 has code 4.
        int firstCode;
        std::vector<const char*> keywords;  // of codes firstCode, firstCode + 1, ...
        // Pointer to the getter for this attribute, so that one loop can serve the five tables.
        int (CtvmlPanorama::*get)() const;
    };
    const Keywords tables[] = {
        {"pf", 1, {"qt4", "qt5", "sw3d", "vrml", "cube", "cyl", "ccyl", "sph"}, &CtvmlPanorama::GetFormat},
        {"if", 2, {"iff", "pic", "png", "ppm", "sgi", "tga", "tif"}, &CtvmlPanorama::GetImageFormat},
        {"sf", 2, {"normal", "more", "most"}, &CtvmlPanorama::GetSharpening},
        {"rm", 1, {"blnd"}, &CtvmlPanorama::GetRenderMethod},
        {"cx", 1, {"num"}, &CtvmlPanorama::GetCubeFaceSuffix},
    };
    for (const Keywords& table : tables) {
        for (size_t i = 0; i < table.keywords.size(); ++i) {
            // The leading space separates the attribute from the tag name in the input, and makes
            // the search in the output start at the beginning of an attribute name.
            const std::string attribute = std::string(" ") + table.attribute + "=\"" + table.keywords[i] + "\"";
            auto read = ReadTvml("<PAN" + attribute + "/>");
            const auto* panorama = dynamic_cast<const CtvmlPanorama*>(read->GetRoot());
            ASSERT_NE(panorama, nullptr);
            // The inner parentheses are needed, since a call binds tighter than ->*.
            EXPECT_EQ((panorama->*table.get)(), table.firstCode + static_cast<int>(i)) << attribute;
            EXPECT_NE(WriteBody(*read).find(attribute), std::string::npos) << attribute;
        }
    }

    // Codes outside the tables are written empty and read back as the defaults.
    for (int format : {0, 10}) {
        // A new document for each code, so that the text searched holds a single panorama.
        CtvmlDocument built;
        built.CreateProject()->AddMosaic()->AddPanorama()->SetFormat(format);
        const std::string written = WriteToText(built);
        EXPECT_NE(written.find("<PAN pf=\"\" vw=\"0\" vh=\"0\"/>"), std::string::npos) << written;
        auto reread = ReadTvml(written);
        ASSERT_NE(reread->GetProject(), nullptr);
        EXPECT_EQ(reread->GetProject()->GetMosaic()->GetPanorama()->GetFormat(), CtvmlPanorama::kFormatPlane);
    }
}

TEST(CtvmlRenderArea, AreaHorizonStitchingAndRulerReadAndWriteBack)
{
    // Whether a horizon is left out depends on its flag and its first rotation: in the row with
    // ef="1" the later R x="5" is lost with it, and -0 counts as zero. Once the horizon is
    // written, each R is judged by itself, so the zero one between z="1" and y="2" is skipped.
    // STITCH writes s1 even at 0, but s2 only when it is not 0.
    const RoundTripCase cases[] = {
        {"<RDA/>", "<RDA w=\"0\" h=\"0\"/>"},
        {"<RDA k=\"cyl\" h=\"-1\" w=\"10\" q=\"\"/>", "<RDA w=\"10\" h=\"4294967295\" k=\"cyl\" q=\"\"/>"},
        {"<RDA k=\"sph\"><RECT l=\"1\" r=\"2\" t=\"3\" b=\"4\"/></RDA>",
         "<RDA w=\"0\" h=\"0\" k=\"sph\">\n<RECT l=\"1\" r=\"2\" t=\"3\" b=\"4\"/>\n</RDA>"},
        {"<RDA k=\"Cyl\"/>", "<RDA w=\"0\" h=\"0\"/>"},
        // A horizon with its flag set and a zero rotation is left out with all it carries.
        {"<HZ/>", ""},
        {"<HZ q=\"1\"><X/></HZ>", ""},
        {"<HZ ef=\"1\" q=\"2\"><R x=\"0\" y=\"-0\"/><R x=\"5\"/></HZ>", ""},
        // Its zero rotation is still left out, so the horizon is written without children.
        {"<HZ ef=\"0\"><R/></HZ>", "<HZ ef=\"0\">\n</HZ>"},
        {"<HZ ef=\"true\"/>", "<HZ ef=\"0\"/>"},
        {"<HZ><R z=\"1\"/><R/><R y=\"2\"/></HZ>", "<HZ>\n<R z=\"1\"/>\n<R y=\"2\"/>\n</HZ>"},
        {"<STITCH/>", "<STITCH s1=\"0\"/>"},
        {"<STITCH s1=\"0\" s2=\"0\"/>", "<STITCH s1=\"0\"/>"},
        {"<STITCH s2=\"3\" s1=\"-1\" s3=\"1\"/>", "<STITCH s1=\"4294967295\" s2=\"3\" s3=\"1\"/>"},
        // A ruler's end points are always written, its placement only when it is not the default.
        {"<RULER/>", nullptr},
        {"<RULER n=\"\"><XF><T/><R x=\"0\"/></XF><V/><V x=\"1\"/></RULER>",
         "<RULER>\n<V x=\"0\" y=\"0\" z=\"0\"/>\n<V x=\"1\" y=\"0\" z=\"0\"/>\n</RULER>"},
        {"<RULER n=\"Wall &amp; door\" q=\"1\"><XF><T x=\"2\"/></XF></RULER>",
         "<RULER n=\"Wall &amp; door\" q=\"1\">\n<XF>\n<T x=\"2\"/>\n</XF>\n</RULER>"},
    };
    ExpectRoundTrips(cases);

    CtvmlDocument document;
    CtvmlMosaic* mosaic = document.CreateProject()->AddMosaic();
    // Kind 0 has no keyword, so k is written empty and reads back as kKindPlane below.
    mosaic->AddRenderArea()->SetKind(0);
    CtvmlHorizon* horizon = mosaic->AddHorizon();
    // A new rotation is zero and leaves the horizon at its defaults. Turning it afterwards changes
    // the answer of IsDefault, which therefore goes by the current angles and not by what held
    // when the child was added.
    horizon->AddRotation();
    EXPECT_TRUE(horizon->IsDefault());
    horizon->GetRotation()->SetZ(-90);
    EXPECT_FALSE(horizon->IsDefault());
    EXPECT_EQ(WriteBody(document),
              "<TVML v=\"1.2.1\" app=\"Tarvell\">\n"
              "<MOSAIC>\n"
              "<RDA w=\"0\" h=\"0\" k=\"\"/>\n"
              "<HZ>\n"
              "<R z=\"-90\"/>\n"
              "</HZ>\n"
              "</MOSAIC>\n"
              "</TVML>");
    auto reread = ReadTvml(WriteToText(document));
    ASSERT_NE(reread->GetProject(), nullptr);
    const CtvmlMosaic* read = reread->GetProject()->GetMosaic();
    EXPECT_EQ(read->GetRenderArea()->GetKind(), CtvmlRenderArea::kKindPlane);
    EXPECT_EQ(read->GetHorizon()->GetRotation()->GetZ(), -90);
}

// Where each element stands decides which typed collection shows it; every one that is written
// comes back in place, and only the first of a kept kind is kept.
TEST(CtvmlMosaicElements, TypedCollectionsShowTheChildrenOfTheirParents)
{
    // Several elements stand where a typed getter must not pick them up: PAN and RDA directly
    // under the root, a RULER inside the mosaic, a second MOSAIC, and later PAN, RDA and HZ
    // elements in the first one. The text is in written form and is also the expected output, so
    // the elements passed over must still be written.
    const std::string text =
        "<TVML v=\"1.2.1\" app=\"Tarvell\">\n"
        "<PAN vw=\"1\" vh=\"1\"/>\n"
        "<MOSAIC n=\"first\" sl=\"1 2\">\n"
        "<STITCH s1=\"1\" s2=\"2\"/>\n"
        "<PAN pf=\"cube\" vw=\"10\" vh=\"10\"/>\n"
        "<CFRM fovx=\"50\"/>\n"
        "<RDA w=\"100\" h=\"50\">\n"
        "<RECT l=\"1\" r=\"2\" t=\"3\" b=\"4\"/>\n"
        "<RECT l=\"5\" r=\"6\" t=\"7\" b=\"8\"/>\n"
        "</RDA>\n"
        "<HZ ef=\"0\">\n"
        "<R x=\"1\"/>\n"
        "<R x=\"2\"/>\n"
        "</HZ>\n"
        "<HS d=\"one\">\n"
        "<URL t=\"http\" a=\"a\"/>\n"
        "<CTR i=\"0\" t=\"p3d\">\n"
        "<V x=\"1\" y=\"2\" z=\"3\"/>\n"
        "</CTR>\n"
        "<URL t=\"ftp\" a=\"b\"/>\n"
        "<CTR i=\"0\" t=\"p2d\"/>\n"
        "</HS>\n"
        "<HS d=\"bare\"/>\n"
        "<PAN pf=\"sph\" vw=\"20\" vh=\"20\"/>\n"
        "<RDA w=\"200\" h=\"100\"/>\n"
        "<HZ>\n"
        "<R y=\"3\"/>\n"
        "</HZ>\n"
        "<CFRM fovx=\"60\"/>\n"
        "<STITCH s1=\"2\"/>\n"
        "<RULER n=\"inside\"/>\n"
        "</MOSAIC>\n"
        "<RULER n=\"r\">\n"
        "<V x=\"0\" y=\"0\" z=\"0\"/>\n"
        "<XF>\n"
        "<T x=\"1\"/>\n"
        "</XF>\n"
        "<V x=\"1\" y=\"0\" z=\"0\"/>\n"
        "<XF>\n"
        "<T x=\"2\"/>\n"
        "</XF>\n"
        "</RULER>\n"
        "<MOSAIC n=\"second\"/>\n"
        "<RDA w=\"0\" h=\"0\"/>\n"
        "</TVML>";
    auto document = ReadTvml(text);
    EXPECT_EQ(WriteBody(*document), text);
    const CtvmlProject* project = document->GetProject();
    ASSERT_NE(project, nullptr);

    const CtvmlMosaic* mosaic = project->GetMosaic();
    ASSERT_NE(mosaic, nullptr);
    EXPECT_EQ(mosaic->GetName(), "first");
    // The first PAN inside the mosaic, not the one before it under the root and not the later sph
    // one.
    EXPECT_EQ(mosaic->GetPanorama()->GetFormat(), CtvmlPanorama::kFormatCubeFaces);
    EXPECT_EQ(mosaic->GetRenderArea()->GetWidth(), 100u);
    EXPECT_EQ(mosaic->GetRenderArea()->GetRectangle()->GetLeft(), 1);
    EXPECT_FALSE(mosaic->GetHorizon()->GetEf());
    EXPECT_EQ(mosaic->GetHorizon()->GetRotation()->GetX(), 1);
    // Stitchings, camera frames and hot spots are lists, so unlike the panorama or the horizon
    // each of them is counted, whatever stands between them.
    ASSERT_EQ(mosaic->GetStitchingCount(), 2);
    EXPECT_EQ(mosaic->GetStitching(0)->GetShot2(), 2u);
    EXPECT_EQ(mosaic->GetStitching(1)->GetShot1(), 2u);
    ASSERT_EQ(mosaic->GetCameraFrameCount(), 2);
    EXPECT_EQ(mosaic->GetCameraFrame(1)->GetFovX(), 60);
    // Both CFRM elements belong to the mosaic, so the project itself lists none.
    EXPECT_EQ(project->GetCameraFrameCount(), 0);

    ASSERT_EQ(mosaic->GetHotSpotCount(), 2);
    const CtvmlHotSpot* spot = mosaic->GetHotSpot(0);
    // Of its two URL and two CTR children the hot spot shows the first of each, though the kinds
    // alternate.
    EXPECT_EQ(spot->GetURLAddress()->GetType(), CtvmlURLAddress::kTypeHttp);
    EXPECT_EQ(spot->GetURLAddress()->GetAddress(), "a");
    ASSERT_NE(spot->GetContourMask(), nullptr);
    EXPECT_EQ(spot->GetContourMask()->GetType(), CtvmlContourMask::kType3D);
    ASSERT_EQ(spot->GetContourMask()->GetVertexCount(), 1);
    EXPECT_EQ(spot->GetContourMask()->GetVertex(0)->GetZ(), 3);
    EXPECT_EQ(mosaic->GetHotSpot(1)->GetURLAddress(), nullptr);
    EXPECT_EQ(mosaic->GetHotSpot(1)->GetContourMask(), nullptr);

    // Rulers stand under the root only; a ruler in a mosaic is a plain child there.
    ASSERT_EQ(project->GetRulerCount(), 1);
    const CtvmlRuler* ruler = project->GetRuler(0);
    EXPECT_EQ(ruler->GetName(), "r");
    ASSERT_EQ(ruler->GetVertexCount(), 2);
    EXPECT_EQ(ruler->GetVertex(1)->GetX(), 1);
    // The first XF is the one used, although it comes after a vertex.
    EXPECT_EQ(ruler->GetTransform()->GetTranslation()->GetX(), 1);
    EXPECT_NE(dynamic_cast<const CtvmlRuler*>(mosaic->GetChild(mosaic->GetChildCount() - 1)), nullptr);
    EXPECT_NE(dynamic_cast<const CtvmlPanorama*>(project->GetChild(0)), nullptr);

    // The indexes tried are the count itself and, for the camera frames, -1.
    ExpectInvalidSubscript([&] { mosaic->GetHotSpot(mosaic->GetHotSpotCount()); });
    ExpectInvalidSubscript([&] { mosaic->GetStitching(2); });
    ExpectInvalidSubscript([&] { mosaic->GetCameraFrame(-1); });
    ExpectInvalidSubscript([&] { ruler->GetVertex(2); });
    ExpectInvalidSubscript([&] { project->GetRuler(1); });
}

}  // namespace
