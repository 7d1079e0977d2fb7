// Writing a plan image into one growing buffer. Every offset is taken from the buffer's start and
// written into the buffer after the block it names exists, so growth never leaves a stale address.
#include <algorithm>
#include <string>

#include "fliesen/PlanImage.h"
#include "win/ByteOrder.h"
#include "win/WinText.h"

namespace fliesen {

namespace {

// The At methods overwrite bytes that already exist and check no bounds, so a block must be grown
// before its fields are set.
class ImageBuffer {
public:
    ImageBuffer() { m_bytes.reserve(kPlanReserve); }

    uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }
    // Appends `length` zero bytes; answers their offset.
    uint32_t Grow(size_t length)
    {
        const uint32_t at = Size();
        m_bytes.resize(m_bytes.size() + length, 0);
        return at;
    }
    void U16At(uint32_t at, uint16_t value) { win::WriteLittleEndian16(m_bytes.data() + at, value); }
    void U32At(uint32_t at, uint32_t value) { win::WriteLittleEndian32(m_bytes.data() + at, value); }
    void F32At(uint32_t at, float value) { win::WriteLittleEndianFloat(m_bytes.data() + at, value); }
    uint32_t U16(uint16_t value)
    {
        const uint32_t at = Grow(2);
        U16At(at, value);
        return at;
    }
    uint32_t U32(uint32_t value)
    {
        const uint32_t at = Grow(4);
        U32At(at, value);
        return at;
    }
    // A u16 count and the points (the count checked beforehand).
    uint32_t Points(const std::vector<PointF>& points)
    {
        // The loop runs to the cut count, not to points.size(), so the count written and the
        // points behind it agree. Three points take 2 + 3 * 8 = 26 bytes, with the last y at first
        // + 20.
        const uint16_t count = static_cast<uint16_t>(points.size());
        const uint32_t at = U16(count);
        const uint32_t first = Grow(size_t{count} * 8);
        for (uint32_t i = 0; i < count; ++i) {
            F32At(first + i * 8, points[i].x);
            F32At(first + i * 8 + 4, points[i].y);
        }
        return at;
    }
    void Bytes(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }
    // Hands the storage over without a copy; Size must be asked before, as the moved-from vector
    // no longer has the image's length.
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

// Writes the lists first and the fixed record last, when the three offsets it stores are known.
// The answer is the record's offset, not the start of the area's bytes.
uint32_t WriteArea(ImageBuffer& out, const PlanArea& area)
{
    const uint32_t outlineAt = out.Points(area.outline);
    const uint32_t tileIdsAt = out.U16(static_cast<uint16_t>(area.tileIds.size()));
    for (uint32_t id : area.tileIds)
        out.U32(id);
    const uint16_t pieceCount = static_cast<uint16_t>(area.pieces.size());
    const uint32_t piecesAt = out.U16(pieceCount);
    // All slots are set aside before the first piece, since Points grows the buffer and would
    // otherwise land between them. With two pieces of three points and piecesAt = P, the slots
    // take P + 2 to P + 9 and the pieces start at P + 10 and P + 36.
    const uint32_t pieceSlots = out.Grow(size_t{pieceCount} * 4);
    for (uint32_t i = 0; i < pieceCount; ++i)
        out.U32At(pieceSlots + i * 4, out.Points(area.pieces[i]));

    const uint32_t at = out.Grow(kPlanAreaRecordSize);
    out.U32At(at, area.layerId);
    out.U32At(at + 4, area.flags);
    out.F32At(at + 8, area.jointWidth);
    out.U32At(at + 12, area.jointColour);
    out.F32At(at + 16, area.angle);
    out.F32At(at + 20, area.originX);
    out.F32At(at + 24, area.originY);
    out.F32At(at + 28, area.cellWidth);
    out.F32At(at + 32, area.cellHeight);
    out.U32At(at + 36, tileIdsAt);
    out.U32At(at + 40, outlineAt);
    out.U32At(at + 44, piecesAt);
    // Offset 48, the host-object slot, stays 0: host objects never leave the engine's memory.
    return at;
}

// Puts the fixed record first, unlike WriteArea: its area slots lie directly behind it, the areas
// and guide lines follow, and the offset of the lines is filled in at the end.
uint32_t WriteElement(ImageBuffer& out, const PlanElement& element)
{
    const uint16_t areaCount = static_cast<uint16_t>(element.areas.size());
    // An element without areas still gets one slot, left at 0; three areas get 12 bytes of slots.
    const uint32_t at = out.Grow(kPlanElementRecordSize + size_t{std::max<uint16_t>(areaCount, 1)} * 4);
    out.U32At(at, element.id);
    out.U32At(at + 4, element.key);
    out.F32At(at + 8, element.box.minX);
    out.F32At(at + 12, element.box.minY);
    out.F32At(at + 16, element.box.maxX);
    out.F32At(at + 20, element.box.maxY);
    out.U16At(at + 68, areaCount);
    for (uint32_t i = 0; i < areaCount; ++i)
        out.U32At(at + kPlanElementRecordSize + i * 4, WriteArea(out, element.areas[i]));

    const uint16_t lineCount = static_cast<uint16_t>(element.guideLines.size());
    const uint32_t linesAt = out.U16(lineCount);
    for (uint32_t i = 0; i < lineCount; ++i) {
        const PlanGuideLine& g = element.guideLines[i];
        const uint32_t line = out.Grow(kPlanGuideLineSize);
        out.F32At(line, g.x1);
        out.F32At(line + 4, g.y1);
        out.F32At(line + 8, g.x2);
        out.F32At(line + 12, g.y2);
        out.U32At(line + 16, g.colour);
        out.U16At(line + 20, g.style);
        // The flag bit shares this field with the kind. It is cleared first, so a bit left in
        // g.kind while g.unbounded is false is not written.
        out.U16At(line + 22, static_cast<uint16_t>((g.kind & ~kPlanUnboundedLine) | (g.unbounded ? kPlanUnboundedLine : 0)));
    }
    out.U32At(at + 24, linesAt);
    return at;
}

// The first list of `content` longer than the image's 16-bit count can say, as a reason; empty
// when every list fits. Cutting such a list would write a plan that opens without the rest.
std::string ListBeyondImage(const PlanContent& content)
{
    std::string why;
    // kPlanLargestCount itself still fits. The callers return at the first false, so `why` keeps
    // the first list found too long.
    auto fits = [&why](size_t size, const char* what) {
        if (size <= kPlanLargestCount)
            return true;
        why = std::string(what) + " than an image holds (" + std::to_string(size) + ", at most " +
              std::to_string(kPlanLargestCount) + ")";
        return false;
    };
    if (!fits(content.elements.size(), "the plan has more elements"))
        return why;
    for (const PlanElement& element : content.elements) {
        if (!fits(element.areas.size(), "an element has more areas") ||
            !fits(element.guideLines.size(), "an element has more guide lines"))
            return why;
        for (const PlanArea& area : element.areas) {
            if (!fits(area.outline.size(), "an area's outline has more points") ||
                !fits(area.tileIds.size(), "an area has more tile ids") ||
                !fits(area.pieces.size(), "an area has more pieces"))
                return why;
            for (const std::vector<PointF>& piece : area.pieces)
                if (!fits(piece.size(), "a piece has more points"))
                    return why;
        }
    }
    return why;
}

}  // namespace

// An empty result means a refusal, since a written image has at least its header. `why` may be
// null and is left alone on success.
std::vector<uint8_t> WritePlanImage(const PlanContent& content, std::string* why)
{
    if (std::string beyond = ListBeyondImage(content); !beyond.empty()) {
        if (why)
            *why = std::move(beyond);
        return {};
    }
    ImageBuffer out;
    out.Grow(kPlanHeaderSize);  // its fields are written once the blocks they name exist
    const uint16_t count = static_cast<uint16_t>(content.elements.size());
    const uint32_t tableAt = out.U16(count);
    const uint32_t slots = out.Grow(size_t{count} * 4);
    for (uint32_t i = 0; i < count; ++i)
        out.U32At(slots + i * 4, WriteElement(out, content.elements[i]));

    const uint32_t stringsAt = out.Size();
    for (const auto& [id, text] : content.strings) {
        if (id == 0)
            continue;  // 0 ends the table
        out.U32(id);
        // An entry is the id, the text and a zero byte: a text of two characters takes 4 + 2 + 1 =
        // 7 bytes. A zero inside the text would end the entry early and make the rest look like
        // the next id, so the text is cut there.
        out.Bytes(text.substr(0, text.find('\0')));
        out.Grow(1);
    }
    out.U32(0);

    const uint32_t total = out.Size();
    std::vector<uint8_t> image = out.Take();
    std::copy_n("VQFE", 4, image.begin());
    // The size counts the header too; ReadPlanFile compares it with the length of the file.
    win::WriteLittleEndian32(image.data() + 4, total);
    win::WriteLittleEndian16(image.data() + 8, kPlanVersion);
    win::WriteLittleEndian32(image.data() + 10, tableAt);
    win::WriteLittleEndian32(image.data() + 14, stringsAt);
    return image;
}

PlanContent MergePlans(PlanContent old, const PlanContent& added, uint32_t id, uint32_t key)
{
    // Both id and key must match: with (1, 5), (2, 5) and (1, 6) in `old`, id 1 and key 5 remove
    // just the first. The added elements then go behind the rest.
    std::erase_if(old.elements, [&](const PlanElement& e) { return e.id == id && e.key == key; });
    old.elements.insert(old.elements.end(), added.elements.begin(), added.elements.end());
    // Texts are not tied to elements, so those of the erased elements stay.
    for (const auto& [tileId, text] : added.strings)
        old.strings.emplace(tileId, text);  // an id already there keeps the old text
    return old;
}

std::string MakePlanArticleText(const std::string& description, const std::string& texturFile)
{
    // Whichever slash comes last counts, so tex/blau.bmp gives blau.bmp; a path ending in a slash
    // gives an empty name.
    const size_t slash = texturFile.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? texturFile : texturFile.substr(slash + 1);
    return win::Utf8ToWindows1252(description + '\t' + name);
}

}  // namespace fliesen
