// A mesh as a plain list of vertices and triangles, read from the text files of "v" and "f" lines
// that modelling programs export. The mesh node builds its faces from the two lists.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/CtvString.h"
#include "numeric/CtvVect3.h"

class CsgTriangleFile {
public:
    using Triangle = std::array<int, 3>;  // 0-based indices into vertices

    std::vector<Triangle> triangles;
    std::vector<CtvVect3<double>> vertices;
    // Why the last Read failed, or what it dropped when it succeeded; empty when all went well.
    std::string message;

    // Replaces both lists by the file's content. A file that cannot be opened or read, an overlong
    // word, a number that does not parse or a corner outside the vertex list refuses the whole
    // file: false, both lists empty, the reason in message (the unopened file also says so on the
    // standard output). A record cut off by the end of the file is dropped and named in message.
    bool Read(const CtvString& path);
    // The same over text already in memory (the file's bytes).
    bool ReadText(const std::string& text);
};
