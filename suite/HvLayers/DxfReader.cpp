/*
 * Reads the polylines and lines of a text DXF file into a DxfDrawing. LineReader cuts the stream
 * into lines, Parser::Next joins two lines into a pair of group code and value, and the Read
 * functions for each entity gather vertices that EndPolyline appends to the drawing. Because an
 * entity ends only where the next one starts, NextInEntity reads one pair too far and parks it for
 * the following Next. A fault anywhere is thrown by Refuse and caught in DxfReader::Read, which
 * then empties the drawing, so a caller gets the whole content or none.
 */
#include "DxfReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Why a file is refused; thrown inside the reader and turned into Error() at its edge.
struct DxfFault {
    std::string reason;
};

// Does not return, so callers may go on as if the condition they tested cannot hold.
[[noreturn]] void Refuse(std::string reason) { throw DxfFault{std::move(reason)}; }

constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr int kLargestGroupCode = 1071;

constexpr int kCommentCode = 999;
// The flags are bits that can be combined: 65 is a closed polyface mesh.
constexpr int kClosedFlag = 1;          // group 70 of LWPOLYLINE and POLYLINE
constexpr int kPolygonMeshFlag = 16;    // group 70 of POLYLINE
constexpr int kPolyfaceMeshFlag = 64;

// Returns a view into the same memory, so it lives no longer than the text passed in. A text of
// blanks alone becomes empty.
std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The lines of a stream without their LF or CR LF, read in blocks; the last line may lack its LF.
class LineReader {
public:
    // The file is borrowed: reading starts at its current position, and it is not closed here.
    explicit LineReader(std::FILE* file) : m_file(file), m_buffer(kBlockBytes) {}

    // False at the end of the data.
    bool Next(std::string_view& line)
    {
        // Searches the unread bytes for an LF and fetches more when there is none. The line handed
        // out points into m_buffer and is valid only until the next call, since Fill moves the
        // bytes.
        for (;;) {
            const char* begin = m_buffer.data() + m_begin;
            const char* end = m_buffer.data() + m_end;
            const char* lf = std::find(begin, end, '\n');
            // Tested before the LF is known to exist, so an endless line is refused early and the
            // unread rest stays small enough for Fill.
            if (size_t(lf - begin) > DxfReader::kMaxLineBytes + 1)  // + 1: its CR
                Refuse("a line longer than " + std::to_string(DxfReader::kMaxLineBytes) + " bytes");
            if (lf != end) {
                line = std::string_view(begin, size_t(lf - begin));
                m_begin += line.size() + 1;
                break;
            }
            // Bytes left without an LF form the last line. A file that ends in an LF leaves none,
            // so no empty line is added.
            if (m_atEnd) {
                if (m_begin == m_end)
                    return false;
                line = std::string_view(begin, size_t(end - begin));
                m_begin = m_end;
                break;
            }
            Fill();
        }
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The count is 0 only for the first line, the one place where the mark may stand. After
        // the increment LineNumber() counts from 1.
        if (m_lineNumber++ == 0 && line.starts_with(kUtf8Mark))
            line.remove_prefix(kUtf8Mark.size());
        return true;
    }
    uint64_t LineNumber() const { return m_lineNumber; }

private:
    static constexpr size_t kBlockBytes = 1 << 16;
    // Fill runs only when the unread rest is at most one line and its CR, so this leaves room to
    // read. With a full buffer fread would return 0, which would be taken for the end of the file.
    static_assert(kBlockBytes > 2 * DxfReader::kMaxLineBytes);

    void Fill()
    {
        // Moves the unread rest to the front, so that a line cut by the end of a block becomes
        // contiguous.
        std::copy(m_buffer.begin() + long(m_begin), m_buffer.begin() + long(m_end), m_buffer.begin());
        m_end -= m_begin;
        m_begin = 0;
        const size_t read = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_file);
        if (read == 0) {
            if (std::ferror(m_file))
                Refuse("the file cannot be read");
            m_atEnd = true;
        }
        m_end += read;
        m_total += read;
        // Counts the bytes really read, which also covers streams whose size fstat does not tell,
        // such as pipes.
        if (m_total > DxfReader::kMaxFileBytes)
            Refuse("the file is larger than 1 GB");
    }

    std::FILE* m_file;
    std::vector<char> m_buffer;
    size_t m_begin = 0, m_end = 0;
    uint64_t m_total = 0;
    uint64_t m_lineNumber = 0;
    bool m_atEnd = false;
};

