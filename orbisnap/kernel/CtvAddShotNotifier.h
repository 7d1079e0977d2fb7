// Announces a shot added to the project, with its id.
#pragma once

#include "CtvShotNotifier.h"

class CtvAddShotNotifier : public CtvShotNotifier {
public:
    explicit CtvAddShotNotifier(int id) : CtvShotNotifier(0, {id}) {}
};
