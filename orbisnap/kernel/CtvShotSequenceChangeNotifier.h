// Announces that a shot reads its image from another file, with the shot's id.
#pragma once

#include "CtvShotNotifier.h"

class CtvShotSequenceChangeNotifier : public CtvShotNotifier {
public:
    explicit CtvShotSequenceChangeNotifier(int id) : CtvShotNotifier(4, {id}) {}
};
