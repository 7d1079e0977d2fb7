/*
 * Builds a marker from its database record and moves position and score through a stdio stream as
 * one block.
 */
#include "CtvMarker.h"

CtvMarker::CtvMarker(const CtvMarkerRecord& record)
    : CtvVect2<double>(record.x, record.y), score(record.score), residual(record.residual)
{
}

bool CtvMarker::Write(FILE* stream) const
{
    const double values[3] = {x, y, score};
    return stream && std::fwrite(values, sizeof(double), 3, stream) == 3;
}

bool CtvMarker::Read(FILE* stream)
{
    // A local buffer takes the bytes first, so a short read leaves the marker unchanged.
    double values[3];
    if (!stream || std::fread(values, sizeof(double), 3, stream) != 3)
        return false;
    x = values[0];
    y = values[1];
    score = values[2];
    return true;
}
