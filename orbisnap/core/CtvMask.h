// What masks a shot's image, frame by frame.
#pragma once

class CtvImage;

class CtvMask {
public:
    enum : int {
        kContourMask = 0,
    };

    // The shot owns its mask and deletes it through this interface.
    virtual ~CtvMask() = default;

    // A new gray image for the frame, owned by the caller, or null.
    virtual CtvImage* BuildMask(int frame) = 0;
    // True when nothing masks the frame.
    virtual bool IsEmptyAt(int frame) = 0;
    virtual int GetKind() const = 0;
};
