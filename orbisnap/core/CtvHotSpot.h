// A clickable region of a published panorama: a polygon of viewing directions, the link it opens
// and the view the link shows. Publishing turns it into the samples of a hot-spot image, each
// holding the number (the fill value) of the hot spot that covers it: traced straight into a
// cylindrical panorama, or split first into one outline per cube face.
#pragma once

#include "CtvPolygon2D.h"
#include "CtvPolygon3D.h"
#include "CtvString.h"
#include "CtvVect2.h"

class CtvCameraParameters;

class CtvHotSpot : public CtvPolygon3D {
public:
    // Cube faces go by face type 2 (front), 3 (right), 4 (back), 5 (left), 6 (up) and 7 (down);
    // faces[type - 2] is the outline on that face.
    static constexpr int kFirstFaceType = 2;
    static constexpr int kFaceCount = 6;

    CtvHotSpot() = default;
    CtvHotSpot(const CtvHotSpot&) = default;
    // Takes the other's element, outline, fill value, link address, kind, description, face
    // outlines and last crossings; keeps this hot spot's target, target frame name and view.
    CtvHotSpot& operator=(const CtvHotSpot& other);
    ~CtvHotSpot() override = default;

    // Traces the outline into an 8- or 16-bit gray image of a cylindrical panorama (renderType 2)
    // of width x height pixels, with wrap across the seam. The image is the part of the panorama
    // from (cropLeft, cropTop), or all of it when cropTop is -1. Only the rotation of the
    // panorama's camera parameters is used. Nothing happens without parameters, for any other
    // render type (a sphere, 4, has no outline of its own), or when a node points straight up or
    // down, where a cylinder has no pixel.
    void RasterizePanorama(CtvImage* image, int renderType, int width, int height, int cropTop, int cropLeft,
                           const CtvCameraParameters* parameters) const;
    // Rebuilds the six face outlines from the nodes for faces of faceWidth x faceHeight pixels seen
    // from the panorama's camera (its rotation turned towards each face), then gives the face
    // outlines and the hot spot the fill value. Nodes that no face sees, and edges between faces
    // that share no border, add nothing to the outlines.
    void ProjectToFaces(int faceWidth, int faceHeight, const CtvCameraParameters& parameters, int value);
    // Fills the outline of face type 2 to 7 into the image, without wrap; other types do nothing.
    void RasterizeFace(CtvImage* image, int faceType) const;

    // The face type of face b as seen from face a: 3 is a's right border, 5 its left, 6 its top
    // and 7 its bottom; 2 when they are the same face, 4 for the opposite face, -1 for a pair
    // that is not two face types.
    static int RelativeFace(int a, int b);

    CtvString url;
    int urlKind = 1;  // 1 http, 2 ftp, 3 mailto, 4 other
    int target = 1;  // 1 same window, 2 new window, 3 named frame, 4 same QuickTime plug-in, 5 new player
    CtvString description;
    CtvString targetName;  // the frame of target 3
    // The target view; controller, pan, tilt and fov apply only with hasView. Degrees.
    bool controller = false;
    bool hasView = false;
    int pan = 0;
    int tilt = 0;
    int fov = 0;
    CtvPolygon2D faces[kFaceCount];
    // Per face, the last border point added while projecting; (0, 0) means none.
    CtvVect2<double> lastCrossing[kFaceCount];
};