// The whole text as a number of the value's type, a '+' before it allowed; false when it is not one.
template <class Number>
bool WholeNumber(std::string_view text, Number& value)
{
    // std::from_chars takes a minus but no plus, so the plus is removed here. A sign after it, as
    // in "+-5", is refused.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-'))
            return false;
    }
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    // The conversion must use up the text: "12.5" read as an integer stops at the point and fails.
    // A value too large for the type fails through error.
    return !text.empty() && error == std::errc() && end == last;
}

struct Pair {
    int code = 0;
    std::string_view value;  // valid until the next pair is read
};

struct Point {
    float x = 0, y = 0;
};

class Parser {
public:
    Parser(std::FILE* file, DxfDrawing& drawing) : m_lines(file), m_drawing(drawing) {}

    void ReadFile()
    {
        for (;;) {
            Pair pair;
            if (!Next(pair))
                Refuse("the file ends before its EOF");
            // Between sections only a new SECTION or the EOF may stand, because ReadEntities and
            // SkipSection each consume their own ENDSEC.
            if (pair.code != 0 || (pair.value != "SECTION" && pair.value != "EOF"))
                Refuse(At("a SECTION or the EOF expected"));
            if (pair.value == "EOF")
                return;
            if (!Next(pair) || pair.code != 2)
                Refuse(At("a section without its name"));
            // Sections with another name are skipped, so polylines inside BLOCKS do not reach the
            // drawing. A second ENTITIES section would add to the first.
            if (pair.value == "ENTITIES")
                ReadEntities();
            else
                SkipSection();
        }
    }

private:
    // The next pair, comments left out; false at the end of the data.
    bool Next(Pair& pair)
    {
        // The pair parked by NextInEntity comes first; reading on would lose the start of an
        // entity.
        if (m_pending) {
            pair = {m_pending->code, m_pendingValue};
            m_pending.reset();
            return true;
        }
        for (;;) {
            std::string_view line;
            if (!m_lines.Next(line))
                return false;
            if (m_lines.LineNumber() == 1 && line.starts_with(kBinarySentinel))
                Refuse("a binary DXF file, which is not read");
            // Turned into a number before the second line is read, because that read may overwrite
            // the text of the code.
            pair.code = GroupCode(Trim(line));
            if (!m_lines.Next(line))
                Refuse("the file ends after a group code");
            pair.value = Trim(line);
            if (pair.code != kCommentCode)
                return true;
        }
    }
    // The next pair; one that starts the next entity (code 0) is kept for the caller's next read.
    bool NextInEntity(Pair& pair)
    {
        if (!Next(pair))
            Refuse("the file ends inside an entity");
        if (pair.code != 0)
            return true;
        // The text is copied because pair.value is only a view; m_pendingValue keeps it until the
        // next Next hands it out.
        m_pendingValue.assign(pair.value);
        m_pending = Pair{0, {}};
        return false;
    }
    Pair NextEntity()
    {
        Pair pair;
        if (!Next(pair))
            Refuse("the file ends inside the ENTITIES section");
        if (pair.code != 0)
            Refuse(At("an entity expected"));
        // The type outlives the entity's own pairs, which reuse the line buffer.
        m_entityType.assign(pair.value);
        pair.value = m_entityType;
        return pair;
    }

    int GroupCode(std::string_view text) const
    {
        int code = -1;
        // WholeNumber would let a plus pass, so it is excluded here. At most 40 characters of a
        // bad code are quoted, to keep the message short.
        if (text.starts_with('+') || !WholeNumber(text, code) || code < 0 || code > kLargestGroupCode)
            Refuse(At("not a group code: \"" + std::string(text.substr(0, 40)) + "\""));
        return code;
    }
    int32_t Integer(const Pair& pair) const
    {
        int32_t value = 0;
        // Fails for numbers outside 32 bits too: 2147483648 is refused and not wrapped.
        if (!WholeNumber(pair.value, value))
            Refuse(At("group " + std::to_string(pair.code) + " holds no 32-bit integer"));
        return value;
    }
    // A coordinate that a float holds.
    float Coordinate(const Pair& pair) const
    {
        double value = 0;
        // from_chars also accepts "inf" and "nan", hence the test for finite values. The range is
        // checked before the conversion, because a double such as 1e39 does not fit a float.
        if (!WholeNumber(pair.value, value) || !std::isfinite(value) || std::fabs(value) > double(FLT_MAX))
            Refuse(At("group " + std::to_string(pair.code) + " holds no finite coordinate"));
        return float(value);
    }
    // Names the last line read, which for a pair is the line of its value.
    std::string At(const std::string& what) const { return "line " + std::to_string(m_lines.LineNumber()) + ": " + what; }

