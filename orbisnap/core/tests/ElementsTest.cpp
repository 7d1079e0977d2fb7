/*
 * Checks several small core types: the name server that hands out unique names, properties and the
 * entity that holds them, the camera's focal length arithmetic and a manipulator that stores six
 * ids. Each test builds its own objects, so the tests do not depend on each other. Within the
 * first name test order does matter, because each step meets the names left by the steps before
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "core/CtvBoolProperty.h"
#include "core/CtvCameraDevice.h"
#include "core/CtvDoubleProperty.h"
#include "core/CtvEntity.h"
#include "core/CtvIntProperty.h"
#include "core/CtvMonoCalibrationManip.h"
#include "core/CtvNameServer.h"
#include "CtvStringPrinter.h"
#include "core/CtvStringProperty.h"

namespace {

TEST(CtvNameServer, TakenNamesGetTheFirstFreeNumberFromTwo)
{
    struct Step {
        enum { kAdd, kRemove } action;
        const char16_t* name;
        const char16_t* expected;  // the name registered, or "1"/"0" for RemoveName's answer
    };
    // A taken name is tried with _2, _3 and so on until one is free: the third "Shot" finds "Shot"
    // and "Shot_2" taken and becomes "Shot_3". Gaps are filled, so the last step gets "Shot_2"
    // again although "Shot_3" is still registered.
    const Step steps[] = {
        {Step::kAdd, u"Shot", u"Shot"},
        {Step::kAdd, u"Shot", u"Shot_2"},
        {Step::kAdd, u"Shot", u"Shot_3"},
        {Step::kAdd, u"Shot_2", u"Shot_2_2"},  // the suffix goes after the whole name
        {Step::kAdd, u"shot", u"shot"},  // case matters
        {Step::kAdd, u"Shot ", u"Shot "},  // nothing is trimmed
        {Step::kAdd, u"", u""},
        {Step::kAdd, u"", u"_2"},
        {Step::kRemove, u"Nothing", u"0"},
        {Step::kRemove, u"Shot_2", u"1"},
        {Step::kAdd, u"Shot", u"Shot_2"},  // a removed name is free again
    };
    CtvNameServer names;
    for (const Step& step : steps) {
        if (step.action == Step::kAdd) {
            EXPECT_EQ(names.AddName(step.name), CtvString(step.expected)) << CtvString(step.name).ToStdString();
            EXPECT_TRUE(names.Contains(step.expected));
        } else {
            EXPECT_EQ(names.RemoveName(step.name), step.expected[0] == u'1') << CtvString(step.name).ToStdString();
            // Holds for both answers: the name was either removed just now or never there.
            EXPECT_FALSE(names.Contains(step.name));
        }
    }
}

TEST(CtvNameServer, MakeUniqueNameRegistersNothing)
{
    CtvNameServer names;
    names.AddName("Pano");
    names.AddName("Pano_5");
    // The count starts at the given 5, and as "Pano_5" is taken the answer is "Pano_6". A second
    // call agrees because the first registered nothing.
    EXPECT_EQ(names.MakeUniqueName("Pano", 5), CtvString("Pano_6"));
    EXPECT_EQ(names.MakeUniqueName("Pano", 5), CtvString("Pano_6"));
    EXPECT_FALSE(names.Contains("Pano_6"));
    // The number is added even to a free name, which AddName would have kept as it is.
    EXPECT_EQ(names.MakeUniqueName("Free", 1), CtvString("Free_1"));
}

TEST(CtvProperty, NewPropertiesAreSavedAndEmpty)
{
    const CtvBoolProperty flag("Visible");
    const CtvStringProperty text("Label");
    const CtvIntProperty count("Count");
    const CtvDoubleProperty scale("Scale");
    EXPECT_TRUE(flag.IsSaved());
    EXPECT_FALSE(flag.value);
    EXPECT_TRUE(text.IsSaved());
    EXPECT_TRUE(text.value.IsEmpty());
    EXPECT_EQ(text.GetName(), CtvString("Label"));
    EXPECT_EQ(count.value, 0);
    EXPECT_EQ(scale.value, 0.0);
}

// Reports its own destruction, so that a test sees which properties the entity deleted.
class TracedProperty : public CtvIntProperty {
public:
    TracedProperty(const char* name, std::vector<CtvString>& deleted) : CtvIntProperty(name), m_deleted(deleted) {}
    // GetName still works here, since the base classes are destroyed only after this body has run.
    ~TracedProperty() override { m_deleted.push_back(GetName()); }

private:
    std::vector<CtvString>& m_deleted;
};

TEST(CtvEntity, OwnsAddedPropertiesButNotRegisteredOnes)
{
    // Declared first, because both properties write to it when they are destroyed.
    std::vector<CtvString> deleted;
    TracedProperty registered("Transform", deleted);
    {
        CtvEntity entity;
        // The registered property lives on the stack, so the entity must not delete it, and it
        // does not count towards GetPropertyCount.
        entity.RegisterProperty(15000000, &registered);
        entity.AddProperty(new TracedProperty("Added", deleted), false);
        // A null property is ignored, which leaves the count at 1.
        entity.AddProperty(nullptr, true);
        ASSERT_EQ(entity.GetPropertyCount(), 1);
        EXPECT_EQ(entity.GetProperty(0)->GetName(), CtvString("Added"));
        // The false passed to AddProperty replaces the property's own default of being saved.
        EXPECT_FALSE(entity.GetProperty(0)->IsSaved());
        // An index out of range gives null here, whereas TestBit throws for a bad bit.
        EXPECT_EQ(entity.GetProperty(-1), nullptr);
        EXPECT_EQ(entity.GetProperty(1), nullptr);
    }
    // The entity is gone and the registered property is still alive, so only the entity's own
    // deletions are listed.
    EXPECT_EQ(deleted, (std::vector<CtvString>{"Added"}));
}

TEST(CtvEntity, HasThreeFlagBitsAllSetAtFirst)
{
    CtvEntity entity;
    for (int bit = 0; bit < 3; ++bit)
        EXPECT_TRUE(entity.TestBit(bit)) << bit;
    // This constant names bit 1, as the next two checks show; the other bits keep their value.
    entity.SetBit(CtvEntity::kWrittenToProject, false);
    EXPECT_FALSE(entity.TestBit(1));
    EXPECT_TRUE(entity.TestBit(0));
    // Shifting an int by -1 or 64 is undefined, so the range has to be checked before any shift.
    for (int bit : {3, -1, 64}) {
        EXPECT_THROW(entity.TestBit(bit), std::out_of_range) << bit;
        EXPECT_THROW(entity.SetBit(bit, true), std::out_of_range) << bit;
    }
    EXPECT_FALSE(entity.IsSelected());
    EXPECT_EQ(entity.Clone(), nullptr);
}

TEST(CtvCameraDevice, FocalLengthsFollowFromTheFieldOfView)
{
    CtvCameraDevice device;
    // 36 mm film back at 50 degrees: 18 / tan(25 degrees).
    EXPECT_NEAR(device.GetFocalLength(), 38.6, 0.05);
    EXPECT_NEAR(device.GetFocalLength(), 18.0 / std::tan(25.0 * std::numbers::pi / 180.0), 1e-12);
    // Without an image size there is no pixel scale, and the answer is 0.
    EXPECT_EQ(device.GetFocalInPixels(), 0.0);
    EXPECT_DOUBLE_EQ(device.GetFilmBackRatio(), 1.5);

    device.SetImageSize(1000, 750);
    device.SetFov(1, 90.0);
    // Half the width over the tangent of half the angle: 500 / tan(45 degrees) = 500.
    EXPECT_NEAR(device.GetFocalInPixels(), 500.0, 1e-9);
    EXPECT_EQ(device.GetFovMode(), 1);
    EXPECT_EQ(device.GetImageHeight(), 750);

    double x = 0, y = 0;
    device.GetPrincipalPoint(x, y);
    // With an image of 1000 by 750 this is a fraction of the image, not a pixel position.
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(y, 0.5);
}

TEST(CtvMonoCalibrationManip, KeepsSixLocatorIds)
{
    CtvMonoCalibrationManip manip;
    // All six differ, so a lost or swapped id would show.
    const int ids[6] = {0x05000001, 0x05000002, 0x05000003, 0x05000004, 0x05000005, 0x05000006};
    manip.SetLocatorIds(ids);
    int out[6] = {};
    manip.GetLocatorIds(out);
    EXPECT_EQ(std::vector<int>(out, out + 6), std::vector<int>(ids, ids + 6));
}

}  // namespace
