// libHvRender.so ("HVRENDER.DLL"): the suite's rendering library.
//
// 2D raster contexts and textures, polygon tessellation, bitmap conversions, object files with
// chunks, mesh and area objects with an analytic ray-trace hook, and the records of a small 3D
// renderer (worlds, lights, instances, shapes, z-buffer images). Every function is a C export;
// handles are pointers to the library's records. Functions answer non-zero for success and 0 for
// failure (a null handle, a bad size, a file that cannot be read), writing nothing on failure.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "win/WinTypes.h"

#ifdef __cplusplus
#define HVRENDER_API extern "C" __attribute__((visibility("default")))
#else
#define HVRENDER_API __attribute__((visibility("default")))
#endif

// ---- textures ----

// The texture information: the first 12 bytes of a texture.
typedef struct lmtexinfotyp {
    int32_t width;
    int32_t height;
    int32_t format;  // kLmTexFormatRgb32
} lmtexinfotyp;

enum { kLmTexFormatRgb32 = 1 };  // 32-bit texels 0x00RRGGBB, rows from the top

// A texture: its information, then its pixel block (null for a texture without pixels). The pixel
// block is 32-bit little-endian words: word 1 n (0), word 2 a and word 3 b (the height and width
// rounded up to powers of two: 1 << a, 1 << b), word 11 m (2); at byte (n + 3) * 16 a table of m
// words, the picture's width and height; then width x height texels, rows from the top.
typedef struct lmtextyp {
    lmtexinfotyp info;
    uint8_t* pixelBlock;
} lmtextyp;

// The picture record handed to RamStructToTex (3108 bytes in its 32-bit form): the texels, the
// picture's bounds as powers of two, and a table whose first two words, when it holds two, are
// the picture's own width and height within those bounds.
typedef struct lmpicturetyp {
    const void* pixels;         // 0: 32-bit texels, rows from the top
    uint32_t widthBound;        // 8: 1 << b
    uint32_t heightBound;       // 12: 1 << a
    uint32_t format;            // 16: 1
    uint32_t tableCount;        // 20: m
    const uint32_t* table;      // 24
    uint8_t reserved[3108 - 32];
} lmpicturetyp;

// `flags` is the callers' 1 or 0 and changes nothing. Width and height get the picture's size;
// `bitsPerPixel` (may be null) its depth in the file.
HVRENDER_API int lmLoadTex(const char* path, int32_t flags, lmtextyp** texture, int32_t* width, int32_t* height,
                           int32_t* bitsPerPixel);
// A 24-bit BMP whose resolution says how many metres the picture covers; written atomically.
HVRENDER_API int lmSaveTex(const lmtextyp* texture, float widthMetres, float heightMetres, const char* path);
HVRENDER_API void lmDelTex(lmtextyp** texture);
// The 12 bytes of information, the pixel block's size in bytes and the number of texels.
HVRENDER_API int GetTexInfo(const lmtextyp* texture, lmtexinfotyp* info, uint32_t* blockSize, uint32_t* texels);
HVRENDER_API int lmMakeEmptyTex(lmtextyp** texture);
// Fills `texture` (made by lmMakeEmptyTex) from a picture record, halving a side larger than its
// limit until it fits; `texels` gets the number of texels kept. `mode` and `reserved` are unused.
HVRENDER_API int RamStructToTex(const lmpicturetyp* record, int32_t maxWidth, int32_t maxHeight, int32_t mode,
                                int32_t reserved, lmtextyp* texture, int32_t* texels);
// A texture of the given information from `length` bytes of a pixel block.
HVRENDER_API int lmColBLOBtoTex(const lmtexinfotyp* info, const void* block, uint32_t length, lmtextyp** texture);
// The texel at (u, v), both in repeats (any value; the texture repeats), as red, green, blue.
HVRENDER_API int GetTexCol(const lmtextyp* texture, int32_t flags, float u, float v, uint8_t colour[3]);

enum { kLmMiniDibSize = 8246 };  // 14 + 40 + 64 x 64 x 2
// A 64 x 64 16-bit (5-5-5) BMP file image of the texture, exactly kLmMiniDibSize bytes.
HVRENDER_API int lmTexToMiniDib(const lmtextyp* texture, void* buffer);
// A 24-bit BMP file image of the texture, freed with lmFreeDIBMadeByTexToDIB.
HVRENDER_API int lmTexToDIB(const lmtextyp* texture, void** image, uint32_t* size);
HVRENDER_API void lmFreeDIBMadeByTexToDIB(void** image);
// A JPEG or PNG file as a packed DIB (header, then 24-bit rows) in global memory.
HVRENDER_API int lmLoadDIB(const char* path, HGLOBAL* dib);
// The extensions lmLoadDIB reads (".JPG;.JPEG;.PNG"), upper case.
HVRENDER_API const char* CanUseSkyDLL(int32_t reserved);

