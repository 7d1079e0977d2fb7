/*
 * Turns material names into file titles and remembers each one handed out. Take cleans the name
 * with MakeSafe, counts suffixes up from 2 until the lower-cased title is absent from m_taken,
 * then records that form.
 */
#include "CsgSceneExchangeTextureNames.h"

namespace {

bool IsRefusedInFileName(char16_t unit)
{
    if (unit < 0x20 || unit == 0x7F)
        return true;
    for (char16_t refused : u"\\/:*?\"<>|")
        if (refused != 0 && unit == refused)
            return true;
    return false;
}

std::u16string LowerCased(const CtvString& text)
{
    CtvString lower = text;
    return lower.MakeLower().ToStdWString();
}

}  // namespace

CtvString CsgSceneExchangeTextureNames::MakeSafe(const CtvString& name)
{
    std::u16string units = name.ToStdWString();
    for (char16_t& unit : units)
        if (IsRefusedInFileName(unit))
            unit = u'_';
    // Runs after the replacement above, so "a?. " ends as "a_".
    while (!units.empty() && (units.back() == u'.' || units.back() == u' '))
        units.pop_back();
    if (units.empty())
        return CtvString("Material");
    return CtvString(units);
}

CtvString CsgSceneExchangeTextureNames::Take(const CtvString& materialName)
{
    const CtvString safe = MakeSafe(materialName);
    CtvString title = safe;
    // Once "Wood" is taken, "wood" becomes "wood_2" and the next "Wood" becomes "Wood_3".
    for (int suffix = 2; m_taken.count(LowerCased(title)) != 0; ++suffix) {
        CtvString number;
        title = safe + CtvString("_") + number.SetInt(suffix);
    }
    m_taken.insert(LowerCased(title));
    return title;
}
