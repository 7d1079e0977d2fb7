/*
 * Checks that reference systems, locators, time ranges, plane relations and camera constraints
 * survive reading from TVML text and writing back. Tables of RoundTripCase give an input and its
 * written form, with a null second text where the input already has that form, and
 * ExpectRoundTrips runs them. Other tests build a document through Add and Set calls, compare
 * WriteBody with literal text, then read the output of WriteToText into a second document and
 * compare its getters. The last test reads one deeply nested document and holds typed getters,
 * number lookups and plain child access against each other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "project/CtvmlCameraConstraint.h"
#include "project/CtvmlCameraInfo.h"
#include "project/CtvmlColor.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlLocator.h"
#include "project/CtvmlPlaneRelation.h"
#include "project/CtvmlPosition.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlReferenceAxis.h"
#include "project/CtvmlReferenceDistance.h"
#include "project/CtvmlReferenceSystem.h"
#include "project/CtvmlShot.h"
#include "project/CtvmlTimeRange.h"
#include "TvmlTestDocuments.h"

namespace {

TEST(CtvmlReferenceSystem, ReadsAndWritesBackItsElements)
{
    // Attributes come back in a fixed order, whatever order they were read in, with unknown ones
    // such as q behind the known ones. Locator numbers are written as unsigned 32-bit values, so
    // l0="-1" becomes 4294967295. Text that is no number reads as 0: l0="x" therefore equals the
    // default and vanishes, while d="abc" on a distance gives 0, which differs from its default 1
    // and is written.
    const RoundTripCase cases[] = {
        {"<RSYS/>", nullptr},
        {"<RSYS n=\"Frame\"/>", nullptr},
        {"<RSYS q=\"1\" l0=\"-1\" n=\"World &amp; more\" i=\"3\"/>",
         "<RSYS i=\"3\" n=\"World &amp; more\" l0=\"4294967295\" q=\"1\"/>"},
        {"<RSYS i=\"0\" n=\"\" l0=\"x\"/>", "<RSYS/>"},
        // The axis is always written, empty when it is none of x, y, z.
        {"<RAXIS/>", "<RAXIS a=\"\"/>"},
        {"<RAXIS a=\"\"/>", nullptr},
        {"<RAXIS a=\"X\" l1=\"2\"/>", "<RAXIS a=\"\" l1=\"2\"/>"},
        {"<RAXIS l3=\"7\" a=\"z\" l2=\"0\" l1=\"1\" w=\"\"/>", "<RAXIS a=\"z\" l1=\"1\" l3=\"7\" w=\"\"/>"},
        // The locators of a distance are always written, its distance only when not 1.
        {"<RDST/>", "<RDST l1=\"0\" l2=\"0\"/>"},
        {"<RDST d=\"2.5\" l2=\"4\"/>", "<RDST d=\"2.5\" l1=\"0\" l2=\"4\"/>"},
        {"<RDST d=\"1.0\" l1=\"-2\"/>", "<RDST l1=\"4294967294\" l2=\"0\"/>"},
        {"<RDST d=\"abc\"/>", "<RDST d=\"0\" l1=\"0\" l2=\"0\"/>"},
    };
    ExpectRoundTrips(cases);
}

// Locators are signed in memory but unsigned in the file, so a negative number is written as
// itself plus 2^32: -5 becomes 4294967291 and the smallest int32_t becomes 2147483648. Reading has
// to wrap these back to the same signed value, which the second half checks.
TEST(CtvmlReferenceSystem, LocatorNumbersComeBackWhateverTheirSign)
{
    const int32_t numbers[] = {-5, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 1};
    CtvmlDocument document;
    CtvmlReferenceSystem* system = document.CreateProject()->AddReferenceSystem();
    system->SetOriginLocator(numbers[0]);
    CtvmlReferenceAxis* axis = system->AddReferenceAxis();
    axis->SetAxis(CtvmlReferenceAxis::kAxisY);
    axis->SetLocator1(numbers[1]);
    axis->SetLocator2(numbers[2]);
    axis->SetLocator3(numbers[3]);
    CtvmlReferenceDistance* distance = system->AddReferenceDistance();
    // Negative zero differs from the default distance 1, so it is written, and its sign is kept as
    // "-0". The second locator is left unset to show that it still appears as 0.
    distance->SetDistance(-0.0);
    distance->SetLocator1(numbers[0]);
    EXPECT_EQ(WriteBody(document),
              "<TVML v=\"1.2.1\" app=\"Tarvell\">\n"
              "<RSYS l0=\"4294967291\">\n"
              "<RAXIS a=\"y\" l1=\"2147483648\" l2=\"2147483647\" l3=\"1\"/>\n"
              "<RDST d=\"-0\" l1=\"4294967291\" l2=\"0\"/>\n"
              "</RSYS>\n"
              "</TVML>");

    auto reread = ReadTvml(WriteToText(document));
    const CtvmlProject* project = reread->GetProject();
    // ASSERT leaves the test at once, so a missing project ends it here instead of being
    // dereferenced below. The count checks further down guard the subscripts in the same way.
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->GetReferenceSystemCount(), 1);
    const CtvmlReferenceSystem* read = project->GetReferenceSystem(0);
    EXPECT_EQ(read->GetOriginLocator(), numbers[0]);
    ASSERT_EQ(read->GetReferenceAxisCount(), 1);
    EXPECT_EQ(read->GetReferenceAxis(0)->GetAxis(), CtvmlReferenceAxis::kAxisY);
    EXPECT_EQ(read->GetReferenceAxis(0)->GetLocator1(), numbers[1]);
    EXPECT_EQ(read->GetReferenceAxis(0)->GetLocator2(), numbers[2]);
    EXPECT_EQ(read->GetReferenceAxis(0)->GetLocator3(), numbers[3]);
    EXPECT_EQ(read->GetReferenceDistance()->GetLocator1(), numbers[0]);
}

TEST(CtvmlLocator, ReadsAndWritesBackItsAttributes)
{
    // The defaults here are a = 0 and d = 1, and "true" is no number and so reads as 0. Hence
    // a="true" d="1" leaves nothing to write, while a="2" d="true" gives a="1", since a nonzero
    // flag is written as 1, and d="0", which is no longer the default. The time of a range is
    // signed, unlike locator numbers: 4294967295 comes back as -1.
    const RoundTripCase cases[] = {
        {"<L/>", nullptr},
        {"<L i=\"5\" n=\"Corner\" u=\"k\" a=\"1\" d=\"0\" z=\"1\"/>", nullptr},
        {"<L u=\"n\"/>", nullptr},
        {"<L u=\"a\"/>", nullptr},
        // Unknown kinds read as 3, which is not written; flags read as numbers.
        {"<L u=\"P\"/>", "<L/>"},
        {"<L u=\"x\" a=\"true\" d=\"1\"/>", "<L/>"},
        {"<L u=\"p\" a=\"2\" d=\"true\"/>", "<L a=\"1\" d=\"0\"/>"},
        {"<L i=\"-1\"/>", "<L i=\"4294967295\"/>"},
        // A time range always writes its time, signed.
        {"<TRNG/>", "<TRNG t=\"0\"/>"},
        {"<TRNG t=\"-5\" d=\"1\"/>", "<TRNG t=\"-5\"/>"},
        {"<TRNG t=\"4294967295\" d=\"-3\" x=\"\"/>", "<TRNG t=\"-1\" d=\"-3\" x=\"\"/>"},
        {"<TRNG d=\"x\"/>", "<TRNG t=\"0\" d=\"0\"/>"},
    };
    ExpectRoundTrips(cases);

    CtvmlDocument document;
    CtvmlLocator* locator = document.CreateProject()->AddLocator();
    // Kind 0 has no letter, so it is written as an empty u. An empty u reads as kKindP, so this
    // value does not survive the trip: 0 goes out and kKindP comes back.
    locator->SetKind(0);
    EXPECT_EQ(WriteBody(document), "<TVML v=\"1.2.1\" app=\"Tarvell\">\n<L u=\"\"/>\n</TVML>");
    auto reread = ReadTvml(WriteToText(document));
    ASSERT_NE(reread->GetProject(), nullptr);
    EXPECT_EQ(reread->GetProject()->GetLocator(0)->GetKind(), CtvmlLocator::kKindP);
}

TEST(CtvmlPlaneRelation, ReadsAndWritesBackItsAttributes)
{
    // Keywords are matched by case, so a="Y" is unknown: a plane relation then writes an empty
    // axis, and a camera constraint drops the attribute. The list "1-4,9;10 11" expands to 1, 2,
    // 3, 4, 9, 10, 11 and is written as "1-4 9-11", because 9, 10 and 11 form a run although they
    // were listed apart.
    const RoundTripCase cases[] = {
        // A plane relation always writes its axis, a camera constraint only when it is set.
        {"<PREL/>", "<PREL a=\"\"/>"},
        {"<PREL a=\"Y\"/>", "<PREL a=\"\"/>"},
        {"<PREL n=\"Floor\" rs=\"2\" a=\"y\" is=\"k\" v=\"-0.5\" ll=\"7 3-6\" ef=\"0\" q=\"\"/>", nullptr},
        {"<PREL is=\"q\" v=\"0\" ef=\"1\" rs=\"0\"/>", "<PREL a=\"\"/>"},
        {"<PREL is=\"u\" ll=\"\"/>", "<PREL a=\"\"/>"},
        {"<PREL is=\"e\" ll=\"2 3\"/>", "<PREL a=\"\" is=\"e\" ll=\"2 3\"/>"},
        // Ranges read are expanded and written again in run form; other characters separate.
        {"<PREL ll=\"1-4,9;10 11\"/>", "<PREL a=\"\" ll=\"1-4 9-11\"/>"},
        {"<CCSTR/>", nullptr},
        {"<CCSTR a=\"Y\" is=\"q\"/>", "<CCSTR/>"},
        {"<CCSTR k=\"pln\"/>", nullptr},
        {"<CCSTR k=\"PLN\"/>", "<CCSTR/>"},
        {"<CCSTR ef=\"0\" a=\"x\" fovx=\"45.5\" is=\"e\" k=\"d\" n=\"Lock\" w=\"1\"/>",
         "<CCSTR n=\"Lock\" k=\"d\" is=\"e\" fovx=\"45.5\" a=\"x\" ef=\"0\" w=\"1\"/>"},
        {"<CCSTR k=\"pan\" fovx=\"0\" a=\"\"/>", "<CCSTR k=\"pan\"/>"},
    };
    ExpectRoundTrips(cases);
}

TEST(CtvmlPlaneRelation, ListIsWrittenInRunFormAndCodesOutsideTheTablesEmpty)
{
    struct Case {
        std::vector<int> entries;
        const char* written;
    };
    // A run needs at least three consecutive numbers, so 2, 3 stays "2 3" while 5, 6, 7, 8 becomes
    // "5-8". Entries are not sorted: 7, 3, 4, 5, 6 keeps the 7 in front and gives "7 3-6".
    const Case cases[] = {
        {{7, 3, 4, 5, 6}, "7 3-6"},
        {{2, 3}, "2 3"},
        {{1, 2, 3, 5, 6, 7, 8, 10}, "1-3 5-8 10"},
        {{9}, "9"},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps the expected body down to one relation and lets the
        // reread one be found at subscript 0.
        CtvmlDocument document;
        CtvmlPlaneRelation* relation = document.CreateProject()->AddPlaneRelation();
        for (int entry : c.entries)
            relation->AddListEntry(entry);
        EXPECT_EQ(WriteBody(document),
                  std::string("<TVML v=\"1.2.1\" app=\"Tarvell\">\n<PREL a=\"\" ll=\"") + c.written + "\"/>\n</TVML>");
        auto reread = ReadTvml(WriteToText(document));
        ASSERT_NE(reread->GetProject(), nullptr);
        const CtvmlPlaneRelation* read = reread->GetProject()->GetPlaneRelation(0);
        ASSERT_EQ(read->GetListCount(), static_cast<int>(c.entries.size())) << c.written;
        for (size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(read->GetListEntry(static_cast<int>(i)), c.entries[i]) << c.written;
        // The count itself is the first subscript past the end, so this catches a bounds check
        // that is off by one.
        ExpectInvalidSubscript([&] { read->GetListEntry(read->GetListCount()); });
    }

    CtvmlDocument document;
    CtvmlProject* project = document.CreateProject();
    CtvmlPlaneRelation* relation = project->AddPlaneRelation();
    // These codes have no keyword. Unlike unknown text that was read, which can drop out, a code
    // set this way is written as an empty attribute: axis 4 and is 0 here, kind 5, is -1 and axis
    // -1 on the constraint.
    relation->SetAxis(4);
    relation->SetIs(0);
    // A NaN leaves no v attribute in the expected text. The -0.0 set as fovx below is left out
    // too, since it compares equal to 0.
    relation->SetV(std::numeric_limits<double>::quiet_NaN());
    CtvmlCameraConstraint* constraint = project->AddCameraInfo()->AddCameraConstraint();
    constraint->SetKind(5);
    constraint->SetIs(-1);
    constraint->SetAxis(-1);
    constraint->SetFovX(-0.0);
    EXPECT_EQ(WriteBody(document),
              "<TVML v=\"1.2.1\" app=\"Tarvell\">\n"
              "<PREL a=\"\" is=\"\"/>\n"
              "<CINF sw=\"0\" sh=\"0\">\n"
              "<CCSTR k=\"\" is=\"\" a=\"\"/>\n"
              "</CINF>\n"
              "</TVML>");
}

// Where each element stands decides which typed collection shows it; every one is written back
// in place, and only the first of a kept kind is kept.
TEST(CtvmlReferenceElements, TypedCollectionsShowTheChildrenOfTheirParents)
{
    // The text already has the written form, with sw, sh, w and h spelled out even when 0, so one
    // string serves as both input and expected output. Kinds are repeated, interleaved and placed
    // under unusual parents on purpose, so a child that is lost or moved shows up in the
    // comparison.
    const std::string text =
        "<TVML v=\"1.2.1\" app=\"Tarvell\">\n"
        "<TRNG t=\"10\" d=\"5\"/>\n"
        "<L i=\"1\" n=\"first\">\n"
        "<C r=\"1\" g=\"2\" b=\"3\"/>\n"
        "<P x=\"1\" y=\"2\" z=\"3\"/>\n"
        "<P x=\"4\" y=\"5\" z=\"6\"/>\n"
        "<C r=\"4\" g=\"5\" b=\"6\"/>\n"
        "<Q/>\n"
        "</L>\n"
        "<RSYS i=\"2\" n=\"one\" l0=\"1\">\n"
        "<RDST d=\"2\" l1=\"1\" l2=\"3\"/>\n"
        "<RAXIS a=\"x\" l1=\"1\" l2=\"3\"/>\n"
        "<RDST d=\"3\" l1=\"0\" l2=\"0\"/>\n"
        "<RAXIS a=\"z\" l1=\"4\"/>\n"
        "</RSYS>\n"
        "<RAXIS a=\"y\"/>\n"
        "<L i=\"1\" n=\"second\"/>\n"
        "<RSYS i=\"2\" n=\"two\"/>\n"
        "<TRNG t=\"-7\"/>\n"
        "<CCSTR k=\"pan\"/>\n"
        "<CINF i=\"1\" sw=\"0\" sh=\"0\">\n"
        "<PREL a=\"x\"/>\n"
        "<CCSTR n=\"c1\">\n"
        "<TRNG t=\"1\"/>\n"
        "<TRNG t=\"2\"/>\n"
        "<X/>\n"
        "<TRNG t=\"3\"/>\n"
        "</CCSTR>\n"
        "<CCSTR n=\"c2\"/>\n"
        "</CINF>\n"
        "<SHOT i=\"1\" w=\"0\" h=\"0\">\n"
        "<TRNG t=\"20\"/>\n"
        "<TRNG t=\"21\"/>\n"
        "</SHOT>\n"
        "<GROUP>\n"
        "<TRNG t=\"30\"/>\n"
        "<L i=\"9\"/>\n"
        "</GROUP>\n"
        "<PREL a=\"\" ll=\"1-3\"/>\n"
        "</TVML>";
    auto document = ReadTvml(text);
    EXPECT_EQ(WriteBody(*document), text);
    const CtvmlProject* project = document->GetProject();
    ASSERT_NE(project, nullptr);

    // The root has two time ranges, and the getter shows the first, with time 10. The later one,
    // with time -7, remains a child and is written back.
    ASSERT_NE(project->GetTimeRange(), nullptr);
    EXPECT_EQ(project->GetTimeRange()->GetTime(), 10);
    EXPECT_EQ(project->GetTimeRange()->GetDuration(), 5);

    // The locator numbered 9 sits inside GROUP, so it is not counted here, although FindLocator
    // still finds it.
    ASSERT_EQ(project->GetLocatorCount(), 2);
    const CtvmlLocator* locator = project->GetLocator(0);
    EXPECT_EQ(locator->GetPosition()->GetX(), 1);
    EXPECT_EQ(locator->GetColor()->GetRed(), 1);
    // The five children are C, P, P, C and Q: the second position and colour stay in the tree
    // although the getters show the first of each.
    EXPECT_EQ(locator->GetChildCount(), 5);
    EXPECT_EQ(project->GetLocator(1)->GetPosition(), nullptr);
    // The registry keeps the locator and the reference system read last, also outside the list.
    EXPECT_EQ(document->FindLocator(1), project->GetLocator(1));
    EXPECT_NE(document->FindLocator(9), nullptr);

    ASSERT_EQ(project->GetReferenceSystemCount(), 2);
    const CtvmlReferenceSystem* system = project->GetReferenceSystem(0);
    EXPECT_EQ(system->GetName(), "one");
    EXPECT_EQ(system->GetOriginLocator(), 1);
    ASSERT_NE(system->GetReferenceDistance(), nullptr);
    EXPECT_EQ(system->GetReferenceDistance()->GetDistance(), 2);
    EXPECT_EQ(system->GetReferenceDistance()->GetLocator2(), 3);
    // Axes are collected in order while the distances between them are skipped: subscripts 0 and 1
    // are the x and z axes, which are children 1 and 3 of the system. Of the two distances the
    // first is shown, hence the 2 above.
    ASSERT_EQ(system->GetReferenceAxisCount(), 2);
    EXPECT_EQ(system->GetReferenceAxis(0)->GetAxis(), CtvmlReferenceAxis::kAxisX);
    EXPECT_EQ(system->GetReferenceAxis(0)->GetLocator2(), 3);
    EXPECT_EQ(system->GetReferenceAxis(1)->GetAxis(), CtvmlReferenceAxis::kAxisZ);
    EXPECT_EQ(project->GetReferenceSystem(1)->GetReferenceDistance(), nullptr);
    EXPECT_EQ(project->GetReferenceSystem(1)->GetReferenceAxisCount(), 0);
    EXPECT_EQ(document->FindReferenceSystem(2), project->GetReferenceSystem(1));
    // Child 3 of the root is the RAXIS that follows TRNG, L and RSYS. It belongs to no reference
    // system here, yet it still gets its own class.
    EXPECT_NE(dynamic_cast<const CtvmlReferenceAxis*>(project->GetChild(3)), nullptr);

    // A plane relation under a camera info and a constraint under the root are plain children.
    ASSERT_EQ(project->GetPlaneRelationCount(), 1);
    ASSERT_EQ(project->GetPlaneRelation(0)->GetListCount(), 3);
    EXPECT_EQ(project->GetPlaneRelation(0)->GetListEntry(2), 3);
    ASSERT_EQ(project->GetCameraInfoCount(), 1);
    const CtvmlCameraInfo* info = project->GetCameraInfo(0);
    ASSERT_EQ(info->GetCameraConstraintCount(), 2);
    EXPECT_NE(dynamic_cast<const CtvmlPlaneRelation*>(info->GetChild(0)), nullptr);
    const CtvmlCameraConstraint* constraint = info->GetCameraConstraint(0);
    EXPECT_EQ(constraint->GetName(), "c1");
    // A constraint lists its time ranges instead of showing just the first, as the project and the
    // shot do. The X between the second and third takes no subscript, so subscript i holds time i
    // + 1.
    ASSERT_EQ(constraint->GetTimeRangeCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(constraint->GetTimeRange(i)->GetTime(), i + 1);
    EXPECT_EQ(info->GetCameraConstraint(1)->GetTimeRangeCount(), 0);

    ASSERT_EQ(project->GetShotCount(), 1);
    EXPECT_EQ(project->GetShot(0)->GetTimeRange()->GetTime(), 20);
    // Both time ranges remain children of the shot, though its getter shows the one with time 20.
    EXPECT_EQ(project->GetShot(0)->GetChildCount(), 2);

    // Subscripts equal to the count and below 0 must both be refused. Subscript 1 is out of range
    // for plane relations even though the file holds two, because the one under the camera info
    // does not count for the project.
    ExpectInvalidSubscript([&] { system->GetReferenceAxis(system->GetReferenceAxisCount()); });
    ExpectInvalidSubscript([&] { constraint->GetTimeRange(constraint->GetTimeRangeCount()); });
    ExpectInvalidSubscript([&] { info->GetCameraConstraint(-1); });
    ExpectInvalidSubscript([&] { project->GetLocator(2); });
    ExpectInvalidSubscript([&] { project->GetReferenceSystem(2); });
    ExpectInvalidSubscript([&] { project->GetPlaneRelation(1); });
}

}  // namespace
