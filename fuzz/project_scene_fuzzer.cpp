// Whole project loads with the scene graph's steps installed, as the program runs them: world
// spaces, materials and their textures, scene cameras, scene objects with meshes and rulers. A
// project that loads must save again.
#include "FuzzInput.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvString.h"
#include "kernel/CtvCreateShotHandler.h"
#include "kernel/CtvDisplayMessageHandler.h"
#include "kernel/CtvShotLoadedHandler.h"
#include "scene/CsgSceneServices.h"

namespace {

class MakeSceneShots : public CtvCreateShotHandler {
public:
    CtvShot* CreateShot() override
    {
        auto* shot = new CtvShot;
        shot->CreateMaskContour();
        return shot;
    }
};

// Every shot's image is taken as found: the images of a fuzzed project are not there.
class AcceptSceneImages : public CtvShotLoadedHandler {
public:
    bool ShotLoaded(CtvShot*, const CtvString&, const CtvString&, const CtvString&) override { return true; }
};

class IgnoreSceneMessages : public CtvDisplayMessageHandler {
public:
    void DisplayMessage(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CsgRegisterSceneServices();
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.tvs");
    MakeSceneShots createShot;
    AcceptSceneImages shotLoaded;
    IgnoreSceneMessages messages;
    CtvDatabase database(true);
    database.SetHostPointer1(&createShot);
    database.SetHostPointer2(&shotLoaded);
    database.SetHostPointer3(&messages);
    if (database.LoadTVML(CtvString(file.windows), -1, nullptr)) {
        // The scene graph's parts only (shots and stitches are the project harness's), and no
        // texture images (format 0): only the document is at stake.
        constexpr int kAllButShots = -1 & ~0x02;
        const std::string saved = file.windows.substr(0, file.windows.rfind('\\') + 1) + "saved.tvs";
        fuzz::Require(database.SaveTVML(CtvString(saved), 0, kAllButShots, true), "a loaded project does not save");
    }
    return 0;
}
