// Reading a plan image: every offset and count is checked against the image before it is
// followed, so a truncated or altered image is refused whole instead of being read past its end.
#include <cmath>
#include <cstring>

#include "fliesen/CHilfslinie.h"
#include "fliesen/PlanImage.h"
#include "win/ByteOrder.h"
#include "win/WinText.h"

namespace fliesen {

namespace {

constexpr char kPlanMagic[4] = {'V', 'Q', 'F', 'E'};
// Sets how many bytes may be asked for in total: an image of 1000 bytes has a budget of 1000 * 8 +
// 4096 = 12096.
constexpr uint64_t kReadsPerByte = 8;

bool DrawablePoints(const std::vector<PointF>& points) { return ArePlanPoints(points.data(), points.size()); }

// A bounds-checked cursor over the image. The first failure is kept; later reads give zeros.
class Cursor {
public:
    // `error` is held by reference and doubles as the state: empty means no failure yet, so it
    // must start empty and outlive the cursor.
    Cursor(const uint8_t* data, size_t size, std::string& error)
        : m_data(data), m_size(size), m_budget(uint64_t{size} * kReadsPerByte + 4096), m_error(error)
    {
    }

    bool Ok() const { return m_error.empty(); }
    // `why` must not be empty, or Ok would still answer true.
    void Fail(const std::string& why)
    {
        if (m_error.empty())
            m_error = why;
    }
    // True when `length` bytes at `offset` lie inside the image.
    bool Has(uint64_t offset, uint64_t length, const char* what)
    {
        // The sum is formed in 64 bits, so a u32 offset near its upper end plus a length cannot
        // wrap round to a small number and pass.
        if (offset + length > m_size) {
            Fail(std::string(what) + " lies outside the image");
            return false;
        }
        // Offsets may point at the same data again and again; a sound image reads each byte a
        // few times at most, so an image that asks for far more is refused instead of taking
        // minutes.
        m_consumed += length;
        // Nested checks count too: an area record costs its 92 bytes and then 48 more for the
        // twelve fields read one by one.
        if (m_consumed > m_budget) {
            Fail("the image refers to the same data over and over");
            return false;
        }
        return true;
    }
    // A read that fails its check gives 0 without touching the memory. A count read so makes its
    // loop empty, which lets callers read on and test Ok later.
    uint16_t U16(uint64_t at, const char* what) { return Has(at, 2, what) ? win::ReadLittleEndian16(m_data + at) : 0; }
    uint32_t U32(uint64_t at, const char* what) { return Has(at, 4, what) ? win::ReadLittleEndian32(m_data + at) : 0; }
    float F32(uint64_t at, const char* what) { return Has(at, 4, what) ? win::ReadLittleEndianFloat(m_data + at) : 0; }
    std::vector<PointF> Points(uint64_t at, const char* what)
    {
        // The whole list is checked before memory is reserved and before the loop, which then
        // reads without Has. Three points take 2 + 3 * 8 = 26 bytes, with the second one's x at
        // `at` + 10.
        const uint16_t count = U16(at, what);
        std::vector<PointF> points;
        if (!Has(at + 2, uint64_t{count} * 8, what))
            return points;
        points.reserve(count);
        for (uint64_t i = 0; i < count; ++i)
            points.push_back(PointF{win::ReadLittleEndianFloat(m_data + at + 2 + i * 8),
                                    win::ReadLittleEndianFloat(m_data + at + 6 + i * 8)});
        return points;
    }
    // Unchecked: the caller must know that the position lies inside the image.
    const uint8_t* At(uint64_t at) const { return m_data + at; }
    size_t Size() const { return m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    uint64_t m_budget;
    uint64_t m_consumed = 0;
    std::string& m_error;
};

// Reads the fixed record first, then follows its offsets to the tile ids, the outline and the
// pieces, and judges the record's values last. After a failure the area comes back partly filled;
// ReadPlanImage then drops the whole plan.
PlanArea ReadArea(Cursor& in, uint32_t at)
{
    PlanArea area;
    if (!in.Has(at, kPlanAreaRecordSize, "an area record"))
        return area;
    area.recordOffset = at;
    // The fields carry no name for a refusal, since the check of the whole record has already
    // shown that they lie inside the image.
    area.layerId = in.U32(at, "");
    area.flags = in.U32(at + 4, "");
    area.jointWidth = in.F32(at + 8, "");
    area.jointColour = in.U32(at + 12, "");
    area.angle = in.F32(at + 16, "");
    area.originX = in.F32(at + 20, "");
    area.originY = in.F32(at + 24, "");
    area.cellWidth = in.F32(at + 28, "");
    area.cellHeight = in.F32(at + 32, "");
    const uint32_t tileIdsAt = in.U32(at + 36, "");
    const uint32_t outlineAt = in.U32(at + 40, "");
    const uint32_t piecesAt = in.U32(at + 44, "");

    const uint16_t tileCount = in.U16(tileIdsAt, "a tile-id list");
    if (in.Has(tileIdsAt + 2, uint64_t{tileCount} * 4, "a tile-id list"))
        for (uint32_t i = 0; i < tileCount; ++i)
            area.tileIds.push_back(in.U32(tileIdsAt + 2 + uint64_t{i} * 4, ""));
    area.outline = in.Points(outlineAt, "an outline");
    const uint16_t pieceCount = in.U16(piecesAt, "a pieces block");
    // The offsets are checked as one block, then each piece by Points. The loop stops at the first
    // failure, so a bad image does not cost up to 65535 further lists.
    if (in.Has(piecesAt + 2, uint64_t{pieceCount} * 4, "a pieces block"))
        for (uint32_t i = 0; i < pieceCount && in.Ok(); ++i) {
            // A piece without points passes, as 0 % 3 is 0; one of 4 points is refused.
            area.pieces.push_back(in.Points(in.U32(piecesAt + 2 + uint64_t{i} * 4, ""), "a piece"));
            // Whoever draws or lifts a piece takes its points three by three.
            if (area.pieces.back().size() % 3 != 0)
                in.Fail("a piece is not made of whole triangles");
            else if (!DrawablePoints(area.pieces.back()))
                in.Fail("a piece has a point that is not a number or lies too far out");
        }
    // After a failure the outline may be empty merely because its read was refused, so there is
    // nothing to judge.
    if (!in.Ok())
        return area;
    // One chain, so the closing step at its end runs only for an outline that has points, as back
    // and front need. (0, 0), (4, 0), (4, 3) gets a fourth point (0, 0); a single point already
    // counts as closed.
    if (area.outline.empty())
        in.Fail("an area has an outline without points");
    else if (!DrawablePoints(area.outline))
        in.Fail("an area's outline has a point that is not a number or lies too far out");
    else if (!IsPlanValue(area.angle) || !IsPlanValue(area.originX) || !IsPlanValue(area.originY))
        in.Fail("an area's texture angle or origin is not a number or lies too far out");
    else if (!IsPlanSize(area.jointWidth) || !IsPlanSize(area.cellWidth) || !IsPlanSize(area.cellHeight))
        in.Fail("an area's joint width or cell size is negative, not a number or too large");
    // Outlines are closed; earlier writers could store one whose first point had been dropped.
    else if (!(area.outline.back() == area.outline.front()))
        area.outline.push_back(area.outline.front());
    return area;
}

PlanElement ReadElement(Cursor& in, uint32_t at)
{
    PlanElement element;
    if (!in.Has(at, kPlanElementRecordSize, "an element record"))
        return element;
    element.recordOffset = at;
    element.id = in.U32(at, "");
    element.key = in.U32(at + 4, "");
    element.box = BoxF{in.F32(at + 8, ""), in.F32(at + 12, ""), in.F32(at + 16, ""), in.F32(at + 20, "")};
    const uint32_t guideLinesAt = in.U32(at + 24, "");
    if (!IsPlanValue(element.box.minX) || !IsPlanValue(element.box.minY) || !IsPlanValue(element.box.maxX) ||
        !IsPlanValue(element.box.maxY))
        in.Fail("an element's working-area box is not a number or lies too far out");
    // The count is the record's last field, at 68, and the offsets follow at 70. With a count of 0
    // the loop does nothing, so the one slot that such an element keeps is not followed as an
    // offset.
    const uint16_t areaCount = in.U16(at + 68, "");
    if (!in.Has(at + kPlanElementRecordSize, uint64_t{areaCount} * 4, "the area offsets of an element"))
        return element;
    for (uint32_t i = 0; i < areaCount && in.Ok(); ++i)
        element.areas.push_back(ReadArea(in, in.U32(at + kPlanElementRecordSize + uint64_t{i} * 4, "")));

    const uint16_t lineCount = in.U16(guideLinesAt, "a guide-line block");
    if (!in.Has(guideLinesAt + 2, uint64_t{lineCount} * kPlanGuideLineSize, "a guide-line block"))
        return element;
    for (uint32_t i = 0; i < lineCount; ++i) {
        // The second line of a block starts 26 bytes after the block's offset: 2 for the count and
        // 24 for the first line.
        const uint64_t line = guideLinesAt + 2 + uint64_t{i} * kPlanGuideLineSize;
        PlanGuideLine g;
        g.x1 = in.F32(line, "");
        g.y1 = in.F32(line + 4, "");
        g.x2 = in.F32(line + 8, "");
        g.y2 = in.F32(line + 12, "");
        g.colour = in.U32(line + 16, "");
        g.style = in.U16(line + 20, "");
        const uint16_t kind = in.U16(line + 22, "");
        // Splits the stored number: 0x8001 becomes kind 1 with unbounded set, 0x0001 the same kind
        // without it.
        g.kind = kind & ~kPlanUnboundedLine;
        g.unbounded = (kind & kPlanUnboundedLine) != 0;
        if (!IsPlanValue(g.x1) || !IsPlanValue(g.y1) || !IsPlanValue(g.x2) || !IsPlanValue(g.y2))
            in.Fail("a guide line has a point that is not a number or lies too far out");
        else if (g.style > kLargestLineStyle)
            in.Fail("a guide line has an unknown pen style");
        element.guideLines.push_back(g);
    }
    return element;
}

// Walks from entry to entry, as the table has no count. An entry at 200 with a text of 10 bytes
// has its text at 204 and the next id at 200 + 4 + 10 + 1 = 215.
void ReadStrings(Cursor& in, uint32_t at, PlanStrings& strings)
{
    uint64_t position = at;
    for (;;) {
        const uint32_t id = in.U32(position, "the string table");
        // A refused read gives id 0 as well; Ok tells the caller whether the table ended or
        // failed.
        if (!in.Ok() || id == 0)
            return;
        position += 4;
        // An id may fill the image's last four bytes; then no byte is left to search and the text
        // counts as unterminated.
        const void* end = position < in.Size() ? std::memchr(in.At(position), 0, in.Size() - position) : nullptr;
        if (!end) {
            in.Fail("a text of the string table runs past the image");
            return;
        }
        const size_t length = static_cast<const uint8_t*>(end) - in.At(position);
        // The map's last key is the id read before this one. An equal id is refused too, so
        // emplace does not meet an id it already holds.
        if (!strings.empty() && id <= strings.rbegin()->first) {
            in.Fail("the string table is not in ascending id order");
            return;
        }
        strings.emplace(id, std::string(reinterpret_cast<const char*>(in.At(position)), length));
        position += length + 1;
    }
}

}  // namespace

// Builds the plan in a local and moves it out as the last step, which is why a refusal leaves the
// caller's plan as it was. The readers share one error string through the cursor, so testing it
// once at the end covers the whole plan.
bool ReadPlanImage(const uint8_t* data, size_t size, PlanContent& content, std::string* why)
{
    std::string error;
    Cursor in(data, size, error);
    PlanContent read;
    // The order matters: null and size are tested first, so that memcmp and the header reads have
    // their 114 bytes.
    if (!data || size < kPlanHeaderSize)
        in.Fail("the image is shorter than its header");
    else if (std::memcmp(data, kPlanMagic, sizeof kPlanMagic) != 0)
        in.Fail("the image does not start with VQFE");
    else if (in.U32(4, "") != size)
        in.Fail("the header's total size differs from the image's size");
    else if (in.U16(8, "") != kPlanVersion)
        in.Fail("the image has an unknown version");
    if (in.Ok()) {
        const uint32_t tableAt = in.U32(10, "");
        const uint16_t count = in.U16(tableAt, "the element table");
        if (in.Has(tableAt + 2, uint64_t{count} * 4, "the element table"))
            for (uint32_t i = 0; i < count && in.Ok(); ++i)
                read.elements.push_back(ReadElement(in, in.U32(tableAt + 2 + uint64_t{i} * 4, "")));
        // Also called when an element has failed: it then reads one id at most, and the first
        // reason stands.
        ReadStrings(in, in.U32(14, ""), read.strings);
    }
    if (!in.Ok()) {
        if (why)
            *why = error;
        return false;
    }
    content = std::move(read);
    return true;
}

// Key 0x10005 finds an element with key 5, as both have the low bits 0x0005; of several matches
// the first in plan order wins. The pointer leads into `content` and must not be used once its
// element list changes.
const PlanElement* FindPlanElement(const PlanContent& content, uint32_t id, uint32_t key)
{
    for (const PlanElement& element : content.elements)
        if (element.id == id && (element.key & 0xFFFF) == (key & 0xFFFF))
            return &element;
    return nullptr;
}

// Here key 0x10005 does not find an element with key 5.
const PlanElement* FindPlanElementExactly(const PlanContent& content, uint32_t id, uint32_t key)
{
    for (const PlanElement& element : content.elements)
        if (element.id == id && element.key == key)
            return &element;
    return nullptr;
}

bool FindPlanArticleText(const PlanContent& content, uint32_t tileId, PlanArticleText& text)
{
    const auto found = content.strings.find(tileId);
    if (found == content.strings.end())
        return false;
    const std::string& stored = found->second;
    const size_t tab = stored.find('\t');
    // Without a tab, `tab` is npos and substr takes the whole text as the description. Only the
    // first tab splits; a further one stays in the file name.
    text.description = win::Windows1252ToUtf8(stored.substr(0, tab));
    text.texturFile = tab == std::string::npos ? std::string() : win::Windows1252ToUtf8(stored.substr(tab + 1));
    return true;
}

// `content` must have been read from this very image, because the slots are found through the
// record offsets that ReadArea kept. For an area record at 500 the bytes 548 to 551 become 0.
void ClearPlanHostObjectSlots(std::vector<uint8_t>& image, const PlanContent& content)
{
    for (const PlanElement& element : content.elements)
        for (const PlanArea& area : element.areas)
            if (area.recordOffset + kPlanAreaRecordSize <= image.size())
                win::WriteLittleEndian32(image.data() + area.recordOffset + kPlanHostObjectsAt, 0);
}

}  // namespace fliesen
