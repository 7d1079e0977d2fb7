// Keeps the names of the database's elements unique: it remembers the names in use and makes up a
// free name when a requested one is taken.
#pragma once

#include <set>

#include "CtvString.h"

// Names compare exactly, unit by unit: case matters and nothing is trimmed.
class CtvNameServer {
public:
    virtual ~CtvNameServer() = default;

    bool Contains(const CtvString& name) const;
    // Registers and returns the name when it is free, else registers and returns
    // MakeUniqueName (name, 2). Always registers exactly one name.
    CtvString AddName(const CtvString& name);
    // The first of base_first, base_(first + 1), ... that is not in use; registers nothing. The
    // suffix goes after the whole base, even when the base already ends in one.
    CtvString MakeUniqueName(const CtvString& base, int first) const;
    bool RemoveName(const CtvString& name);  // false when the name was not in use

private:
    std::set<CtvString> m_names;
};
