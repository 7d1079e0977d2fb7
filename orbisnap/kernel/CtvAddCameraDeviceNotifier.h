// Announces a camera device added to the project, with its id.
#pragma once

#include "CtvShotNotifier.h"

class CtvAddCameraDeviceNotifier : public CtvShotNotifier {
public:
    explicit CtvAddCameraDeviceNotifier(int id) : CtvShotNotifier(2, {id}) {}
};
