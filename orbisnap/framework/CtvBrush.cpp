/*
 * Two brushes are equal when both style and colour match.
 */
#include "CtvBrush.h"

#include "ColorRef.h"

bool CtvBrush::operator==(const CtvBrush& other) const
{
    return m_style == other.m_style && SameColor(m_color, other.m_color);
}
