// The platform's whole header and the program's own classes in one translation unit: members that
// share their names with functions of the platform keep those names. Had a header renamed them by
// a macro, the qualified calls below would name members that the libraries never defined, and
// this file would not link.
#include <windows.h>  // first, so that it could reach every header below

#include <gtest/gtest.h>

#include <memory>

#include "core/CtvAction.h"
#include "core/CtvMessageServer.h"
#include "image/CtvImage.h"
#include "image/CtvImageLoaderList.h"

TEST(WindowsHeader, LeavesTheMembersOfTheProgramsClassesTheirNames)
{
    CtvImageLoaderList loaders;
    std::unique_ptr<CtvImage> missing(loaders.CtvImageLoaderList::LoadImage(CtvString("Z:\\no\\such\\image.tif")));
    EXPECT_EQ(missing, nullptr);

    constexpr int kId = 1999999;  // in the core's block, used by no text of the program
    CtvMessageServer& server = *CtvMessageServer::GetInstance();
    server.Add(kId, CtvString("beside the platform"));
    EXPECT_EQ(server.CtvMessageServer::GetMessage(kId), CtvString("beside the platform"));

    const CtvAction action;
    EXPECT_EQ(action.CtvAction::GetClassName(), CtvString("CtvAction"));

    // The platform's own functions of those names answer beside them.
    char name[16] = "unchanged";
    EXPECT_EQ(GetClassNameA(nullptr, name, sizeof name), 0);
    EXPECT_EQ(LoadImageA(nullptr, "no such bitmap", IMAGE_BITMAP, 0, 0, 0), nullptr);
}
