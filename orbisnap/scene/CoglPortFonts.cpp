// The port's bitmap fonts and cached strings.
#include <GL/gl.h>

#include <string>

#include "CoglFontRecord.h"
#include "CoglListSpace.h"
#include "CoglPort.h"
#include "CoglStringCached.h"
#include "win/WinText.h"

namespace {

// Reserving and deleting must use the same number, and CreateFontLists fills as many.
constexpr int kFontLists = 255;  // glyphs 0 to 254

}  // namespace

// Face "Sans" at 12 points gives "Sans_12". ReleaseFont rebuilds the key from the record, so the
// format must depend on these two values alone.
CtvString CoglPort::MakeFontKey(const CtvString& faceName, int pointSize)
{
    CtvString face = faceName;
    CtvString key;
    CtvString::Format(key, "%s_%d", face.GetMultiByte(), pointSize);
    return key;
}

// Returns the first list id, which serves as the font's handle, or 0 on failure. Each successful
// call takes one reference and needs its own ReleaseFont.
int CoglPort::CreateFont(const CtvString& faceName, int pointSize)
{
    CoglListSpace* space = GetListSpace();
    if (!space)
        return 0;
    const CtvString key = MakeFontKey(faceName, pointSize);
    auto found = space->fontsByKey.find(key);
    // The same face and size share one set of lists across all contexts of the list space.
    if (found != space->fontsByKey.end()) {
        ++found->second->refCount;
        return found->second->firstList;
    }
    const int first = static_cast<int>(glGenLists(kFontLists));
    if (first == 0)
        return 0;
    if (!CreateFontLists(faceName, pointSize, first)) {
        // The reserved ids go back, with whatever lists were built before the failure.
        glDeleteLists(static_cast<GLuint>(first), kFontLists);
        return 0;
    }
    auto* record = new CoglFontRecord;
    record->refCount = 1;
    record->pointSize = pointSize;
    record->firstList = first;
    record->faceName = faceName;
    space->fontsByKey[key] = record;
    space->fontsByListBase[first] = record;
    return first;
}

// Takes no reference, unlike CreateFont; 0 means the font has not been made.
int CoglPort::FindFont(const CtvString& faceName, int pointSize)
{
    CoglListSpace* space = GetListSpace();
    if (!space)
        return 0;
    auto found = space->fontsByKey.find(MakeFontKey(faceName, pointSize));
    return found == space->fontsByKey.end() ? 0 : found->second->firstList;
}

bool CoglPort::IsFont(int firstList)
{
    CoglListSpace* space = GetListSpace();
    return space && space->fontsByListBase.count(firstList) > 0;
}

// True when the font was known, even if other references keep it alive; false for an unknown id or
// without a list space.
bool CoglPort::ReleaseFont(int firstList)
{
    CoglListSpace* space = GetListSpace();
    if (!space)
        return false;
    auto found = space->fontsByListBase.find(firstList);
    if (found == space->fontsByListBase.end())
        return false;
    CoglFontRecord* record = found->second;
    if (--record->refCount > 0)
        return true;
    if (firstList != 0)
        glDeleteLists(static_cast<GLuint>(firstList), kFontLists);
    // Both maps point at the same record, so both entries go before it is deleted. The key is
    // built from the record's own fields and therefore has to be made first.
    space->fontsByListBase.erase(found);
    space->fontsByKey.erase(MakeFontKey(record->faceName, record->pointSize));
    delete record;
    return true;
}

int CoglPort::GetFontSize(int firstList)
{
    CoglListSpace* space = GetListSpace();
    if (!space)
        return 0;
    auto found = space->fontsByListBase.find(firstList);
    return found == space->fontsByListBase.end() ? 0 : found->second->pointSize;
}

int CoglPort::GetCurrentFontSize()
{
    return GetFontSize(m_currentFont);
}

void CoglPort::DrawText(const CtvString& text)
{
    // The font's lists were built for Windows-1252 codes: one byte per character.
    CtvString copy = text;
    const std::string bytes = win::Utf8ToWindows1252(copy.GetMultiByte());
    // Saves the list base, so that the caller's own glCallLists is not shifted afterwards.
    glPushAttrib(GL_LIST_BIT);
    // GL adds the base to each byte: with a first list of 1000, the letter A (65) calls list 1065.
    glListBase(static_cast<GLuint>(m_currentFont));
    glCallLists(static_cast<GLsizei>(bytes.size()), GL_UNSIGNED_BYTE, bytes.data());
    glPopAttrib();
}

// The port owns the new string and deletes it in its destructor.
int CoglPort::AddCachedString(const CtvString& text)
{
    m_cachedStrings.push_back(new CoglStringCached(text));
    return static_cast<int>(m_cachedStrings.size()) - 1;
}
