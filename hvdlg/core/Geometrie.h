// Plane and space geometry on doubles: distances, perpendicular feet, line and segment
// intersections, parallel offsets of segments and polylines, polygon orientation and clean-up, 3D
// vectors and affine transforms. No state; callable from any thread.
//
// Polygons are two parallel arrays (all x, all y) and a point count. A ring closes from its last
// point back to the first and may repeat its first point at the end. Angles are radians unless a
// function says degrees. A transform is four rows of three: rows 0 to 2 the linear part, row 3 the
// translation; a point is a row vector, p' = p * (rows 0 to 2) + row 3.
#pragma once

#include <cstddef>

#include "hvdlg/core/HvDlgApi.h"

struct geoPunkt2D {
    double x, y;
};

struct geoPunkt3D {
    double x, y, z;
};

struct geoMatrix {
    double m[4][3];
};

// ---- Plane ---------------------------------------------------------------------------------------
HVDLG_API double geoAbstand2D(geoPunkt2D a, geoPunkt2D b);
// atan2(B - A) in (-pi, pi].
HVDLG_API double geoRichtungswinkel2D(geoPunkt2D a, geoPunkt2D b);
// atan2(y, x) moved into [0, 2 pi); values in (-1e-6, 0) stay as they are.
HVDLG_API double geoWinkel0bis2Pi(double y, double x);
// 1 when the points differ by more than 1e-6 in x or y.
HVDLG_API int geoPunkteVerschieden2D(double x1, double y1, double x2, double y2);
// Signed distance of Q from the line A->B, positive on its left; |Q - A| when A and B coincide.
HVDLG_API double geoAbstandPunktGerade2D(geoPunkt2D a, geoPunkt2D b, geoPunkt2D q);
// Foot F of P on the line AB. eps bounds the squared length of AB (shorter: F = A, distance 0,
// not inside) and is the tolerance on the line parameter for `inside`. Always 0.
HVDLG_API int geoLotfusspunkt2D(geoPunkt2D p, geoPunkt2D a, geoPunkt2D b, double eps, geoPunkt2D* foot,
                                double* distance, int* inside);
// AB moved by e to the right of A->B; 0 and nothing written when AB is shorter than eps.
HVDLG_API int geoParallelStrecke2D(geoPunkt2D a, geoPunkt2D b, double e, double eps, geoPunkt2D* a2,
                                   geoPunkt2D* b2);
// Intersection of the lines P1P2 and P3P4; 0 and nothing written for parallel lines. A line with
// |dx| <= eps counts as vertical.
HVDLG_API int geoSchnittGeraden2D(geoPunkt2D p1, geoPunkt2D p2, geoPunkt2D p3, geoPunkt2D p4, double* x,
                                  double* y, double eps);
HVDLG_API int geoPunktAufStrecke2D(geoPunkt2D p, geoPunkt2D a, geoPunkt2D b, double eps);
// 1: the segments cross; 0: they do not, or only at an end of P3P4; 2: collinear and overlapping;
// -1: parallel apart.
HVDLG_API int geoSchnittStrecken2D(geoPunkt2D p1, geoPunkt2D p2, geoPunkt2D p3, geoPunkt2D p4, double eps);
// 1 for a clockwise (or degenerate) ring, y up; 0 for counter-clockwise and for fewer than 3 points.
HVDLG_API int geoIstImUhrzeigersinn2D(const double* xs, const double* ys, int n);
// mode 1 makes the ring clockwise, any other mode counter-clockwise; 1 when it was reversed.
HVDLG_API int geoRichtePolygonAus2D(int mode, double* xs, double* ys, int n);
// Drops points that lie on the line of their neighbours or repeat their predecessor, and a closing
// duplicate; n becomes the number kept.
HVDLG_API void geoBereinigePolygon2D(double* xs, double* ys, int* n, double eps);
// The decision of geoBereinigePolygon2D as flags (1 kept, 0 dropped), the arrays untouched.
HVDLG_API void geoMarkierePolygonpunkte2D(const double* xs, const double* ys, int* flags, int n, double eps);
// Cuts the loops of a polygon whose edges cross: mode 1 a ring, mode 2 an open line. flags[i] 0
// marks a dropped point; survivors may be moved onto the crossings. error 1 when it gave up.
HVDLG_API void geoKappeUeberschneidungen2D(int mode, double* xs, double* ys, int* flags, int n, double eps,
                                           int* error);
HVDLG_API void geoKappeUeberschneidungenPolygon2D(double* xs, double* ys, int* flags, int n, double eps,
                                                  int* error);
HVDLG_API void geoKappeUeberschneidungenLinie2D(double* xs, double* ys, int* flags, int n, double eps,
                                                int* error);
