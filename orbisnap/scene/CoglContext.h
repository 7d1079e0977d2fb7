// A rendering context as the ports see it: whether it is current and valid, and its list space.
#pragma once

class CoglListSpace;
class CtvglListSpace;

class CoglContext {
public:
    CoglContext() = default;
    CoglContext(const CoglContext&) = delete;
    CoglContext& operator=(const CoglContext&) = delete;
    virtual ~CoglContext() = default;

    virtual bool IsCurrent() const = 0;
    virtual bool IsValid() const = 0;
    virtual const CoglListSpace* GetListSpace() const = 0;
    virtual CoglListSpace* GetListSpace() = 0;

    bool IsDoubleBuffered() const { return doubleBuffered; }

protected:
    CtvglListSpace* listSpace = nullptr;  // a counted reference, null until the context is made
    bool doubleBuffered = false;  // from the pixel format the context was made for
};
