// Announces a shot taken out of the project, with its id.
#pragma once

#include "CtvShotNotifier.h"

class CtvReleaseShotNotifier : public CtvShotNotifier {
public:
    explicit CtvReleaseShotNotifier(int id) : CtvShotNotifier(1, {id}) {}
};
