// A Windows pixel format: the device context's 1-based format number, 0 for none.
#pragma once

#include "CtvPixelFormat.h"

class CtqPixelFormat : public CtvPixelFormat {
public:
    CtqPixelFormat() { CtqPixelFormat::Clear(); }
    explicit CtqPixelFormat(int formatIndex) : index(formatIndex) {}

    void Clear() override { index = 0; }
    bool IsValid() const override { return index > 0; }
    bool operator!=(const CtqPixelFormat& other) const { return index != other.index; }

    int index;
};
