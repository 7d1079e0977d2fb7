// Opens documents and web addresses with the programs the user chose for them.
#pragma once

#include "core/CtvString.h"

class CtqLauncher {
public:
    // False on a missing document or with no program for it.
    static bool Open(const CtvString& pathOrAddress);
};
