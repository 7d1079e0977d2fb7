// Announces a camera device taken out of the project, with its id.
#pragma once

#include "CtvShotNotifier.h"

class CtvReleaseCameraDeviceNotifier : public CtvShotNotifier {
public:
    explicit CtvReleaseCameraDeviceNotifier(int id) : CtvShotNotifier(3, {id}) {}
};
