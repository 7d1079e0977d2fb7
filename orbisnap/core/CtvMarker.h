// A control point: the image position at which one shot sees one point of the scene. Its number
// and its shot are keys of the marker database, not fields of the marker.
#pragma once

#include <cstdio>

#include "CtvElement.h"
#include "CtvMultiDimArray.h"
#include "CtvVect2.h"

// The marker's data as the marker database keeps it: plain bytes that its arrays can move.
struct CtvMarkerRecord {
    double x;
    double y;
    double score;
    double residual;
};

// x and y are pixels of the shot's image.
class CtvMarker : public CtvVect2<double>, public CtvElement {
public:
    CtvMarker() = default;
    explicit CtvMarker(const CtvMarkerRecord& record);
    CtvMarker(const CtvMarker&) = default;
    CtvMarker& operator=(const CtvMarker&) = default;

    CtvMarkerRecord ToRecord() const { return {x, y, score, residual}; }

    // x, y and score as three doubles in the machine's byte order; true only when all three were
    // written (read). The residual is not part of this form.
    bool Write(FILE* stream) const;
    bool Read(FILE* stream);

    double score = 0;  // quality of the marker; "cs" in the project file
    double residual = 0;  // residual after adjustment; "re" in the project file
};

template <>
struct CtvMultiDimItemTraits<CtvMarker> {
    using Record = CtvMarkerRecord;
    static Record ToRecord(const CtvMarker& marker) { return marker.ToRecord(); }
    static CtvMarker FromRecord(const Record& record) { return CtvMarker(record); }
};
