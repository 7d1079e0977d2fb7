#include <gtest/gtest.h>

#include <limits>

#include "project/CtvmlDocument.h"
#include "project/CtvmlRotation.h"
#include "project/CtvmlRotationAxis.h"
#include "project/CtvmlRotationCompensation.h"
#include "project/CtvmlRotationPivot.h"
#include "project/CtvmlScaling.h"
#include "project/CtvmlScalingCompensation.h"
#include "project/CtvmlScalingPivot.h"
#include "project/CtvmlTransform.h"
#include "project/CtvmlTranslation.h"
#include "TvmlTestDocuments.h"

namespace {

TEST(CtvmlTransform, ReadsAndWritesBackItsComponents)
{
    const RoundTripCase cases[] = {
        // Transforms whose kept components hold their defaults vanish with all they carry.
        {"<XF/>", ""},
        {"<XF q=\"1\"><T/><R x=\"0\" y=\"-0\"/><S x=\"1\" y=\"1\" "
         "z=\"1\"/><RP/><RPC/><RA/><SP/><SPC/><UNKNOWN a=\"b\"/></XF>",
         ""},
        {"<XF><T z=\"5\"/><S y=\"2\"/></XF>", "<XF>\n<T z=\"5\"/>\n<S y=\"2\"/>\n</XF>"},
        // Inside a written transform a default component is left out, and each other one writes
        // only what differs from its default.
        {"<XF><T x=\"0\" y=\"0\" z=\"5\"/><S x=\"1\" y=\"2\" z=\"1\"/><R/><RA x=\"0\"/></XF>",
         "<XF>\n<T z=\"5\"/>\n<S y=\"2\"/>\n</XF>"},
        {"<XF><RP x=\"1\"/><RPC y=\"2\"/><RA z=\"3\"/><SP x=\"4\"/><SPC y=\"5\"/></XF>",
         "<XF>\n<RP x=\"1\"/>\n<RPC y=\"2\"/>\n<RA z=\"3\"/>\n<SP x=\"4\"/>\n<SPC y=\"5\"/>\n</XF>"},
        // Numbers read as their valid start; an attribute that is not x, y or z is kept.
        {"<XF><R x=\"1.5e2abc\" X=\"7\" y=\"deg\"/></XF>", "<XF>\n<R x=\"150\" X=\"7\"/>\n</XF>"},
        // Attributes and unknown children of a transform that is written come back after its components.
        {"<XF k=\"v\"><T x=\"1\"/><Q/></XF>", "<XF k=\"v\">\n<T x=\"1\"/>\n<Q/>\n</XF>"},
        // A second component of a kind is written back but is not the one the test looks at.
        {"<XF><T/><T x=\"1\"/></XF>", ""},
        {"<XF><T x=\"1\"/><T/><T y=\"2\"/></XF>", "<XF>\n<T x=\"1\"/>\n<T y=\"2\"/>\n</XF>"},
        // Components elsewhere are plain children, written back when they differ from the default.
        {"<GROUP><R x=\"1\"/><S/></GROUP>", "<GROUP>\n<R x=\"1\"/>\n</GROUP>"},
    };
    ExpectRoundTrips(cases);
}

TEST(CtvmlTransform, GettersReturnTheFirstComponentOfEachKind)
{
    auto document = ReadTvml(
        "<XF><T x=\"1\"/><R x=\"2\"/><S x=\"3\"/><RP x=\"4\"/><RPC x=\"5\"/><RA x=\"6\"/><SP x=\"7\"/><SPC x=\"8\"/>"
        "<T x=\"9\"/><S x=\"9\"/></XF>");
    const auto* transform = dynamic_cast<const CtvmlTransform*>(document->GetRoot());
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->GetChildCount(), 10);
    EXPECT_EQ(transform->GetTranslation()->GetX(), 1);
    EXPECT_EQ(transform->GetRotation()->GetX(), 2);
    EXPECT_EQ(transform->GetScaling()->GetX(), 3);
    EXPECT_EQ(transform->GetScaling()->GetY(), 1);
    EXPECT_EQ(transform->GetRotationPivot()->GetX(), 4);
    EXPECT_EQ(transform->GetRotationCompensation()->GetX(), 5);
    EXPECT_EQ(transform->GetRotationAxis()->GetX(), 6);
    EXPECT_EQ(transform->GetScalingPivot()->GetX(), 7);
    EXPECT_EQ(transform->GetScalingCompensation()->GetX(), 8);

    auto empty = ReadTvml("<XF/>");
    const auto* none = dynamic_cast<const CtvmlTransform*>(empty->GetRoot());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetTranslation(), nullptr);
    EXPECT_EQ(none->GetScalingCompensation(), nullptr);
}

TEST(CtvmlTransform, WrittenInTheOrderItsComponentsWereAdded)
{
    CtvmlDocument document;
    auto* transform = new CtvmlTransform;
    ASSERT_TRUE(document.SetRoot(transform));
    transform->AddTranslation()->SetZ(5);
    transform->AddRotation()->SetY(std::numeric_limits<double>::quiet_NaN());  // counts as its default
    transform->AddScaling()->SetY(2);
    transform->AddScalingPivot();
    transform->AddRotationAxis()->SetX(-0.0);
    transform->AddRotationPivot()->SetX(0.1234567);
    EXPECT_EQ(WriteBody(document), "<XF>\n<T z=\"5\"/>\n<S y=\"2\"/>\n<RP x=\"0.123457\"/>\n</XF>");

    // The kept scaling back at its default with a changed second one: the transform is default.
    CtvmlDocument other;
    auto* scaled = new CtvmlTransform;
    ASSERT_TRUE(other.SetRoot(scaled));
    scaled->AddScaling();
    scaled->AddScaling()->SetX(4);
    EXPECT_EQ(WriteBody(other), "");
}

}  // namespace
