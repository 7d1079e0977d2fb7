// A pixel format of some window system, as the GL ports carry it.
#pragma once

class CtvPixelFormat {
public:
    virtual ~CtvPixelFormat() = default;
    virtual void Clear() = 0;
    virtual bool IsValid() const = 0;
};