    void SkipSection()
    {
        Pair pair;
        while (Next(pair)) {
            // Only code 0 can end a section; the same word as the value of another group is plain
            // data.
            if (pair.code != 0)
                continue;
            if (pair.value == "ENDSEC")
                return;
            if (pair.value == "SECTION" || pair.value == "EOF")
                break;
        }
        Refuse(At("a section without its ENDSEC"));
    }

    void ReadEntities()
    {
        for (;;) {
            // The type is a view of m_entityType, which ReadPolyline overwrites with the types of
            // its vertices. It must not be used after the branch below.
            const Pair entity = NextEntity();
            if (entity.value == "ENDSEC")
                return;
            if (entity.value == "SECTION" || entity.value == "EOF")
                Refuse(At("the ENTITIES section without its ENDSEC"));
            if (entity.value == "LWPOLYLINE")
                ReadLwPolyline();
            else if (entity.value == "POLYLINE")
                ReadPolyline();
            else if (entity.value == "LINE")
                ReadLine();
            else
                SkipEntity();
        }
    }

    void SkipEntity()
    {
        Pair pair;
        // The loop needs no body: it stops with the next entity's start parked for NextEntity.
        while (NextInEntity(pair)) {
        }
    }

    void ReadLwPolyline()
    {
        // The count in group 90 is compared only if the file gives one, so it stays empty until
        // then.
        std::optional<int32_t> declared;
        int32_t flags = 0;
        float x = 0;
        bool xWaits = false;  // a vertex's x read, its y not yet
        Pair pair;
        while (NextInEntity(pair)) {
            switch (pair.code) {
            case 90:
                declared = Integer(pair);
                if (*declared < 0 || size_t(*declared) > DxfReader::kMaxPoints)
                    Refuse(At("a polyline of " + std::to_string(*declared) + " vertices"));
                break;
            case 70: flags = Integer(pair); break;
            case 10:
                // Groups 10 and 20 must alternate. A second x, or a y without an x, would
                // otherwise pair coordinates of different vertices.
                if (xWaits)
                    Refuse(At("a vertex without its y"));
                x = Coordinate(pair);
                xWaits = true;
                break;
            case 20:
                if (!xWaits)
                    Refuse(At("a y without its vertex"));
                AddVertex({x, Coordinate(pair)});
                xWaits = false;
                break;
            // Widths, bulges and other groups are passed over, so an arc segment becomes a
            // straight one.
            default: break;
            }
        }
        if (xWaits)
            Refuse(At("a vertex without its y"));
        // Compared before EndPolyline adds the closing point: a closed polyline that declares 4
        // has 4 vertices here and 5 points in the drawing.
        if (declared && size_t(*declared) != m_vertices.size())
            Refuse(At("a polyline that declares " + std::to_string(*declared) + " vertices and has " +
                      std::to_string(m_vertices.size())));
        EndPolyline(flags & kClosedFlag);
    }

    void ReadPolyline()
    {
        int32_t flags = 0;
        Pair pair;
        // Only the flags count in the header. Its groups 10 and 20 are not a vertex and are
        // ignored.
        while (NextInEntity(pair))
            if (pair.code == 70)
                flags = Integer(pair);
        // The vertices of a mesh are no outline. They are still read up to SEQEND, so that the
        // entities after it are found, but not added.
        const bool mesh = flags & (kPolygonMeshFlag | kPolyfaceMeshFlag);
        for (;;) {
            const Pair entity = NextEntity();
            if (entity.value == "SEQEND") {
                // SEQEND can carry groups of its own, such as a layer. They must be consumed, as
                // NextEntity accepts nothing but code 0.
                SkipEntity();
                break;
            }
            if (entity.value != "VERTEX")
                Refuse(At("a POLYLINE without its SEQEND"));
            // A coordinate the file leaves out stays 0, unlike in ReadLwPolyline, where a missing
            // y is refused.
            Point vertex;
            while (NextInEntity(pair)) {
                if (pair.code == 10)
                    vertex.x = Coordinate(pair);
                else if (pair.code == 20)
                    vertex.y = Coordinate(pair);
            }
            if (!mesh)
                AddVertex(vertex);
        }
        EndPolyline(!mesh && (flags & kClosedFlag));
    }

