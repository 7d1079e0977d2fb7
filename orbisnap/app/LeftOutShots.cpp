#include "LeftOutShots.h"

#include <string>

#include "core/CtvDatabase.h"
#include "core/CtvMessageServer.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/Paths.h"
#include "mosaic/CstkKernel.h"

namespace {

constexpr int kOneLeftOutMessage = 20004017;  // "The photograph %s could not be placed ..."
constexpr int kSeveralLeftOutMessage = 20004018;  // "%d photographs could not be placed ...: %s."

}  // namespace

std::vector<int> GetLeftOutShots(CstkKernel& kernel)
{
    std::vector<int> leftOut;
    const CtvStitch* stitch = kernel.Seamer().GetCurrentStitch();
    if (!stitch)
        return leftOut;
    for (auto shots = kernel.GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
        if (!stitch->shots.contains(shots.GetId()))
            leftOut.push_back(shots.GetId());
    return leftOut;
}

std::string ListShotNames(CstkKernel& kernel, const std::vector<int>& shots)
{
    std::string names;
    for (int id : shots) {
        const CtvShot* shot = kernel.GetDatabase().FindShot(id);
        if (!shot)
            continue;
        if (!names.empty())
            names += ", ";
        names += GetFileName(shot->GetImageFile()).ToStdString();
    }
    return names;
}

CtvString DescribeLeftOutShots(CstkKernel& kernel, const std::vector<int>& shots)
{
    const std::string names = ListShotNames(kernel, shots);
    CtvString text;
    if (names.empty())
        return text;
    const CtvMessageServer& messages = *CtvMessageServer::GetInstance();
    if (shots.size() == 1)
        CtvString::Format(text, messages.GetMessage(kOneLeftOutMessage).ToStdString().c_str(), names.c_str());
    else
        CtvString::Format(text, messages.GetMessage(kSeveralLeftOutMessage).ToStdString().c_str(),
                          static_cast<int>(shots.size()), names.c_str());
    return text;
}
