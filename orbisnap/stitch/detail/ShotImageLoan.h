// A shot's image, and when asked its mask, borrowed from the image service and handed back when
// the loan ends, however the borrowing operation ends (a cancel or an exception included).
// Included only by this folder's sources.
#pragma once

#include <cstdint>

#include "stitch/CtvComputationImage_Itf.h"

class ShotImageLoan {
public:
    explicit ShotImageLoan(CtvComputationImage_Itf& lender) : m_lender(&lender) {}
    ~ShotImageLoan() { GiveBack(); }
    ShotImageLoan(const ShotImageLoan&) = delete;
    ShotImageLoan& operator=(const ShotImageLoan&) = delete;

    // False, with nothing borrowed, when no image can be lent: the shot is not available. What
    // the loan held before is handed back first.
    bool Borrow(int32_t shot)
    {
        GiveBack();
        m_image = m_lender->GetShotImage(shot, 0);
        return m_image != nullptr;
    }
    // The shot's mask as well; null when the shot has none.
    void BorrowMask(int32_t shot) { m_mask = m_lender->GetShotMaskImage(shot, 0); }
    // Hands everything back now.
    void GiveBack()
    {
        if (m_mask)
            m_lender->ReleaseShotMaskImage(m_mask);
        if (m_image)
            m_lender->ReleaseShotImage(m_image);
        m_mask = nullptr;
        m_image = nullptr;
    }

    CtvImage* Image() const { return m_image; }
    CtvImage* Mask() const { return m_mask; }

private:
    CtvComputationImage_Itf* m_lender;
    CtvImage* m_image = nullptr;
    CtvImage* m_mask = nullptr;
};
