/*
 * Builds font values, either from a process-wide default face or from a kind that may read the
 * system's stock fonts. The default face is copied in when a font is constructed, so setting it
 * later changes no existing font.
 */
#include "CtvFont.h"

#include <cstring>
#include <string>

#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinPaint.h"
#include "win/WinSystem.h"

namespace {

// Made on first use, so a font constructed during static initialization finds it ready.
CtvString& DefaultFaceName()
{
    static CtvString name;
    return name;
}

}  // namespace

const CtvString& CtvFont::GetDefaultFaceName() { return DefaultFaceName(); }

void CtvFont::SetDefaultFaceName(const CtvString& name) { DefaultFaceName() = name; }

CtvFont::CtvFont() : m_name(DefaultFaceName()) {}

CtvFont::CtvFont(int kind) : CtvFont()
{
    if (kind == 2 || kind == 3) {
        m_name = "Small Fonts";
        m_size = 7;
        m_flags = kind == 3 ? kBold : 0;
        return;
    }
    HGDIOBJ stock = nullptr;
    if (kind == 0 || kind == 1 || kind == 4)
        stock = GetStockObject(DEFAULT_GUI_FONT);
    if (!stock)
        stock = GetStockObject(SYSTEM_FONT);
    LOGFONTA description{};
    if (!stock || GetObjectA(stock, sizeof(description), &description) != static_cast<int>(sizeof(description)))
        return;  // the default face at 8 points
    HDC display = GetDC(nullptr);
    const int pixelsPerInch = display ? GetDeviceCaps(display, LOGPIXELSY) : 96;
    if (display)
        ReleaseDC(nullptr, display);
    // A negative height is the character height in pixels: -11 at 96 pixels per inch gives 8
    // points.
    m_size = -MulDiv(description.lfHeight, 72, pixelsPerInch > 0 ? pixelsPerInch : 96);
    m_flags = kind == 1 ? kBold : 0;
    // A default face that was set wins over the stock one. The stock name is read with a bound, in
    // case it fills its array without a terminator.
    if (DefaultFaceName().IsEmpty())
        m_name = CtvString(std::string(description.lfFaceName, strnlen(description.lfFaceName, LF_FACESIZE)));
}

bool CtvFont::operator==(const CtvFont& other) const
{
    return m_size == other.m_size && m_flags == other.m_flags && m_name == other.m_name;
}