    void ReadLine()
    {
        Point start, end;
        Pair pair;
        while (NextInEntity(pair)) {
            switch (pair.code) {
            case 10: start.x = Coordinate(pair); break;
            case 20: start.y = Coordinate(pair); break;
            case 11: end.x = Coordinate(pair); break;
            case 21: end.y = Coordinate(pair); break;
            default: break;
            }
        }
        // A LINE is handed out as an open polyline of two points.
        AddVertex(start);
        AddVertex(end);
        EndPolyline(false);
    }

    void AddVertex(Point vertex)
    {
        // The closing point of a closed polyline is checked in EndPolyline.
        if (m_drawing.points.size() / 2 + m_vertices.size() >= DxfReader::kMaxPoints)
            Refuse(At("more than " + std::to_string(DxfReader::kMaxPoints) + " points"));
        m_vertices.push_back(vertex);
    }

    // Hands out the polyline of m_vertices: dropped below two points, closed by its first point.
    void EndPolyline(bool closed)
    {
        if (m_vertices.size() >= 2) {
            if (closed) {
                // The closing point did not pass through AddVertex, so the limit is tested again
                // for it.
                if (m_drawing.points.size() / 2 + m_vertices.size() >= DxfReader::kMaxPoints)
                    Refuse(At("more than " + std::to_string(DxfReader::kMaxPoints) + " points"));
                m_vertices.push_back(m_vertices.front());
            }
            std::vector<float>& points = m_drawing.points;
            // Positions count floats, not points. A closed triangle at the start has 4 points in 8
            // floats and gets 0 and 6; a line after it gets 8 and 10.
            const auto first = int32_t(points.size());
            for (const Point& p : m_vertices) {
                // The first point sets the extent. Starting from the default 0 would stretch a
                // drawing that lies between 100 and 200 back to the origin.
                if (points.empty()) {
                    m_drawing.minX = m_drawing.maxX = p.x;
                    m_drawing.minY = m_drawing.maxY = p.y;
                }
                m_drawing.minX = std::min(m_drawing.minX, p.x);
                m_drawing.maxX = std::max(m_drawing.maxX, p.x);
                m_drawing.minY = std::min(m_drawing.minY, p.y);
                m_drawing.maxY = std::max(m_drawing.maxY, p.y);
                points.push_back(p.x);
                points.push_back(p.y);
            }
            m_drawing.indices.push_back(first);
            m_drawing.indices.push_back(int32_t(points.size()) - 2);
        }
        // Also needed for a polyline that was dropped, or its single vertex would open the next
        // one.
        m_vertices.clear();
    }

    LineReader m_lines;
    DxfDrawing& m_drawing;
    // At most one pair is parked; its text lies in m_pendingValue.
    std::optional<Pair> m_pending;
    std::string m_pendingValue;
    std::string m_entityType;
    std::vector<Point> m_vertices;  // of the polyline being read
};

}  // namespace

bool DxfReader::Read(std::FILE* file, DxfDrawing& drawing)
{
    drawing = DxfDrawing{};
    m_error.clear();
    struct stat status {};
    // Refuses an oversized file before reading it. If fstat fails, the count in LineReader::Fill
    // still applies.
    if (fstat(fileno(file), &status) == 0 && uint64_t(status.st_size) > kMaxFileBytes) {
        m_error = "the file is larger than 1 GB";
        return false;
    }
    try {
        Parser(file, drawing).ReadFile();
        return true;
    } catch (const DxfFault& fault) {
        m_error = fault.reason;
    }
    // The parser fills the drawing as it goes, so the polylines read before the fault are thrown
    // away.
    drawing = DxfDrawing{};
    return false;
}
