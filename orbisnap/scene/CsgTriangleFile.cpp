/*
 * Turns the text of a mesh file into vertex and triangle lists, all or nothing except for a record
 * cut off at the end. Read loads the whole file into memory and hands it to ReadText, which takes
 * words one at a time and picks out the "v" and "f" records. Corners are checked in two steps: the
 * lower bound as each is read, the upper bound once the number of vertices is known. Line numbers
 * are carried along so that a refusal can name the place.
 */
#include "CsgTriangleFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "win/WinFile.h"

namespace {

// Words longer than this are not numbers or keywords of the format; a file holding one is refused
// rather than read in pieces.
constexpr size_t kMaxWord = 99;

// Splits a text into words without copying it. The text is held by reference and the words are
// views into it, so it must outlive both and stay unchanged.
class Words {
public:
    explicit Words(const std::string& text) : m_text(text) {}

    // The next white-space-delimited word; false at the end of the text.
    bool Next(std::string_view& word)
    {
        // Line breaks are counted as they are skipped ahead of a word, so after a successful call
        // Line gives the line of the word just returned.
        while (m_at < m_text.size() && IsSpace(m_text[m_at])) {
            if (m_text[m_at] == '\n')
                ++m_line;
            ++m_at;
        }
        if (m_at == m_text.size())
            return false;
        const size_t start = m_at;
        while (m_at < m_text.size() && !IsSpace(m_text[m_at]))
            ++m_at;
        word = std::string_view(m_text).substr(start, m_at - start);
        return true;
    }
    int Line() const { return m_line; }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    const std::string& m_text;
    size_t m_at = 0;
    int m_line = 1;
};

bool ParseFloat(std::string_view word, float& value)
{
    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (!word.empty() && word[0] == '+')
        word.remove_prefix(1);
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    // The whole word must be used up, so "1.5x" fails; "1e50" fails as out of range for a float,
    // and "inf" and "nan" parse but are stopped by the finite test.
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// A corner field "7", "7/1/1" or "7//3" names vertex 7; leading separators are skipped.
bool ParseCorner(std::string_view word, int& number)
{
    // "//3" therefore gives 3, and a word of separators alone ends up empty and is refused. A
    // negative number parses here; the caller rejects it.
    while (!word.empty() && word[0] == '/')
        word.remove_prefix(1);
    word = word.substr(0, word.find('/'));
    if (!word.empty() && word[0] == '+')
        word.remove_prefix(1);
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, number);
    return !word.empty() && result.ec == std::errc() && result.ptr == end;
}

std::string AtLine(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

bool CsgTriangleFile::Read(const CtvString& path)
{
    triangles.clear();
    vertices.clear();
    message.clear();
    CtvString name = path;
    win::UniqueFile file(win::OpenStdioFile(name.GetMultiByte(), "r"));
    if (!file) {
        std::fputs("The file was not opened\n", stdout);
        message = "The file was not opened";
        return false;
    }
    std::string text;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        text.append(buffer, got);
    // fread returns 0 both at the end of the file and on an error, and this test tells them apart.
    if (std::ferror(file.get())) {  // a folder opens but cannot be read
        message = "the file could not be read";
        return false;
    }
    return ReadText(text);
}

bool CsgTriangleFile::ReadText(const std::string& text)
{
    triangles.clear();
    vertices.clear();
    message.clear();
    // Empties both lists so that no caller sees part of a mesh, and returns false so that a
    // refusal is a single statement.
    auto refuse = [this](std::string why) {
        triangles.clear();
        vertices.clear();
        message = std::move(why);
        return false;
    };
    std::vector<int> triangleLines;  // where each triangle stands, to name a bad index
    Words words(text);
    std::string_view word;
    while (words.Next(word)) {
        if (word.size() > kMaxWord)
            return refuse(AtLine(words.Line(), "a word longer than 99 characters"));
        // Records are found by word and not by line: other words are skipped singly, and "v 1 2"
        // with 3 on the next line is still one vertex.
        if (word != "v" && word != "f")
            continue;
        const bool vertex = word == "v";
        // Taken before the fields are read, since they may stand on later lines.
        const int line = words.Line();
        std::string_view fields[3];
        int count = 0;
        while (count < 3 && words.Next(fields[count])) {
            if (fields[count].size() > kMaxWord)
                return refuse(AtLine(words.Line(), "a word longer than 99 characters"));
            ++count;
        }
        if (count < 3) {
            message = AtLine(line, std::string("the last \"") + (vertex ? "v" : "f") +
                                       "\" record is cut off by the end of the file and was dropped");
            // Leaves the loop without refusing, so the complete records before it still go through
            // the corner check below, which may replace this message.
            break;
        }
        if (vertex) {
            float xyz[3];
            for (int i = 0; i < 3; ++i)
                if (!ParseFloat(fields[i], xyz[i]))
                    return refuse(AtLine(words.Line(), "\"" + std::string(fields[i]) + "\" is not a number"));
            // Coordinates carry float precision even though they are stored as doubles: "0.1"
            // becomes about 0.1000000015.
            vertices.emplace_back(double(xyz[0]), double(xyz[1]), double(xyz[2]));
        } else {
            Triangle corners;
            for (int i = 0; i < 3; ++i) {
                if (!ParseCorner(fields[i], corners[size_t(i)]))
                    return refuse(AtLine(words.Line(), "\"" + std::string(fields[i]) + "\" is not a vertex number"));
                if (corners[size_t(i)] < 1)
                    return refuse(AtLine(line, "vertex " + std::to_string(corners[size_t(i)]) +
                                                   " is outside the vertex list"));
                // From the file's 1-based number to a 0-based index. The test above comes first,
                // so the smallest int is never decremented, which would overflow.
                --corners[size_t(i)];
            }
            triangles.push_back(corners);
            triangleLines.push_back(line);
        }
    }
    // Corners may name vertices listed after them, so they are checked once all are read.
    const int count = int(vertices.size());
    // With 8 vertices, "f 1 2 9" holds index 8 and is refused as vertex 9; the 1 is added back so
    // the message shows the file's own number. A text without records passes with both lists
    // empty.
    for (size_t t = 0; t < triangles.size(); ++t)
        for (int corner : triangles[t])
            if (corner < 0 || corner >= count)
                return refuse(AtLine(triangleLines[t], "vertex " + std::to_string(corner + 1) +
                                                            " is outside the " + std::to_string(count) +
                                                            " vertices of the file"));
    return true;
}