// ---- 2D contexts ----

typedef struct lm2DContext lm2DContext;

// A vertex of the 2D polygon calls: pixels (x right, y down from the top) and texture repeats.
typedef struct lm2DVertex {
    float x, y, u, v;
} lm2DVertex;

// Colours here are 0x00RRGGBB (a COLORREF with red and blue exchanged). The pixels are 16-bit
// 5-5-5, rows from the bottom, as a bottom-up DIB of the context's size.
HVRENDER_API int lm2DInit(int32_t width, int32_t height, uint32_t colour, lm2DContext** context, void** pixels);
HVRENDER_API int lm2DClear(lm2DContext* context, uint32_t colour);
// Polygons are filled by the even-odd rule; a pixel is inside when its corner (x, y) is.
HVRENDER_API int lm2DTexPol(lm2DContext* context, int32_t count, const lm2DVertex* vertices, const lmtextyp* texture);
HVRENDER_API int lm2DColPol(lm2DContext* context, int32_t count, const lm2DVertex* vertices, uint32_t colour);
// The closed outline; colour -1 draws nothing.
HVRENDER_API int lm2DColPolLine(lm2DContext* context, int32_t count, const lm2DVertex* vertices, int32_t colour,
                                int32_t width);
HVRENDER_API void lm2DFree(lm2DContext** context);
// The context's picture as a new texture; `info` (may be null) gets its information.
HVRENDER_API int lm2DToTex(const lm2DContext* context, int32_t flags, lmtextyp** texture, lmtexinfotyp* info);

// ---- tessellation ----

// An input vertex: its position and the caller's own point it stands for.
typedef struct lmtessvertex {
    float x, y;
    const void* source;
} lmtessvertex;

// An output vertex: a source point, or (source null) a point on the source edge from `edgeFrom`
// to `edgeTo` at `fraction` of its length, where contours cross.
typedef struct lmtesspoint {
    const void* source;
    const void* edgeFrom;
    const void* edgeTo;
    float fraction;
} lmtesspoint;

// Indices of the corners; edgeFlags[i] is non-zero when the edge from corner i to corner i + 1
// lies on an input contour.
typedef struct lmtesstriangle {
    uint16_t index0, reserved0;
    uint16_t index1, reserved1;
    uint16_t index2, reserved2;
    uint32_t edgeFlags[3];
} lmtesstriangle;

HVRENDER_API int AllocateTesselPol(int32_t count, lmtessvertex** buffer);
HVRENDER_API void DeallocateTesselPol(lmtessvertex** buffer);
// One tessellation at a time per thread: the outer contour, its holes, then EndPolygon.
HVRENDER_API int BeginPolygon(int32_t count, int32_t reserved1, int32_t reserved2, const lmtessvertex* buffer);
HVRENDER_API int AddHolePolygon(int32_t count, const lmtessvertex* buffer);
HVRENDER_API int EndPolygon(int32_t* pointCount, lmtesspoint** points, int32_t* triangleCount,
                            lmtesstriangle** triangles);
HVRENDER_API void DeallocateTesselPntsAndTris(lmtesspoint** points, lmtesstriangle** triangles);

// ---- objects ----

// A material: colours 0-1, coefficients, the texture it takes from its object (0 or 1 for the
// first) and its flags.
typedef struct lmmaterialtyp {
    float diffuse[3];
    float specular[3];
    float alpha;  // 0 opaque
    float ambientFactor;
    float diffuseFactor;
    float specularFactor;
    float exponent;
    float derived[3];
    int32_t textureIndex;
    uint32_t flags;  // kLmMaterial*
} lmmaterialtyp;

enum {
    kLmMaterialTextured = 0x01,
    kLmMaterialMasked = 0x02,
    kLmMaterialDoubleSided = 0x10,
};

// A mesh vertex: position and texture coordinates in repeats.
typedef struct lmvertextyp {
    float x, y, z, u, v;
} lmvertextyp;

// A mesh face: three or four vertex indices (the fourth equal to the third, or 0xFFFFFFFF, for a
// triangle), the material's number counted from 1 (0: the first), a value and four free bytes.
typedef struct lmfacetyp {
    uint32_t index[4];
    uint16_t material;
    uint16_t reserved;
    uint32_t spare;
} lmfacetyp;

enum { kLmNoIndex = 0xFFFFFFFFu };

