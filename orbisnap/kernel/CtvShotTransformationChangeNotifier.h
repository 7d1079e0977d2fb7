// Announces that a shot's image transformation changed, with the code it had before.
#pragma once

#include <map>

#include "CtvShotNotifier.h"

class CtvShotTransformationChangeNotifier : public CtvShotNotifier {
public:
    CtvShotTransformationChangeNotifier(int shot, int previousCode)
        : CtvShotNotifier(8, {shot}), m_previous{{shot, previousCode}}
    {
    }

    // Shot id -> its transformation code before the change.
    const std::map<int, int>& GetPreviousCodes() const { return m_previous; }

private:
    std::map<int, int> m_previous;
};
