/*
 * Keeps a block of bytes as an element of the project file and converts it to and from base64
 * text. When reading, ReadBinaryObject attaches the element and takes its attributes, and AddText
 * decodes the text piece by piece, carrying its state in members between calls. SetData fills the
 * bytes up to whole groups of three, the unit WriteText encodes, while m_size keeps the count
 * without the filling.
 */
#include "CtvmlBinaryObject.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "CtvmlParser.h"
#include "CtvmlPreferences.h"
#include "CtvmlTags.h"
#include "CxmlFormatter.h"
#include "CxmlTranscoder.h"

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotBase64 = -1;
constexpr size_t kGroupBytes = 3;
constexpr size_t kGroupCharacters = 4;
constexpr size_t kGroupsPerLine = 15;  // 60 characters

// The 6-bit value of every byte of the alphabet, kNotBase64 for all others ("=" among them).
constexpr std::array<int8_t, 256> MakeDecodingTable()
{
    std::array<int8_t, 256> table{};
    // Zero could not mark a foreign character, as it is the value of "A".
    table.fill(kNotBase64);
    for (int value = 0; value < 64; ++value)
        table[static_cast<unsigned char>(kBase64Alphabet[value])] = static_cast<int8_t>(value);
    return table;
}
constexpr std::array<int8_t, 256> kBase64Values = MakeDecodingTable();

}  // namespace

CtvmlBinaryObject::CtvmlBinaryObject() : CtvmlNamedValue(CtvmlTags::BinaryObject)
{
}

CtvmlBinaryObject::~CtvmlBinaryObject() = default;

bool CtvmlBinaryObject::IsDefault() const
{
    return !HasText() || GetSize() == 0;
}

void CtvmlBinaryObject::WriteAttributes(CxmlFormatter& formatter) const
{
    CtvmlNamedValue::WriteAttributes(formatter);
    formatter.WriteUIntAttribute(kAttributeSize, static_cast<uint32_t>(GetSize()));
}

bool CtvmlBinaryObject::HasText() const
{
    return !m_data.empty();
}

void CtvmlBinaryObject::WriteText(CxmlFormatter& formatter) const
{
    // Every line starts at the depth of the element's own start tag (the start of the line when
    // the formatter does not indent).
    const std::string lineStart = "\n" + std::string(static_cast<size_t>(formatter.GetDepth()), '\t');
    const size_t groups = m_data.size() / kGroupBytes;
    std::string text;
    // Room for the characters, the line starts and the 12 characters of the CDATA marks. For 16
    // groups that is 64 characters and 16 / 15 + 4 = 5 line starts: two for the lines of data and
    // three around the marks.
    text.reserve(groups * kGroupCharacters + (groups / kGroupsPerLine + 4) * lineStart.size() + 12);
    text += lineStart;
    text += "<![CDATA[";
    for (size_t group = 0; group < groups; ++group) {
        if (group % kGroupsPerLine == 0)
            text += lineStart;
        const uint8_t* bytes = &m_data[group * kGroupBytes];
        // Joins three bytes into 24 bits and cuts them into four values of six: 0x4D 0x61 0x6E
        // gives 19, 22, 5 and 46, written as "TWFu".
        const uint32_t bits = uint32_t{bytes[0]} << 16 | uint32_t{bytes[1]} << 8 | bytes[2];
        text += kBase64Alphabet[bits >> 18 & 0x3F];
        text += kBase64Alphabet[bits >> 12 & 0x3F];
        text += kBase64Alphabet[bits >> 6 & 0x3F];
        text += kBase64Alphabet[bits & 0x3F];
    }
    text += lineStart;
    text += "]]>";
    text += lineStart;
    formatter.WriteText(text);
}

void CtvmlBinaryObject::AddText(const std::string& chunk)
{
    // Room for what the piece can decode to, growing geometrically over many small pieces.
    const size_t needed = m_data.size() + chunk.size() / kGroupCharacters * kGroupBytes + kGroupBytes;
    // The extra group in needed covers leftovers: a piece of three characters holds no whole group
    // of four, yet yields three bytes when the decoder stands in state 1.
    if (needed > m_data.capacity())
        m_data.reserve(std::max(needed, 2 * m_data.capacity()));
    for (char character : chunk) {
        const int value = kBase64Values[static_cast<unsigned char>(character)];
        // Line breaks, tabs and "=" are passed over without touching the state, so a group may run
        // across lines and pieces.
        if (value == kNotBase64)
            continue;
        const auto bits = static_cast<uint8_t>(value);
        // The state counts the characters of the current group already taken, and the accumulator
        // holds their bits that do not yet fill a byte. For "TWFu", 19 leaves 76; 22 completes 77
        // and leaves 96; 5 completes 97 and leaves 64; 46 completes 110.
        switch (m_decoderState) {
        case 0:
            m_accumulator = static_cast<uint8_t>(bits << 2);
            m_decoderState = 1;
            break;
        case 1:
            m_data.push_back(static_cast<uint8_t>(m_accumulator | bits >> 4));
            m_accumulator = static_cast<uint8_t>(bits << 4);
            m_decoderState = 2;
            break;
        case 2:
            m_data.push_back(static_cast<uint8_t>(m_accumulator | bits >> 2));
            m_accumulator = static_cast<uint8_t>(bits << 6);
            m_decoderState = 3;
            break;
        default:
            m_data.push_back(static_cast<uint8_t>(m_accumulator | bits));
            m_decoderState = 0;
            break;
        }
    }
}

void CtvmlBinaryObject::SetData(const uint8_t* bytes, int count)
{
    if (!bytes || count <= 0) {
        m_data.clear();
        m_size = 0;
        return;
    }
    // Copied aside first: the bytes may be the element's own.
    const size_t length = static_cast<size_t>(count);
    // The outer remainder turns a fill of 3 into 0 for whole groups: 4 bytes get 2 zeros, 3 bytes
    // get none.
    const size_t fill = (kGroupBytes - length % kGroupBytes) % kGroupBytes;
    std::vector<uint8_t> data;
    data.reserve(length + fill);
    data.assign(bytes, bytes + length);
    data.resize(length + fill, 0);
    m_data.swap(data);
    m_size = count;
}

bool CtvmlBinaryObject::ReadValueAttribute(const std::string& name, const std::string& text)
{
    if (name != kAttributeSize)
        return false;
    SetSize(CxmlTranscoder::ToInt(text));
    return true;
}

int CtvmlBinaryObject::GetSize() const
{
    // The size attribute comes from the file and need not fit the data: with 6 bytes held, 10 is
    // reported as 6 and -1 as 0. Limiting the length to INT32_MAX first keeps the cast from
    // overflowing.
    return std::clamp(m_size, 0, static_cast<int32_t>(std::min<size_t>(m_data.size(), INT32_MAX)));
}

CxmlElement* CtvmlParser::ReadBinaryObject(CxmlElement& element, CxmlElement* parent)
{
    auto* value = AttachElement<CtvmlBinaryObject>(
        parent, CtvmlParentAdder{CtvmlTags::Preferences, &CtvmlPreferences::AddBinaryObject});
    // Without an attached element there is nothing to read into, and the null is passed on to the
    // caller.
    if (value)
        value->ReadAttributes(element);
    return value;
}
