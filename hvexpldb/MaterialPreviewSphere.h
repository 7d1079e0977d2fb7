// The scene on which a material previews itself: a unit sphere standing on a checkered floor,
// built as an area object of the rendering library, and the exact sphere and floor that the
// host's ray tracer may intersect instead of the triangles.
//
// Object coordinates, z up: sphere centre (0, 0, 1), radius 1, touching z = 0; floor the square
// -10 <= x, y <= 10 in the plane z = -0.1, its texture repeating once per unit.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "hvexpldb/MaterialRecord.h"

constexpr int kPreviewSphereDepth = 4;  // 64 triangles per octahedron face, 512 in all

// The shape description the bounds function fills and the intersection reads: floor plane
// normal (unit) and offset, sphere centre, 1.0, sphere radius squared.
enum PreviewShape { kShapeNormal = 0, kShapeOffset = 3, kShapeCentre = 4, kShapeOne = 7, kShapeRadius2 = 8,
                    kShapeValues = 9 };

// The floor's material: grey, textured with the checkerboard and double-sided.
const MaterialRecord& PreviewFloorMaterial();
// "Standard\Texturen\Checkbrd.bmp" in the folder of the catalogue module.
const std::string& PreviewFloorTexture();

// The sphere's triangles for a subdivision depth: the octahedron's eight faces (depth 1), each
// face split into four per further level, every corner pushed onto the sphere; texture
// coordinates from the spherical angles, u and v running from 0 to 2, with a triangle that
// crosses the seam at azimuth 0 kept on one side of it.
std::vector<std::array<lmvertextyp, 3>> PreviewSphereTriangles(int depth);

// Builds the object: the floor quad first (part 0), then the sphere (part 1). The result of
// lmEndAreaObj, or 0 when no area can be begun. `mode` values other than 0 are not used.
int MaterialPreviewSphere(lmobjtyp** object, lmobjextenttyp* values, const MaterialRecord& material,
                          const MaterialRecord& floor, const char* testTexture, int depth, int mode);

// Attaches the exact sphere to the host's instance of the preview object, unless the instance is
// flat (a z extent within 0.1 of 0), which keeps plain tracing.
void AttachSphereRaytracer(lmiobjtyp* scene);

void SphereBounds(float* shape, const lmraytargettyp* target);
int SphereIntersect(lmraytyp* ray);
