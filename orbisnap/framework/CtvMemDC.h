// An off-screen copy of a rectangle of a device context: drawing goes to a bitmap of the
// rectangle's size, which the destructor copies back in one blit. Logical coordinates are the same
// as on the target, so a painter does not know whether it draws buffered.
#pragma once

#include "core/CtvRect.h"
#include "mfc/CBitmap.h"
#include "mfc/CDC.h"

class CtvMemDC : public CDC {
public:
    // When no memory context or bitmap can be made for the target (an empty rectangle, a context
    // that has no compatible one), this object shares the target's handles and buffers nothing.
    CtvMemDC(CDC* target, const CtvRect& rect);
    ~CtvMemDC() override;
    CtvMemDC(const CtvMemDC&) = delete;
    CtvMemDC& operator=(const CtvMemDC&) = delete;

    bool IsMemoryDC() const { return m_isMemory; }
    const CtvRect& GetRect() const { return m_rect; }

private:
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_target = nullptr;
    CtvRect m_rect;
    bool m_isMemory = false;
};
