// A reader of ASCII DXF files that keeps only the polylines of the ENTITIES section.
//
// A file is a sequence of line pairs: a group code (an integer, blanks around it allowed) and its
// value. Entities read: LWPOLYLINE, POLYLINE with its VERTEX entities up to SEQEND (polyface and
// polygon meshes skipped, 3D polylines by their x and y) and LINE. Bulges count as straight
// segments. Blocks are not expanded; every other entity is skipped.
//
// Everything read is checked: every group code, every number that is used, the nesting of
// sections and polylines, and the file's size, line lengths and number of points against fixed
// limits. A file that breaks any of these, or ends before its EOF, is refused whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "DxfDrawing.h"

class DxfReader {
public:
    static constexpr uint64_t kMaxFileBytes = uint64_t(1) << 30;
    static constexpr size_t kMaxPoints = 10'000'000;  // points handed out, repeated first points included
    static constexpr size_t kMaxLineBytes = 4096;     // a DXF text value holds at most 2049 bytes

    // Reads the whole stream into `drawing` (emptied first). False, with the reason in Error()
    // and `drawing` empty, for anything but a well-formed file.
    bool Read(std::FILE* file, DxfDrawing& drawing);
    const std::string& Error() const { return m_error; }

private:
    std::string m_error;
};
