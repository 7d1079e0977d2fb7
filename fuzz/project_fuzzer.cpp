// Whole project loads into a database, as the document kernel prepares one.
#include "FuzzInput.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvString.h"
#include "kernel/CtvCreateShotHandler.h"
#include "kernel/CtvDisplayMessageHandler.h"
#include "kernel/CtvShotLoadedHandler.h"

namespace {

class MakeShots : public CtvCreateShotHandler {
public:
    CtvShot* CreateShot() override
    {
        auto* shot = new CtvShot;
        shot->CreateMaskContour();
        return shot;
    }
};

// Every shot's image is taken as found: the images of a fuzzed project are not there.
class AcceptImages : public CtvShotLoadedHandler {
public:
    bool ShotLoaded(CtvShot*, const CtvString&, const CtvString&, const CtvString&) override { return true; }
};

class IgnoreMessages : public CtvDisplayMessageHandler {
public:
    void DisplayMessage(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.tvs");
    MakeShots createShot;
    AcceptImages shotLoaded;
    IgnoreMessages messages;
    CtvDatabase database(true);
    database.SetHostPointer1(&createShot);
    database.SetHostPointer2(&shotLoaded);
    database.SetHostPointer3(&messages);
    database.LoadTVML(CtvString(file.windows), -1, nullptr);
    return 0;
}