typedef struct lmobjtyp lmobjtyp;

// What lmLoadObj tells of an object (64 bytes).
typedef struct lmobjinfotyp {
    int32_t points;
    int32_t surfaces;
    int32_t materials;
    int32_t textures;
    int32_t lamps;
    int32_t subObjects;
    float extents[3];  // x, y, z in metres
    float centreHeight;
    int32_t reserved[5];
    uint32_t flags;  // at byte 60: kLmObjTextured
} lmobjinfotyp;

enum { kLmObjTextured = 2 };

// The ten values lmGenMeshObj and lmEndAreaObj give of the object they make.
typedef struct lmobjextenttyp {
    float minimum[3];
    float maximum[3];
    float centre[3];
    float radius;
} lmobjextenttyp;

// One entry of an object file's chunk directory.
typedef struct lmchunkentry {
    uint32_t id;
    uint32_t offset;  // bytes from the start of the file
    uint32_t length;
    uint32_t value;   // the writer's fourth value (0)
} lmchunkentry;

enum { kLmChunkArticleTexts = 1001 };

// Reads an object file (.hvo, .lmo): `text` (512 bytes, may be null) gets its name; `textures`
// (may be null) the number of its texture names. `flags` is unused.
HVRENDER_API int lmLoadObj(const char* path, char* text, int32_t flags, lmobjinfotyp* info, lmobjtyp** object,
                           int32_t* textures);
// The object's texture names, NUL-terminated one after the other in `names` (1024 bytes); names
// that would not fit are left out of the count.
HVRENDER_API int lmGetObjTexNames(const lmobjtyp* object, int32_t* count, char* names);
// The object's name (256 bytes), a 64-byte information block (header bytes 220 to 255 of the file:
// word 3 the thumbnail's offset, word 4 its size, words 5 and 6 the chunk directory's offset and
// count; then zeros) and its chunk directory, freed with LMOFreeGotChunkList.
HVRENDER_API int LMOGetChunksInfo(const char* path, char* name, void* information, int32_t* count,
                                  lmchunkentry** list);
HVRENDER_API void LMOFreeGotChunkList(lmchunkentry** list);
// Copies a chunk (the first of that id) into `buffer` (`capacity` bytes); `length` gets its length.
// 0 when there is no such chunk or it does not fit.
HVRENDER_API int LMOReadChunk(const char* path, uint32_t id, void* buffer, uint32_t capacity, uint32_t* length);
// Replaces every chunk of that id with one holding `length` bytes (or adds it); the other chunks
// keep their bytes. The file is replaced whole, so a failure leaves it as it was.
HVRENDER_API int LMOWriteChunk(const char* path, uint32_t id, const void* data, uint32_t length);
HVRENDER_API void lmDelObj(lmobjtyp** object);

// Makes an object of a mesh: faces of three or four corners, materials counted from 1 in the
// faces, and the one texture (a path; may be null or empty) that textured materials take.
HVRENDER_API int lmGenMeshObj(int32_t vertexCount, int32_t faceCount, const lmvertextyp* vertices,
                              const lmfacetyp* faces, int32_t materialCount, const lmmaterialtyp* materials,
                              const char* texturePath, lmobjtyp** object, lmobjextenttyp* extent);

// Area objects: triangles and quads added one by one, each with its material and texture path.
// `smoothingAngle` (degrees) is kept; lmEndAreaObj makes the object and frees the area, whatever
// it answers.
typedef struct lmareaobjtyp lmareaobjtyp;
HVRENDER_API int lmBeginAreaObj(int32_t flags, int32_t smoothingAngle, lmareaobjtyp** area);
HVRENDER_API int lmAreaObjAddTri(lmareaobjtyp* area, int32_t flags, const lmvertextyp* v1, const lmvertextyp* v2,
                                 const lmvertextyp* v3, int32_t edgeFlags, const lmmaterialtyp* material,
                                 const char* texturePath);
HVRENDER_API int lmAreaObjAddQuad(lmareaobjtyp* area, int32_t flags, const lmvertextyp* v1, const lmvertextyp* v2,
                                  const lmvertextyp* v3, const lmvertextyp* v4, int32_t edgeFlags,
                                  const lmmaterialtyp* material, const char* texturePath);
HVRENDER_API int lmEndAreaObj(lmareaobjtyp* area, lmobjtyp** object, lmobjextenttyp* extent);

// ---- ray tracing ----

