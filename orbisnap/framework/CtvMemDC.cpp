/*
 * Buffers drawing in a bitmap for as long as the object lives, so the target must outlive it.
 */
#include "CtvMemDC.h"

CtvMemDC::CtvMemDC(CDC* target, const CtvRect& rect) : m_target(target), m_rect(rect)
{
    if (!target)
        return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width > 0 && height > 0 && CreateCompatibleDC(target) && m_bitmap.CreateCompatibleBitmap(target, width, height)) {
        m_oldBitmap = SelectObject(&m_bitmap);
        // Puts rect's top left corner on bitmap pixel (0, 0); the destructor's blit relies on this
        // to use the same coordinates on both sides.
        SetWindowOrg(rect.left, rect.top);
        m_isMemory = true;
        return;
    }
    if (m_hDC)
        DeleteDC();
    m_bitmap.DeleteObject();
    // Drawing goes straight to the target.
    m_hDC = target->m_hDC;
    m_hAttribDC = target->m_hAttribDC;
}

CtvMemDC::~CtvMemDC()
{
    if (m_isMemory) {
        m_target->BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, this,
                         m_rect.left, m_rect.top, SRCCOPY);
        // The bitmap must be out of the context before m_bitmap is destroyed.
        SelectObject(m_oldBitmap);
    } else {
        // The handles are the target's: they are not ours to delete.
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
}
