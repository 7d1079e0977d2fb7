/*
 * Checks how a stitch sorts its shots into groups by their links, how it looks up and counts its
 * members, and that the render settings return to their defaults. The stitch holds bare pointers
 * and a table of links by id, both filled in directly by the tests. ComputeGroups then writes its
 * result in two places, a mark on the shots and the set of group numbers, so the tests compare
 * both.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/CtvSeamerRenderParams.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"

namespace {

struct Link {
    int a, b;
};

// A stitch of shots with ids 1 to count, linked both ways by each pair (a self-link when a equals
// b, one way only).
class Members {
public:
    // The stitch is given bare pointers and the shots stay owned here, so this object must live
    // for as long as the stitch's shots are used.
    Members(CtvStitch& stitch, int count, const std::vector<Link>& links)
    {
        for (int id = 1; id <= count; ++id) {
            m_shots.push_back(std::make_unique<CtvShot>());
            m_shots.back()->SetMark(-9);  // so that a shot that is not marked shows
            stitch.shots[id] = m_shots.back().get();
        }
        for (const Link& link : links) {
            stitch.links[link.a][link.b] = true;
            stitch.links[link.b][link.a] = true;
        }
    }

    std::vector<int> Marks() const
    {
        // In order of id: element 0 is the mark of shot 1.
        std::vector<int> marks;
        for (const auto& shot : m_shots)
            marks.push_back(shot->GetMark());
        return marks;
    }

private:
    std::vector<std::unique_ptr<CtvShot>> m_shots;
};

TEST(CtvStitch, ComputeGroupsNumbersTheConnectedShots)
{
    struct Case {
        const char* what;
        int count;
        std::vector<Link> links;
        std::vector<int> marks;
        std::set<int> groups;
    };
    // Numbers start at 1, and a shot linked only to itself is numbered before the connected ones:
    // in the second case shot 4 gets 1 and the chain 1-2-3 gets 2. In the fourth, shot 3 keeps its
    // -9 although number 2 is in the set. A self-link beside a real link makes no group of its
    // own.
    const Case cases[] = {
        {"no shots", 0, {}, {}, {}},
        {"a chain and a shot alone", 4, {{1, 2}, {2, 3}, {4, 4}}, {2, 2, 2, 1}, {1, 2}},
        {"two pairs", 4, {{1, 2}, {3, 4}}, {1, 1, 2, 2}, {1, 2}},
        // A shot without any link uses up a number without taking it.
        {"a pair and an unlinked shot", 3, {{1, 2}}, {1, 1, -9}, {1, 2}},
        {"a shot linked to itself and to another", 2, {{1, 1}, {1, 2}}, {1, 1}, {1}},
    };
    for (const Case& c : cases) {
        CtvStitch stitch;
        Members members(stitch, c.count, c.links);
        stitch.ComputeGroups();
        EXPECT_EQ(members.Marks(), c.marks) << c.what;
        EXPECT_EQ(stitch.groups, c.groups) << c.what;
    }
}

TEST(CtvStitch, ShotStitchedAloneLosesItsSelfLinkInTheStoredLinks)
{
    CtvStitch stitch;
    Members members(stitch, 4, {{1, 2}, {2, 3}, {4, 4}});
    stitch.ComputeGroups();
    // The entry itself must still exist, now false: at() would throw if it had been erased.
    EXPECT_FALSE(stitch.links.at(4).at(4));
    EXPECT_TRUE(stitch.links.at(1).at(2));
    EXPECT_EQ(stitch.CountMarkedShots(), 4);
    EXPECT_EQ(stitch.links.at(1).count(1), 0u);  // the working copy's entries stay in the copy
}

TEST(CtvStitch, MembersAreFoundByIdentityNotById)
{
    CtvStitch stitch;
    CtvShot member, twin, marked;
    member.SetId(0x01000001);
    twin.SetId(0x01000001);
    marked.SetMark(3);
    // Members are stored under their id, and twin has the same id without being one. A lookup by
    // id alone would wrongly find it.
    stitch.shots[member.GetId()] = &member;
    stitch.shots[0x01000002] = &marked;
    EXPECT_TRUE(stitch.ContainsShot(&member));
    EXPECT_FALSE(stitch.ContainsShot(&twin));
    EXPECT_EQ(stitch.GetShotCount(), 2);
    // Only the shot with mark 3 counts; member still has the mark of a new shot, 0.
    EXPECT_EQ(stitch.CountMarkedShots(), 1);

    std::vector<int> ids;
    for (auto it = stitch.GetShotIterator(); !it.IsAtEnd(); it.Next())
        ids.push_back(it.GetId());
    EXPECT_EQ(ids, (std::vector<int>{0x01000001, 0x01000002}));

    // The getters return references, so assigning to them changes the stitch itself.
    stitch.GetFocalLength() = 800;
    stitch.GetRadialDistortion() = -0.05;
    EXPECT_EQ(stitch.GetFocalLength(), 800);
    EXPECT_EQ(stitch.GetRadialDistortion(), -0.05);
}

TEST(CtvSeamerRenderParams, DefaultsAndResetGiveNormalSharpeningAndEmptyOutput)
{
    CtvSeamerRenderParams params;
    // Shared by the new and the reset object; the text in when tells which of the two failed.
    const auto expectDefaults = [](const CtvSeamerRenderParams& p, const char* when) {
        EXPECT_EQ(p.publishFormat, 0) << when;
        EXPECT_EQ(p.imageFormat, 0) << when;
        EXPECT_FALSE(p.camFlag) << when;
        EXPECT_TRUE(p.fxFlag) << when;
        EXPECT_EQ(p.cxChoice, 0) << when;
        EXPECT_TRUE(p.outputFolder.IsEmpty()) << when;
        EXPECT_TRUE(p.outputFileName.IsEmpty()) << when;
        EXPECT_EQ(p.sharpenLevel, 1) << when;
        EXPECT_EQ(p.channels, 3) << when;
        EXPECT_EQ(p.bitsPerChannel, 8) << when;
    };
    expectDefaults(params, "new");

    params.publishFormat = 5;
    params.imageFormat = 8;
    params.camFlag = true;
    params.fxFlag = false;
    params.cxChoice = 1;
    params.outputFolder = "C:\\out";
    params.outputFileName = "pano.tif";
    params.sharpenLevel = 3;
    params.channels = 4;
    const CtvSeamerRenderParams copy(params);
    EXPECT_EQ(copy.outputFileName, params.outputFileName);
    EXPECT_EQ(copy.sharpenLevel, 3);
    params.Reset();
    expectDefaults(params, "reset");

    // Reset through the rendering data's interface reaches the added settings too.
    CstRenderingData& base = params;
    params.imageFormat = 2;
    // Called through the base type, this reaches the derived settings only if Reset is virtual.
    // The 2 set just before would survive otherwise.
    base.Reset();
    EXPECT_EQ(params.imageFormat, 0);
}

}  // namespace