// What a traced object shows the analytic functions: its transforms (row vectors, object to world
// and back), its materials (one per part: part i takes material i) and its textures.
typedef struct lmraytargettyp {
    float transform[4][4];
    float inverse[4][4];
    const lmobjtyp* object;
    const lmmaterialtyp* materials;
    int32_t materialCount;
    lmtextyp* const* textures;  // texture index i (from 1) is textures[i - 1]
    int32_t textureCount;
} lmraytargettyp;

// One ray: world origin and unit direction. An intersection function that finds a hit nearer than
// `nearest` sets `nearest`, `part`, `normal` (world, unit) and `uv`, and answers non-zero.
typedef struct lmraytyp {
    float* shape;  // the caller's shape description, filled by its bounds function
    float origin[3];
    float direction[3];
    const lmraytargettyp* target;
    int32_t shadow;  // non-zero for a ray towards a light
    int32_t part;
    float normal[3];
    float uv[2];
    float nearest;
} lmraytyp;

typedef void (*lmRayBoundsFunction)(float* shape, const lmraytargettyp* target);
typedef int (*lmRayIntersectFunction)(lmraytyp* ray);

// The object is traced through these functions instead of its triangles (null functions undo it).
HVRENDER_API int lmDefineAnalyticRaytraceFunction(lmobjtyp* object, lmRayBoundsFunction bounds,
                                                  lmRayIntersectFunction intersect, float* shape);

// ---- 3D records ----

// The camera (488 bytes): eye, target and up; the eye's distance, near and far; the window at the
// target's distance (world units) and the viewport it maps to (pixels). A window of another shape
// than the image it is drawn into is widened across one side to the image's shape: the picture is
// never stretched, and all of the window shows.
typedef struct lmworldtyp {
    float eye[3];         // 0
    float target[3];      // 12
    float up[3];          // 24
    uint8_t reserved[384];  // 36
    float eyeDistance;    // 420
    float nearDistance;   // 424
    float farDistance;    // 428
    float windowLeft;     // 432
    float windowRight;    // 436
    float windowBottom;   // 440
    float windowTop;      // 444
    int32_t viewportX;    // 448
    int32_t viewportY;    // 452
    int32_t viewportWidth;   // 456
    int32_t viewportHeight;  // 460
    int32_t perspective;  // 464: 1 perspective, 0 parallel
    int32_t spare;        // 468
    uint8_t reserved2[16];
} lmworldtyp;

// A light (84 bytes), edited in place by callers: every draw reads it.
typedef struct lstyp {
    int32_t on;           // 0
    int32_t kind;         // 4: 0 directional (from the position towards the origin), 1 point
    float position[3];    // 8
    float colour[3];      // 20
    int32_t value;        // 32
    // A point light's strength at distance d is c2 + c1 d², kept within 0 and 1; both 0: no fall-off.
    float attenuation1;   // 36: c1
    float attenuation2;   // 40: c2
    float range;          // 44: the distance the two were made for (kept, not used)
    uint8_t reserved[36];
} lstyp;

typedef struct lmworldhandle lmworldhandle;
HVRENDER_API int lmNewWorld(const lmworldtyp* world, lmworldhandle** handle);
HVRENDER_API int lmChangeWorld(const lmworldtyp* world, lmworldhandle* handle);
HVRENDER_API void lmDelWorld(lmworldhandle** handle);
HVRENDER_API void lmDefineAmbLs(float red, float green, float blue);
HVRENDER_API int lmAddLs(int32_t kind, const float position[3], const float colour[3], int32_t value, lstyp** light);
HVRENDER_API void lmDeleteLs(lstyp** light);
HVRENDER_API void lmSetClearColor(float red, float green, float blue);

// Traces the object as the world's camera sees it into `pixels` (width x height, 0x00RRGGBB,
// rows from the top) over the clear colour; `transform` (row vectors; null: none) places it.
// `hits` (may be null) gets the number of pixels the object covers.
HVRENDER_API int lmRayTraceObj(const lmobjtyp* object, const float transform[16], lmtextyp* const* textures,
                               int32_t textureCount, const lmworldtyp* world, int32_t width, int32_t height,
                               uint32_t* pixels, int32_t* hits);

// An instance of an object: its 4 x 4 position matrix (row vectors) at byte 0, its box at byte
// 388 (the object's box under the matrix it was made with), then the object and its textures.
typedef struct lmiobjtyp {
    float matrix[16];         // 0
    uint8_t reserved[324];    // 64
    float box[6];             // 388: min x, y, z, max x, y, z
    const lmobjtyp* object;   // 416
    lmtextyp** textures;      // the object's textures in the order of its names; entries may be null
    int32_t textureCount;
} lmiobjtyp;

