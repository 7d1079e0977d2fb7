/*
 * Compares pens by value, leaving the colour test to SameColor.
 */
#include "CtvPen.h"

#include "ColorRef.h"

bool CtvPen::operator==(const CtvPen& other) const
{
    return m_style == other.m_style && m_width == other.m_width && SameColor(m_color, other.m_color);
}
