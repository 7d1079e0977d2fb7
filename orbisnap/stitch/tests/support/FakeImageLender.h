// An image service for engine tests: lends the images the test gives it (null for a shot it was
// given none, or was told to refuse) and counts the loans still out, so that a test can end by
// checking that the engine handed every image and mask back.
#pragma once

#include <map>

#include "stitch/CtvComputationImage_Itf.h"

class FakeImageLender : public virtual CtvComputationImage_Itf {
public:
    // The lender does not own the images.
    void SetShotImage(int shot, CtvImage* image) { m_images[shot] = image; }
    void SetShotMask(int shot, CtvImage* mask) { m_masks[shot] = mask; }
    // The shot's image is answered as not yet in memory.
    void SetNotReady(int shot) { m_notReady[shot] = true; }

    bool IsShotImageReady(int shot, int flag) override;
    CtvImage* GetShotImage(int shot, int flag) override;
    void ReleaseShotImage(CtvImage* image) override;
    CtvImage* GetShotMaskImage(int shot, int flag) override;
    void ReleaseShotMaskImage(CtvImage* image) override;

    int OutstandingImages() const { return Outstanding(m_imageLoans); }
    int OutstandingMasks() const { return Outstanding(m_maskLoans); }
    // Releases of something not lent at the time (a double release, a foreign image, null).
    int BadReleases() const { return m_badReleases; }
    int ImageRequests() const { return m_imageRequests; }

private:
    static int Outstanding(const std::map<CtvImage*, int>& loans);
    CtvImage* Lend(std::map<int, CtvImage*>& served, std::map<CtvImage*, int>& loans, int shot);
    void GiveBack(std::map<CtvImage*, int>& loans, CtvImage* image);

    std::map<int, CtvImage*> m_images;
    std::map<int, CtvImage*> m_masks;
    std::map<int, bool> m_notReady;
    std::map<CtvImage*, int> m_imageLoans;  // image -> loans out
    std::map<CtvImage*, int> m_maskLoans;
    int m_badReleases = 0;
    int m_imageRequests = 0;
};
