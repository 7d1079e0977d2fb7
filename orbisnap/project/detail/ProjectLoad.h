// The state of one project load (CtvDatabase::LoadTVML) and the parts of the reader that turn a
// SHOT into a shot and a MOSAIC into a stitch. Used inside this folder only.
#pragma once

#include <vector>

#include "core/CtvString.h"
#include "project/CtvmlIdTranslation.h"

class CtvCameraDevice;
class CtvCreateShotHandler;
class CtvDatabase;
class CtvShot;
class CtvShotLoadedHandler;
class CtvStitch;
class CtvmlProject;
class CtvmlShot;

namespace project_load {

struct ProjectLoad {
    ProjectLoad(CtvDatabase& database, const CtvmlProject& root, int flags, const CtvString& readPath);

    CtvDatabase& database;
    const CtvmlProject& root;
    int flags;
    CtvmlIdTranslation translation;  // taken before anything is added
    CtvString readPath;  // the file being read, in slash form
    CtvString storedPath;  // the root's "path": where the project was saved
    // Files older than version 1.1.1 count image rows from the bottom.
    bool oldFormat = false;
    CtvCreateShotHandler* createShot = nullptr;
    CtvShotLoadedHandler* shotLoaded = nullptr;
    // The lowest id among the camera devices this load added; 0 while it added none.
    int firstAddedDevice = 0;
    // The stitch the shots of the document's mosaic join while they are read, made by this load
    // and removed by BuildStitch; null until the first shot is read.
    CtvStitch* loadingStitch = nullptr;
    // The stitches that were selected before the loading stitch took the selection, newest first:
    // they are selected again when it goes.
    std::vector<int> stitchSelection;

    // The camera device the mosaic's cameras are measured with: the first this load added, else
    // the database's first; null when there is none.
    CtvCameraDevice* MosaicCameraDevice() const;
};

// Reads one SHOT into a new shot of the database, with its image plane, markers, exposure tables,
// cameras per frame and mask contours, and lets the shot-loaded handler find its image. A shot
// whose id is taken is dropped with all that would follow it. False ends the load: no shot could
// be made, the image was not found, or the mosaic's camera had no camera device.
bool LoadShot(ProjectLoad& load, const CtvmlShot& element);

// While the shots are read: a shot that the document's mosaic lists joins the loading stitch,
// which the first call makes with the mosaic's reference camera. False when that camera has no
// camera device to be measured with.
bool JoinLoadingStitch(ProjectLoad& load, CtvShot& shot);

// After every element was read: removes the loading stitch, selecting again the stitches that
// were selected before it, and, for a whole load (flags -1), builds the stitch of the document's
// mosaic and makes it the selected one. False when a shot the mosaic lists does not exist or its
// cameras have no camera device.
bool BuildStitch(ProjectLoad& load);

}  // namespace project_load
