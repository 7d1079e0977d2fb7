#include "StitchFailure.h"

#include <string>

#include "LeftOutShots.h"
#include "core/CtvMessageServer.h"
#include "mosaic/CmosKernel.h"
#include "mosaic/CstkKernel.h"

namespace {

constexpr int kNotAssembledMessage = 20000040;
constexpr int kSamePlaceMessage = 20000041;
constexpr int kLinkDisagreesMessage = 20000042;
constexpr int kUnmatchedMessage = 20000043;
constexpr int kOpenTurnMessage = 20000044;
constexpr int kNothingMatchedMessage = 20000045;
constexpr int kNoLensMessage = 20000046;
constexpr int kOnePictureMessage = 20000047;
constexpr int kAcrossTheRowMessage = 20000048;

// The message's text, with the names in its "%s"; the empty text when it wants names and none
// are given.
CtvString Compose(int message, const std::string& names)
{
    const std::string format = CtvMessageServer::GetInstance()->GetMessage(message).ToStdString();
    CtvString text;
    if (format.find("%s") == std::string::npos)
        text = CtvString(format.c_str());
    else if (!names.empty())
        CtvString::Format(text, format.c_str(), names.c_str());
    return text;
}

// The message that tells the verdict with the photographs it names; 0 for none of its own.
int MessageOf(CmosKernel::Verdict verdict)
{
    using Verdict = CmosKernel::Verdict;
    switch (verdict) {
    case Verdict::kTrusted: break;
    case Verdict::kImplausibleLens: return kNoLensMessage;
    case Verdict::kStackedShots: return kSamePlaceMessage;
    case Verdict::kLinkDisagrees: return kLinkDisagreesMessage;
    case Verdict::kUnmatchedShots: return kUnmatchedMessage;
    case Verdict::kOpenLoop: return kOpenTurnMessage;
    case Verdict::kNothingMatched: return kNothingMatchedMessage;
    case Verdict::kCopiesOfOnePicture: return kOnePictureMessage;
    }
    return 0;
}

}  // namespace

StitchFailure DescribeStitchFailure(CstkKernel& kernel)
{
    const CmosKernel& mosaic = kernel.Mosaic();
    StitchFailure failure;
    failure.shots = mosaic.GetLastAutoStitchShots();
    const std::string names = ListShotNames(kernel, failure.shots);
    if (const int message = MessageOf(mosaic.GetLastAutoStitchVerdict()))
        failure.text = Compose(message, names);
    // A reason about photographs the project no longer holds is told without them.
    if (failure.text.IsEmpty()) {
        failure.text = Compose(kNotAssembledMessage, std::string());
        failure.shots.clear();
    }
    return failure;
}

StitchFailure DescribeRowFailure(CstkKernel& kernel, int first, int second)
{
    StitchFailure failure;
    failure.shots = {first, second};
    failure.text = Compose(kAcrossTheRowMessage, ListShotNames(kernel, failure.shots));
    if (failure.text.IsEmpty()) {
        failure.text = Compose(kNotAssembledMessage, std::string());
        failure.shots.clear();
    }
    return failure;
}
