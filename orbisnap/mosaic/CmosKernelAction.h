// The base of the undoable actions of the mosaic kernel.
#pragma once

#include <map>

#include "CmosKernel.h"
#include "core/CtvAction.h"
#include "numeric/CtvCameraParameters.h"

class CtvDatabase;
class CtvStitch;

// Shot id -> first-frame camera parameters.
using CmosCameraTable = std::map<int, CtvCameraParameters>;

// An action reaches the mosaic kernel through its handler, the joined kernel object.
class CmosKernelAction : public CtvAction {
protected:
    CmosKernel& GetKernel() const { return dynamic_cast<CmosKernel&>(*GetHandler()); }
    CtvDatabase& GetDatabase() const { return GetKernel().GetDatabase(); }

    // Every shot of the project, or every member of the stitch, with its first-frame parameters;
    // a shot whose camera has no first frame keeps default parameters.
    static void RecordProjectCameras(CtvDatabase& database, CmosCameraTable& table);
    static void RecordMemberCameras(CtvStitch& stitch, CmosCameraTable& table);
    // Writes the recorded parameters back into the shots that still exist.
    static void RestoreCameras(CtvDatabase& database, const CmosCameraTable& table);
};
