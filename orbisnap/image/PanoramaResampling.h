// Conversions between a full panorama and the six faces of a cube seen from its centre.
//
// Faces come and go in the order front, left, back, right, up, down: front is centred on the
// longitude the caller chooses, right lies a quarter turn further along increasing x of the
// panorama, left a quarter turn back, and up is the face next to the panorama's top rows. Every
// image made here is new and belongs to the caller.
#pragma once

#include "CtvColor.h"

template <class P>
class CtvImageT;

// An equirectangular panorama (longitude along x, latitude along y) of width W to faces of side
// 2n, n = trunc(W / 2 pi). Uncentred, the middle of the front face is at 1/8 of the width;
// centred, at the middle of the panorama.
void SphereToCube(const CtvImageT<CtvColor>& panorama, CtvImageT<CtvColor>** front, CtvImageT<CtvColor>** left,
                  CtvImageT<CtvColor>** back, CtvImageT<CtvColor>** right, CtvImageT<CtvColor>** up,
                  CtvImageT<CtvColor>** down, bool centred);

// Six faces, in the order front, left, back, right, up, down, cut out of a spherical panorama
// as SphereToCube does, centred when `flag` is 1 (the program's way) and uncentred when it is 0.
// `faces` points at six slots, each given a new image.
void CtvMakePolarCaps(const CtvImageT<CtvColor>& panorama, CtvImageT<CtvColor>** faces, int flag);

// Faces of width t and height u to an equirectangular panorama of 4t x 2u; the faces are square
// (t = u) wherever the program makes them.
void CtvCubeToSphere(CtvImageT<CtvColor>** panorama, const CtvImageT<CtvColor>& front, const CtvImageT<CtvColor>& left,
                     const CtvImageT<CtvColor>& back, const CtvImageT<CtvColor>& right, const CtvImageT<CtvColor>& up,
                     const CtvImageT<CtvColor>& down);

// A cylindrical panorama (longitude along x, height along y) to faces as SphereToCube makes them
// uncentred. What the cylinder does not cover stays black: the rows of the side faces beyond its
// height, and the middle of the caps.
void CylinderToCube(const CtvImageT<CtvColor>& panorama, CtvImageT<CtvColor>** front, CtvImageT<CtvColor>** left,
                    CtvImageT<CtvColor>** back, CtvImageT<CtvColor>** right, CtvImageT<CtvColor>** up,
                    CtvImageT<CtvColor>** down);
