// The mask made of polygons: for every frame of a shot, the two-dimensional contours that mask it.
#pragma once

#include <map>

#include "CtvMask.h"

class CtvContour;

// The contours belong to the project database; the mask only points to them, and the code that
// removes a contour from the database removes it here too (RemoveContour with its id and frame).
// A frame's map, once made, stays.
class CtvMaskContour : public CtvMask {
public:
    using FrameContours = std::map<int, CtvContour*>;  // contour element id -> contour
    using ContourData = std::map<int, FrameContours>;  // frame -> its contours

    // The images BuildMask makes have this size; bitsPerSample is 8 or 16.
    CtvMaskContour(int width, int height, int bitsPerSample);
    ~CtvMaskContour() override = default;

    ContourData& GetContourData() { return contours; }
    // The frame's contours, inserted empty when the frame has none.
    FrameContours& GetContours(int frame) { return contours[frame]; }
    // The frame's contours, or an empty map when it has none; inserts nothing.
    const FrameContours& FindContours(int frame) const;
    // Replaces an earlier contour of that id in the frame.
    void AddContour(CtvContour* contour, int id, int frame) { contours[frame][id] = contour; }
    void RemoveContour(int id, int frame);

    // A cleared 8-bit image with 255, or a 16-bit one with 65535, in every sample inside a contour
    // of the frame; null for any other sample width.
    CtvImage* BuildMask(int frame) override;
    // A frame never seen gets an empty map.
    bool IsEmptyAt(int frame) override { return contours[frame].empty(); }
    int GetKind() const override { return kContourMask; }

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetBitsPerSample() const { return bitsPerSample; }

private:
    ContourData contours;
    int width;
    int height;
    int bitsPerSample;
};
