/*
 * Converts the five image-sequence attributes between fields and text on behalf of the element
 * that holds them. WriteAttributes and ReadAttribute form a pair: a field at its default is not
 * written, and a missing attribute leaves its field alone, so a fresh object ends up with the same
 * value.
 */
#include "CtvmlImageSequence.h"

#include "CtvmlAttributeValues.h"
#include "CxmlFormatter.h"
#include "CxmlTranscoder.h"

namespace {

constexpr std::string_view kInterlaceKeywords[] = {"n", "e", "o"};

}  // namespace

std::string_view CtvmlImageSequence::InterlaceKeyword(int interlace)
{
    return CtvmlKeywordOfCode(kInterlaceKeywords, interlace);
}

int CtvmlImageSequence::ParseInterlace(std::string_view keyword)
{
    return CtvmlCodeOfKeyword(kInterlaceKeywords, keyword, kInterlaceNone);
}

bool CtvmlImageSequence::IsDefault() const
{
    // These must stay the same tests that WriteAttributes makes, so that true means it would write
    // nothing.
    return image.empty() && begin == 0 && end == 0 && step == kDefaultStep && interlace == kInterlaceNone;
}

void CtvmlImageSequence::WriteAttributes(CxmlFormatter& formatter) const
{
    if (!image.empty())
        formatter.WriteAttribute(kAttributeImage, image);
    if (begin != 0)
        formatter.WriteUIntAttribute(kAttributeBegin, static_cast<uint32_t>(begin));
    if (end != 0)
        formatter.WriteUIntAttribute(kAttributeEnd, static_cast<uint32_t>(end));
    // A step of 0 is written, since the default is 1 and not 0 as for begin and end.
    if (step != kDefaultStep)
        formatter.WriteUIntAttribute(kAttributeStep, static_cast<uint32_t>(step));
    if (interlace != kInterlaceNone)
        formatter.WriteAttribute(kAttributeInterlace, InterlaceKeyword(interlace));
}

// Unknown interlace text still counts as taken: "im" with "x" stores 1 and returns true, so the
// caller does not see it as an unknown attribute.
bool CtvmlImageSequence::ReadAttribute(std::string_view name, const std::string& value)
{
    if (name == kAttributeImage)
        image = value;
    else if (name == kAttributeBegin)
        begin = CxmlTranscoder::ToInt(value);
    else if (name == kAttributeEnd)
        end = CxmlTranscoder::ToInt(value);
    else if (name == kAttributeStep)
        step = CxmlTranscoder::ToInt(value);
    else if (name == kAttributeInterlace)
        interlace = ParseInterlace(value);
    else
        return false;
    return true;
}
