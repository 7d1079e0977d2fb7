/*
 * Pins down how the shot elements treat defaults, unknown keywords, odd numbers and misplaced or
 * repeated children when they are read and written again. The attribute tests run tables of cases,
 * each an input and the output expected for it, where a null output stands for the input coming
 * back unchanged. The later tests build or read whole projects, compare the written body with a
 * literal text and, where they look further, use the typed getters, since an element may be
 * written back without being reachable through them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "project/CtvmlCameraFrame.h"
#include "project/CtvmlCameraInfo.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlEqualizationFunction.h"
#include "project/CtvmlImagePlane.h"
#include "project/CtvmlMaskPlane.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlRotation.h"
#include "project/CtvmlShot.h"
#include "project/CtvmlTranslation.h"
#include "TvmlTestDocuments.h"

namespace {

TEST(CtvmlCameraInfo, ReadsAndWritesBackItsAttributes)
{
    // sw and sh are written even at 0, the other typed attributes when they differ from their
    // default. A sw of -1 wraps to 4294967295 as an unsigned 32-bit value, 47.123456789 is
    // shortened to 47.1235, and 5e1 is dropped because it equals the default of 50.
    const RoundTripCase cases[] = {
        {"<CINF/>", "<CINF sw=\"0\" sh=\"0\"/>"},
        {"<CINF i=\"3\" n=\"Cam &amp; lens\" sw=\"640\" sh=\"480\" fbs=\"v\" fbw=\"36\" fbh=\"24.5\" fovs=\"k\" "
         "fovx=\"47.5\" ds=\"c\" rd=\"-0.02\" hd=\"2\" pps=\"i\" ppx=\"0.4\" ppy=\"0.6\" a=\"1.5\"/>",
         nullptr},
        // Defaults are left out, however they are spelled.
        {"<CINF sw=\"1\" sh=\"2\" fbs=\"k\" fbw=\"32.0\" fbh=\"24\" fovs=\"c\" fovx=\"5e1\" ds=\"k\" rd=\"-0\" "
         "hd=\"-1\" pps=\"k\" ppx=\"0.5\" ppy=\".5\" a=\"1\" i=\"0\" n=\"\"/>",
         "<CINF sw=\"1\" sh=\"2\"/>"},
        // An unknown state reads as no state and is written as an empty value.
        {"<CINF fbs=\"x\" fovs=\"K\" ds=\"\"/>", "<CINF sw=\"0\" sh=\"0\" fbs=\"\" fovs=\"\" ds=\"\"/>"},
        {"<CINF fovx=\"47.123456789\" sw=\"-1\"/>", "<CINF sw=\"4294967295\" sh=\"0\" fovx=\"47.1235\"/>"},
        // Unknown attributes follow the typed ones.
        {"<CINF zz=\"1\" sh=\"7\" A=\"2\"/>", "<CINF sw=\"0\" sh=\"7\" zz=\"1\" A=\"2\"/>"},
    };
    ExpectRoundTrips(cases);

    auto document = ReadTvml("<CINF i=\"3\" fbs=\"x\" fovs=\"v\" hd=\"2.5\" a=\"0.25\"/>");
    auto* info = dynamic_cast<CtvmlCameraInfo*>(document->GetRoot());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetFilmBackState(), 0);
    EXPECT_EQ(info->GetFovState(), CtvmlCameraInfo::kStateVariable);
    // ds is absent and gives the default, while the unknown word in fbs gives 0: missing and
    // unknown are different cases.
    EXPECT_EQ(info->GetDistortionState(), CtvmlCameraInfo::kStateKnown);
    EXPECT_EQ(info->GetHd(), 2.5);
    EXPECT_EQ(info->GetA(), 0.25);
    // Found by its id although the camera info is the root and no project holds it.
    EXPECT_EQ(document->FindCameraInfo(3), info);
}

TEST(CtvmlShot, ReadsAndWritesBackItsAttributes)
{
    // Keywords are matched with case: R90CW falls back to no orientation and is left out, whereas
    // r90ccw in lower case is kept. tf defaults to 1, and the word true reads as 0. In w, 12abc
    // gives its leading 12.
    const RoundTripCase cases[] = {
        {"<SHOT/>", "<SHOT w=\"0\" h=\"0\"/>"},
        {"<SHOT i=\"2\" n=\"a.jpg\" ci=\"1\" w=\"1600\" h=\"1200\" vup=\"r90ccw\" z=\"2.5\" tf=\"0\" "
         "row=\"1.5\" col=\"-2\"/>",
         nullptr},
        {"<SHOT vup=\"R90CW\" tf=\"1\"/>", "<SHOT w=\"0\" h=\"0\"/>"},
        {"<SHOT vup=\"x\" tf=\"true\"/>", "<SHOT w=\"0\" h=\"0\" tf=\"0\"/>"},
        // Offsets are written to three decimals; the default test uses the value read.
        {"<SHOT row=\"0.12345\" col=\"0.0004\"/>", "<SHOT w=\"0\" h=\"0\" row=\"0.123\" col=\"0\"/>"},
        {"<SHOT row=\"-0.0006\" col=\"-0\"/>", "<SHOT w=\"0\" h=\"0\" row=\"-0.001\"/>"},
        {"<SHOT w=\"12abc\" h=\"x\" q=\"\"/>", "<SHOT w=\"12\" h=\"0\" q=\"\"/>"},
    };
    ExpectRoundTrips(cases);
}

TEST(CtvmlImagePlane, ReadsAndWritesBackItsAttributes)
{
    // An unknown word for k or im becomes the default and disappears, unlike the states of CINF,
    // which stay as empty values. The 1 written for 1.001 would be left out after another reading,
    // as the third case shows.
    const RoundTripCase cases[] = {
        {"<IPLN/>", nullptr},
        {"<IPLN k=\"ccyl\" img=\"..\\img\\a.tif\" b=\"1\" e=\"4294967295\" s=\"0\" im=\"o\" g=\"0.5\"/>", nullptr},
        {"<IPLN k=\"CUBE\" im=\"N\" s=\"1\" g=\"1\"/>", "<IPLN/>"},
        {"<IPLN k=\"pln\" im=\"n\"/>", "<IPLN/>"},
        // g is written to two decimals, but a value that differs from 1 is always written.
        {"<IPLN g=\"2.345\"/>", "<IPLN g=\"2.35\"/>"},
        {"<IPLN g=\"1.001\"/>", "<IPLN g=\"1\"/>"},
    };
    ExpectRoundTrips(cases);
}

TEST(CtvmlCameraFrame, ReadsAndWritesBackItsAttributes)
{
    // fovx is written even at 0, which is also what the text abc reads as. cf is a flag: 2 comes
    // back as 1, and the word true reads as off.
    const RoundTripCase cases[] = {
        {"<CFRM/>", "<CFRM fovx=\"0\"/>"},
        {"<CFRM n=\"persp\" t=\"3\" cf=\"1\" fovx=\"52.5\" rd=\"0.1\" hd=\"4\" pr=\"1.1\" ppx=\"0.25\" ppy=\"0.75\"/>",
         nullptr},
        {"<CFRM t=\"-1\" cf=\"2\"/>", "<CFRM t=\"4294967295\" cf=\"1\" fovx=\"0\"/>"},
        {"<CFRM t=\"0\" cf=\"0\" hd=\"-1\" pr=\"1\" ppx=\"0.5\" ppy=\"0.5\" rd=\"0\"/>", "<CFRM fovx=\"0\"/>"},
        {"<CFRM cf=\"true\" fovx=\"abc\"/>", "<CFRM fovx=\"0\"/>"},
    };
    ExpectRoundTrips(cases);
}

TEST(CtvmlShotElements, KeywordCodesOutsideTheirTablesAreWrittenEmpty)
{
    CtvmlDocument document;
    CtvmlProject* project = document.CreateProject();
    CtvmlCameraInfo* info = project->AddCameraInfo();
    // The codes set here lie outside the keyword tables and differ from the defaults, so the
    // attributes are written, but with no word to put in them.
    info->SetFilmBackState(5);
    info->SetFovState(0);
    CtvmlShot* shot = project->AddShot();
    shot->SetOrientation(0);
    CtvmlImagePlane* plane = shot->AddImagePlane();
    plane->SetKind(6);
    plane->SetInterlace(-1);
    EXPECT_EQ(WriteBody(document),
              "<TVML v=\"1.2.1\" app=\"Tarvell\">\n"
              "<CINF sw=\"0\" sh=\"0\" fbs=\"\" fovs=\"\"/>\n"
              "<SHOT w=\"0\" h=\"0\" vup=\"\">\n"
              "<IPLN k=\"\" im=\"\"/>\n"
              "</SHOT>\n"
              "</TVML>");
    // Written empty, they read back as the fall-backs.
    auto reread = ReadTvml(WriteToText(document));
    const CtvmlProject* read = reread->GetProject();
    ASSERT_NE(read, nullptr);
    // The fall-backs differ: an empty film back state reads as 0 again, while orientation, kind
    // and interlace go to their defaults and would be left out of a second write.
    EXPECT_EQ(read->GetCameraInfo(0)->GetFilmBackState(), 0);
    EXPECT_EQ(read->GetShot(0)->GetOrientation(), CtvmlShot::kOrientationNone);
    EXPECT_EQ(read->GetShot(0)->GetImagePlane()->GetKind(), CtvmlImagePlane::kKindPlane);
    EXPECT_EQ(read->GetShot(0)->GetImagePlane()->GetInterlace(), CtvmlImagePlane::kInterlaceNone);
}

TEST(CtvmlShotElements, RealsThatDoNotDifferFromTheirDefaultsAreLeftOut)
{
    // NaN is unequal to everything, so a plain != against the default would write it. The expected
    // text needs a test for less or greater, which NaN fails both ways. -0.0 compares equal to 0
    // and is left out too.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CtvmlDocument document;
    CtvmlProject* project = document.CreateProject();
    CtvmlCameraInfo* info = project->AddCameraInfo();
    info->SetFovX(nan);
    info->SetRadialDistortion(-0.0);
    CtvmlShot* shot = project->AddShot();
    shot->SetZ(nan);
    shot->SetRow(-0.0);
    shot->AddImagePlane()->SetG(nan);
    project->AddCameraFrame()->SetPixelRatio(nan);
    EXPECT_EQ(WriteBody(document),
              "<TVML v=\"1.2.1\" app=\"Tarvell\">\n"
              "<CINF sw=\"0\" sh=\"0\"/>\n"
              "<SHOT w=\"0\" h=\"0\">\n"
              "<IPLN/>\n"
              "</SHOT>\n"
              "<CFRM fovx=\"0\"/>\n"
              "</TVML>");
}

TEST(CtvmlShotElements, SecondChildOfAKeptKindIsWrittenBackButNotKept)
{
    const std::string text =
        "<TVML v=\"1.2.1\" app=\"Tarvell\">\n"
        "<SHOT i=\"1\" w=\"0\" h=\"0\">\n"
        "<IPLN img=\"first.jpg\">\n"
        "<EQLZ b=\"1\"/>\n"
        "<EQLZ b=\"2\"/>\n"
        "</IPLN>\n"
        "<CFRM fovx=\"1\"/>\n"
        "<IPLN img=\"second.jpg\"/>\n"
        "<MPLN img=\"m1.png\"/>\n"
        "<X/>\n"
        "<CFRM fovx=\"2\">\n"
        "<R x=\"1\"/>\n"
        "<T x=\"1\"/>\n"
        "<R x=\"2\"/>\n"
        "<T x=\"2\"/>\n"
        "</CFRM>\n"
        "<MPLN img=\"m2.png\"/>\n"
        "</SHOT>\n"
        "</TVML>";
    auto document = ReadTvml(text);
    // The second plane, mask, rotation and translation come back at their old places in the text,
    // though the single getters below return the first of each.
    EXPECT_EQ(WriteBody(*document), text);
    const CtvmlProject* project = document->GetProject();
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->GetShotCount(), 1);
    const CtvmlShot* shot = project->GetShot(0);
    EXPECT_EQ(shot->GetImagePlane()->GetImage(), "first.jpg");
    EXPECT_EQ(shot->GetImagePlane()->GetEqualizationFunction()->GetGain(), 1);
    EXPECT_EQ(shot->GetMaskPlane()->GetImage(), "m1.png");
    // Camera frames are numbered among themselves, whatever stands between them.
    ASSERT_EQ(shot->GetCameraFrameCount(), 2);
    EXPECT_EQ(shot->GetCameraFrame(0)->GetFovX(), 1);
    const CtvmlCameraFrame* frame = shot->GetCameraFrame(1);
    EXPECT_EQ(frame->GetFovX(), 2);
    EXPECT_EQ(frame->GetRotation()->GetX(), 1);
    EXPECT_EQ(frame->GetTranslation()->GetX(), 1);
    EXPECT_EQ(frame->GetChildCount(), 4);
    EXPECT_EQ(document->FindShot(1), shot);
}

TEST(CtvmlShotElements, ElementsUnderOtherParentsStayPlainChildren)
{
    const std::string text =
        "<TVML v=\"1.2.1\" app=\"Tarvell\">\n"
        "<GROUP>\n"
        "<SHOT i=\"4\" w=\"1\" h=\"1\"/>\n"
        "</GROUP>\n"
        "<IPLN img=\"loose.jpg\"/>\n"
        "<CINF i=\"7\" sw=\"0\" sh=\"0\">\n"
        "<CFRM fovx=\"3\"/>\n"
        "</CINF>\n"
        "<SHOT w=\"0\" h=\"0\">\n"
        "<C r=\"1\" g=\"2\" b=\"3\"/>\n"
        "</SHOT>\n"
        "<CINF i=\"7\" n=\"again\" sw=\"0\" sh=\"0\"/>\n"
        "</TVML>";
    auto document = ReadTvml(text);
    EXPECT_EQ(WriteBody(*document), text);
    const CtvmlProject* project = document->GetProject();
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->GetChildCount(), 5);
    // The shot inside GROUP does not count: the project lists its direct children, and the one
    // listed shot is child number 3.
    EXPECT_EQ(project->GetShotCount(), 1);
    EXPECT_EQ(project->GetShot(0), project->GetChild(3));
    EXPECT_EQ(project->GetCameraFrameCount(), 0);
    // A repeated id does not keep a camera info out of the list; both with id 7 are there.
    ASSERT_EQ(project->GetCameraInfoCount(), 2);
    // Typed all the same, though no list holds them.
    EXPECT_NE(dynamic_cast<const CtvmlShot*>(project->GetChild(0)->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<const CtvmlImagePlane*>(project->GetChild(1)), nullptr);
    EXPECT_NE(dynamic_cast<const CtvmlCameraFrame*>(project->GetChild(2)->GetChild(0)), nullptr);
    // The loose plane stands beside the shot, not in it, so the shot has none.
    EXPECT_EQ(project->GetShot(0)->GetImagePlane(), nullptr);
    // The registry keeps the camera info read last; the shot in the group is registered too.
    EXPECT_EQ(document->FindCameraInfo(7), project->GetCameraInfo(1));
    EXPECT_EQ(document->FindShot(4), project->GetChild(0)->GetChild(0));

    // The subscript equal to the count is the first invalid one. An empty list rejects 0 as well,
    // and -1 covers the negative side.
    ExpectInvalidSubscript([&] { project->GetShot(project->GetShotCount()); });
    ExpectInvalidSubscript([&] { project->GetCameraFrame(0); });
    ExpectInvalidSubscript([&] { project->GetShot(0)->GetCameraFrame(0); });
    ExpectInvalidSubscript([&] { project->GetCameraInfo(-1); });
}

}  // namespace
