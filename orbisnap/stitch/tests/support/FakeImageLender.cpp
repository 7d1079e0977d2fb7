/*
 * Looks up images and masks by shot number and keeps a loan count per pointer, in separate maps
 * for images and masks. Lend raises a count and GiveBack lowers it, so the outstanding total is
 * zero once everything lent has come back.
 */
#include "FakeImageLender.h"

bool FakeImageLender::IsShotImageReady(int shot, int)
{
    return !m_notReady.contains(shot);
}

CtvImage* FakeImageLender::GetShotImage(int shot, int)
{
    ++m_imageRequests;
    return Lend(m_images, m_imageLoans, shot);
}

void FakeImageLender::ReleaseShotImage(CtvImage* image)
{
    GiveBack(m_imageLoans, image);
}

CtvImage* FakeImageLender::GetShotMaskImage(int shot, int)
{
    return Lend(m_masks, m_maskLoans, shot);
}

void FakeImageLender::ReleaseShotMaskImage(CtvImage* image)
{
    GiveBack(m_maskLoans, image);
}

int FakeImageLender::Outstanding(const std::map<CtvImage*, int>& loans)
{
    int total = 0;
    for (const auto& [image, count] : loans)
        total += count;
    return total;
}

CtvImage* FakeImageLender::Lend(std::map<int, CtvImage*>& served, std::map<CtvImage*, int>& loans, int shot)
{
    const auto found = served.find(shot);
    if (found == served.end() || found->second == nullptr)
        return nullptr;
    // A first loan creates the entry at zero before counting it.
    ++loans[found->second];
    return found->second;
}

void FakeImageLender::GiveBack(std::map<CtvImage*, int>& loans, CtvImage* image)
{
    const auto found = loans.find(image);
    // Fully returned images keep an entry at zero, so a second release is caught here.
    if (found == loans.end() || found->second == 0) {
        ++m_badReleases;
        return;
    }
    --found->second;
}
