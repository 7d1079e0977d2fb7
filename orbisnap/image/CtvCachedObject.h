// An object that the cache of rebuildable objects can weigh.
#pragma once

#include <cstdint>

class CtvCachedObject {
public:
    virtual ~CtvCachedObject() = default;
    // Bytes the object holds, its own size included. Images pass 4 GiB, hence 64 bits.
    virtual int64_t GetMemorySize() const = 0;
};