// Makes an instance: `textures` (may be null) holds one handle per texture name of the object;
// `matrix` (may be null: the identity) places it. The other arguments are unused.
HVRENDER_API int lmMakeIObj(const lmobjtyp* object, int32_t reserved1, lmtextyp** textures, int32_t reserved2,
                            int32_t reserved3, int32_t reserved4, int32_t reserved5, const float matrix[16],
                            lmiobjtyp** instance);
// A null-terminated copy of `count` instances.
HVRENDER_API int lmMakeIObjList(int32_t count, lmiobjtyp* const* instances, lmiobjtyp*** list);
HVRENDER_API int lmSetPosOfIObj(lmiobjtyp* instance, int32_t reserved1, int32_t reserved2, const float matrix[16]);
HVRENDER_API void lmDelIObj(lmiobjtyp** instance);
HVRENDER_API void lmDelIObjList(lmiobjtyp*** list);

// A rectangle of the drawing area in pixels, y counted upward from its bottom.
typedef struct recttyp {
    int32_t x, y, width, height;
} recttyp;

typedef struct lmshapetyp lmshapetyp;
HVRENDER_API int lmNewShape(lmshapetyp** shape);
HVRENDER_API int lmClearShape(lmshapetyp* shape);
HVRENDER_API int lmAddRecToShape(const recttyp* rect, lmshapetyp* shape);
HVRENDER_API void lmDelShape(lmshapetyp** shape);

// A z-buffer image: colours and depths of width x height pixels. `kind` is the callers' 2.
typedef struct lmzbuffertyp lmzbuffertyp;
HVRENDER_API int lmNewFZBuffer(int32_t width, int32_t height, int32_t kind, lmzbuffertyp** zbuffer);
// Clears a rectangle (null: all) to the clear colour and the farthest depth.
HVRENDER_API int lmFillFZBuffer(lmzbuffertyp* zbuffer, const recttyp* rect);
HVRENDER_API void lmDelFZBuffer(lmzbuffertyp** zbuffer);
// The image's colour at (x, y from the top) as 0x00RRGGBB; -1 outside. For tests and previews.
HVRENDER_API int32_t lmGetFZBufferPixel(const lmzbuffertyp* zbuffer, int32_t x, int32_t y);

// What lmDrawIObjList reads at each draw: the instance (written by lmMakeIObj's callers), world
// and z-buffer handles, the mode (3 shaded, 0 wire frame), the polygon limit (0 none) and the
// viewport.
typedef struct lmrendercontext {
    lmiobjtyp* instance;
    lmworldhandle* world;
    lmzbuffertyp* zbuffer;
    int32_t mode;
    int32_t polygonLimit;
    int32_t viewportX, viewportY, viewportWidth, viewportHeight;
} lmrendercontext;

// Draws the null-terminated `list` of instances into the context's z-buffer image, over what it
// holds, as the context's world sees them: mode 3 shaded (the ambient light and the lights that
// are on, per vertex; textures where the material has one), mode 0 the edges of the triangles in
// their materials' colours. Only the shape's rectangles change (null or empty: the whole image);
// the context's viewport (width 0: the whole image) takes the world's window; at most
// `polygonLimit` triangles are drawn (0: all). `reserved` is the callers' 0.
HVRENDER_API int lmDrawIObjList(const lmrendercontext* context, lmiobjtyp* const* list, const lmshapetyp* shape,
                                int32_t reserved);

// Copies the rectangle `rect` (null: all; y from the bottom) of the image into `dc` at the same
// place, shifted right by `offset`; `drawingHeight` is the height of the drawing area in the DC.
HVRENDER_API int lmBitBltDC(HDC dc, int32_t offset, int32_t reserved1, int32_t reserved2,
                            const lmzbuffertyp* zbuffer, const recttyp* rect, int32_t reserved3, int32_t reserved4,
                            int32_t drawingHeight, int32_t reserved5);

// The DrawDib blit that lmBitBltDC uses instead of its own once lmDefineAltBitBlt names it.
typedef BOOL (*lmDrawDibDrawFunction)(void* drawDib, HDC dc, int xDst, int yDst, int dxDst, int dyDst,
                                      BITMAPINFOHEADER* header, void* bits, int xSrc, int ySrc, int dxSrc, int dySrc,
                                      UINT flags);
typedef struct lmaltblittyp {
    void* drawDib;  // the DrawDib handle
    int32_t reserved[2];
    lmDrawDibDrawFunction draw;
} lmaltblittyp;
HVRENDER_API int lmDefineAltBitBlt(const lmaltblittyp* record);
HVRENDER_API void lmDelAltBitBlt(void);
