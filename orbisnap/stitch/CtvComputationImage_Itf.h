// The lending of shot images and masks to the stitching engine. Every computation role holds it as
// a virtual base. A lent image belongs to the implementation and is handed back with the matching
// release before the borrowing operation returns, on every path, cancellation included.
#pragma once

class CtvImage;

class CtvComputationImage_Itf {
public:
    // Whether the shot's image is already in memory, so lending it needs no loading; the warping
    // loop warps such shots first. An implementation that cannot tell answers true.
    virtual bool IsShotImageReady(int shot, int flag)
    {
        (void)shot;
        (void)flag;
        return true;
    }
    // The shot's image (any pixel type), or null when none can be provided.
    virtual CtvImage* GetShotImage(int shot, int flag) = 0;
    virtual void ReleaseShotImage(CtvImage* image) = 0;
    // The shot's mask as an 8-bit gray image, or null when the shot has none.
    virtual CtvImage* GetShotMaskImage(int shot, int flag) = 0;
    virtual void ReleaseShotMaskImage(CtvImage* image) = 0;

    // Whether MakeShotImage makes the images: work that reads each image once (the automatic
    // stitch's preparation) then has each made on its own thread and drops it at once, instead of
    // borrowing them all. An implementation that only lends answers false.
    virtual bool MakesShotImages() { return false; }
    // A new image of the shot, the one GetShotImage would lend, owned by the caller; null when the
    // shot has none. Called on any thread, for different shots at once, while nothing else changes
    // the shots.
    virtual CtvImage* MakeShotImage(int shot)
    {
        (void)shot;
        return nullptr;
    }

protected:
    ~CtvComputationImage_Itf() = default;
};