// Rotates about the origin, counter-clockwise by `degrees`.
HVDLG_API void geoDrehePunkte2D(geoPunkt2D* points, int n, double degrees);

// ---- Space ---------------------------------------------------------------------------------------
HVDLG_API double geoAbstand3D(geoPunkt3D a, geoPunkt3D b);
HVDLG_API double geoSkalarprodukt(geoPunkt3D u, geoPunkt3D v);
HVDLG_API void geoKreuzprodukt(geoPunkt3D u, geoPunkt3D v, geoPunkt3D* out);
// 0 and v unchanged when |v| < 1e-6.
HVDLG_API int geoNormiere3D(geoPunkt3D* v);
// Radians; 500 when either vector is (nearly) zero.
HVDLG_API double geoWinkelZwischenVektoren(geoPunkt3D u, geoPunkt3D v);
HVDLG_API int geoLotfusspunkt3D(geoPunkt3D p, geoPunkt3D a, geoPunkt3D b, double eps, geoPunkt3D* foot,
                                double* distance, int* inside);
HVDLG_API int geoLotfusspunktInnerhalb3D(geoPunkt3D p, geoPunkt3D a, geoPunkt3D b, double eps);
HVDLG_API int geoStreckenUeberlappen3D(geoPunkt3D a, geoPunkt3D b, geoPunkt3D c, geoPunkt3D d, double distance);
HVDLG_API int geoStreckeEnthaeltStrecke3D(geoPunkt3D a, geoPunkt3D b, geoPunkt3D c, geoPunkt3D d,
                                          double distance);
// Intersection of the line P0P1 with the plane through Q with normal n; 0 when parallel.
HVDLG_API int geoSchnittGeradeEbene(geoPunkt3D p0, geoPunkt3D p1, geoPunkt3D q, geoPunkt3D n, geoPunkt3D* out);
// |(P - Q).n| / (n.n): the distance for a unit normal, 0 for a zero normal.
HVDLG_API double geoAbstandPunktEbene(geoPunkt3D p, geoPunkt3D q, geoPunkt3D n);
// Length, tilt (negative when rising) and azimuth of A->B in degrees; 0 for a zero segment.
HVDLG_API int geoRichtungUndLaenge3D(geoPunkt3D a, geoPunkt3D b, double* length, double* tilt, double* azimuth);
// Reverses the points 1 ... m-1 keeping point 0 and a closing duplicate; 0 and untouched for n < 3.
HVDLG_API int geoKehrePolygonUm3D(double* xs, double* ys, double* zs, int n);
// The polyline moved by e to the right in plan and lifted by dz, its start extended by b and its
// end by c; `out` holds n points. 0 for fewer than 2 points or a segment too short to offset.
HVDLG_API int geoParallelPolylinie3D(double e, double dz, double b, double c, int n, const geoPunkt3D* points,
                                     geoPunkt3D* out);
// P moved by L towards Q in plan (negative: away). z moves the opposite way. 0 and out = P when P
// and Q coincide in plan.
HVDLG_API int geoVerlaengereEndpunkt3D(geoPunkt3D p, geoPunkt3D q, double length, geoPunkt3D* out);

// ---- Transforms ----------------------------------------------------------------------------------
// Coordinates above 1e30 in a translation or a transformed point are reported through
// HvCommon_Message and stored all the same.
HVDLG_API void geoEinheitsMatrix(geoMatrix* out);
HVDLG_API void geoVerschiebungsMatrix(double tx, double ty, double tz, geoMatrix* out);
HVDLG_API void geoDrehMatrixZ(double c, double s, geoMatrix* out);
HVDLG_API void geoDrehMatrixY(double c, double s, geoMatrix* out);
HVDLG_API void geoDrehMatrixX(double c, double s, geoMatrix* out);
// out = A then B; out may be A or B.
HVDLG_API void geoMatrixProdukt(const geoMatrix* a, const geoMatrix* b, geoMatrix* out);
HVDLG_API void geoTransformierePunkt(geoPunkt3D p, const geoMatrix* m, geoPunkt3D* out);
HVDLG_API void geoMatrixAusWinkelnXYZ(double ax, double ay, double az, double tx, double ty, double tz,
                                      geoMatrix* out);
HVDLG_API void geoMatrixAusVerschiebungUndWinkelnZYX(double tx, double ty, double tz, double az, double ay,
                                                     double ax, geoMatrix* out);
// 0 when the transform is singular.
HVDLG_API int geoInverseMatrix(const geoMatrix* m, geoMatrix* out);

// Copies n bytes; returns the position in dst after them.
HVDLG_API void* geoKopiereBytes(void* dst, const void* src, size_t n);
HVDLG_API double geoToleranz();
