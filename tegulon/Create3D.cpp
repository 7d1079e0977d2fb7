/*
 * Turns the engine's tile geometry into objects of the host. CreateTiledSurfaces splits the
 * element list into blocks and builds each block twice, first as textured front and grey back,
 * then as rim. CreateTiledSurface makes the 3D object and its outline, reports their pointers to
 * the engine and links the two. The progress counter is shared by the process, so SetProgressTotal
 * has to run before the faces it is to count.
 */
#include "tegulon/Create3D.h"

#include <cmath>
#include <new>
#include <string>

#include "com/SafeArray.h"
#include "tegulon/HostObject.h"
#include "tegulon/Main.h"
#include "tegulon/TegulonError.h"
#include "tegulon/Util.h"
#include "tegulon/ZudedorBinding.h"

namespace tegulon {

namespace {

constexpr ULONG kElementSize = 5 * sizeof(float);
constexpr float kTileOffset = 0.005f;  // metres in front of (tiles) and behind (back) the plane
constexpr LONG kUpdateBits = 0x3;       // the host redraws while these are set
constexpr LONG kSurface3DValue = 49;
constexpr LONG kOutlineCode = 256;
constexpr int32_t kCursorHandleValue = 36;  // the engine's area cursor, for the host's link
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Progress {
    int32_t total = 0;
    int32_t counter = 0;
};

Progress& TheProgress()
{
    static Progress progress;
    return progress;
}

// The third value marks a rim edge when above 0.5; a negative one makes the element a separator
// between blocks.
struct Vertex {
    float x, y, edge, u, v;
};

Vertex VertexAt(const SurfaceHolderBuffer& holder, int32_t index)
{
    const float* e = holder.Element(index);
    return {e[0], e[1], e[2], e[3], e[4]};
}

HostObject NewStyle(HostObject& halvo)
{
    HostObject style = HostObject::From(halvo.Call("NewSurfaceStyle"));
    for (const char* factor : {"Ambient", "Diffuse", "Specular"})
        style.SetProperty(factor, 0.7f);
    style.SetProperty("Colour", static_cast<LONG>(kWhite));
    style.SetProperty("SpecularColour", static_cast<LONG>(kWhite));
    style.SetProperty("Transparency", 0.0f);
    style.SetProperty("Smooth", LONG{1});
    return style;
}

void SetVertex(HostObject& surface, LONG index, const Vertex& p, float z, bool textured)
{
    surface.Call("SetVertex", {index, static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(z),
                               textured ? static_cast<double>(p.u) : 0.0, textured ? static_cast<double>(p.v) : 0.0});
}

// The faces of the range s .. s + n - 1: the textured top and its grey back, or the grey rim.
void SetSurfaceTexture(HostObject& style, HostObject& surface, const SurfaceHolderBuffer& geometry, int32_t s,
                       int32_t n, bool top)
{
    const ProgramState& program = Program();
    char buffer[kEngineBufferSize] = {};
    const int32_t length = Zudedor().GetTexturFileForBereich(program.lCurrentElementID, program.lCurrentElementKey,
                                                             geometry.AreaId(), buffer);
    // The clamp keeps the string inside the buffer: a negative length gives an empty name, and one
    // that is too large stops at the buffer's size.
    const std::string texture(buffer, static_cast<size_t>(std::clamp(length, 0, kEngineBufferSize)));
    const CComVariant grey(program.oGreyStyle.Get());
    // Takes whole triangles only: with n = 7 it handles vertices 0 to 2 and 3 to 5 and leaves the
    // last one out.
    for (int32_t i = 0; i + 2 < n; i += 3) {
        const Vertex triangle[3] = {VertexAt(geometry, s + i), VertexAt(geometry, s + i + 1),
                                    VertexAt(geometry, s + i + 2)};
        if (top) {
            for (LONG k = 0; k < 3; ++k)
                SetVertex(surface, k, triangle[k], kTileOffset, true);
            surface.Call("AddTriangle", {CComVariant(style.Get()), texture.c_str()});
            StepProgress();
            // The back takes the vertices in the order 2, 1, 0, which reverses the winding so that
            // it faces away from the front.
            for (LONG k = 0; k < 3; ++k)
                SetVertex(surface, k, triangle[2 - k], -kTileOffset, false);
            surface.Call("AddTriangle", {grey, ""});
            StepProgress();
        } else {
            // Walks the edges 0-1, 1-2 and 2-0. The flag of an edge's start vertex decides whether
            // it gets a rim quad, so edges inside the area, left unmarked, add no wall.
            for (int k = 0; k < 3; ++k) {
                const Vertex& start = triangle[k];
                const Vertex& end = triangle[(k + 1) % 3];
                if (start.edge <= 0.5f)
                    continue;
                SetVertex(surface, 0, start, -kTileOffset, false);
                SetVertex(surface, 1, start, kTileOffset, false);
                SetVertex(surface, 2, end, kTileOffset, false);
                SetVertex(surface, 3, end, -kTileOffset, false);
                surface.Call("AddQuad", {grey, ""});
                StepProgress();
            }
        }
    }
}

// Copies four floats from each of four elements into a row-by-row array of 16: row 2, column 3
// lands at index 11. The fifth float of each element is ignored. The returned variant owns the
// array and destroys it.
CComVariant MatrixOf(const SurfaceHolderBuffer& geometry, int32_t m)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_R4, 0, 16);
    if (!array)
        throw std::bad_alloc();
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    auto* values = static_cast<float*>(data);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            values[row * 4 + column] = geometry.Element(m + row)[column];
    SafeArrayUnaccessData(array);
    CComVariant matrix;
    matrix.vt = VT_ARRAY | VT_R4;
    matrix.parray = array;
    return matrix;
}

void CreateTiledSurface(int32_t id, int32_t index, int32_t key, SurfaceHolderBuffer& geometry,
                        SurfaceHolderBuffer& outline, int32_t s, int32_t n, int32_t m, HostObject& style, bool top)
{
    HostObject& halvo = TheMain().Halvo;
    const LONG flags = HostObject::Long(halvo.Property("UpdateFlags"));
    // Puts the host's flags back on every way out, including an exception. The catch is needed
    // because an error leaving a destructor would end the program.
    struct RestoreFlags {
        HostObject& halvo;
        LONG flags;
        ~RestoreFlags()
        {
            try {
                halvo.SetProperty("UpdateFlags", flags);
            } catch (const TegulonError&) {
                // The surface's own error is the one to show.
            }
        }
    } restore{halvo, flags};
    // Clears the two lowest bits and keeps the rest, so flags of 7 become 4 while the surface is
    // built.
    halvo.SetProperty("UpdateFlags", flags & ~kUpdateBits);

    HostObject surface = HostObject::From(halvo.Call("NewSurface3D", {LONG{0}, 40.0 * M_PI / 180.0}));
    SetSurfaceTexture(style, surface, geometry, s, n, top);
    surface.SetProperty("Name", "Daller");
    const CComVariant matrix = MatrixOf(geometry, m);
    HostObject object3D = HostObject::From(surface.Call("Create3DObject"));
    object3D.SetProperty("Value", kSurface3DValue);
    object3D.Call("SetMatrix", {matrix});

    HostObject polyline = HostObject::From(halvo.Call("NewPolyline", {kOutlineCode}));
    polyline.SetProperty("Colour", LONG{0});
    polyline.SetProperty("LineWidth", 0.0f);
    polyline.SetProperty("LineStyle", 0.0f);
    polyline.SetProperty("Layer", LONG{-1});
    // Two points or fewer enclose no area, so none are added. The polyline is still created,
    // because the engine and the link below both take it.
    if (outline.Count() > 2)
        for (int32_t i = 0; i < outline.Count(); ++i)
            polyline.Call("AddPoint", {static_cast<double>(outline.Element(i)[0]), static_cast<double>(outline.Element(i)[1])});
    polyline.SetProperty("Closed", LONG{0});
    polyline.SetProperty("Filled", LONG{1});
    polyline.SetProperty("DeferredUpdate", false);
    polyline.SetProperty("Display", true);
    polyline.SetProperty("Keep", true);
    polyline.SetProperty("UserData", PointerVariant(reinterpret_cast<LONG_PTR>(polyline.Get())));

    // The order matters: RemoveSurfaceObjects takes the first reference as the 3D object and the
    // third as the outline.
    IUnknown* references[4] = {object3D.Get(), surface.Get(), polyline.Get(), style.Get()};
    Zudedor().SetDispatchIDForBereich(id, index, key, &references[0], &references[1], &references[2],
                                      &references[3]);
    int32_t cursor = 0;
    Zudedor().ExchangeLongValue(kCursorHandleValue, &cursor);
    halvo.Object("Drawing2D").Call("Add", {CComVariant(polyline.Get())});
    object3D.Call("LinkOutline", {CComVariant(polyline.Get()), PointerVariant(cursor), "Zone de dallage"});
}

}  // namespace

SurfaceHolderBuffer::SurfaceHolderBuffer()
{
    m_holder.elements = com::CreateRecordVector(kElementSize, 0, 2);
    if (!m_holder.elements)
        throw std::bad_alloc();
}

SurfaceHolderBuffer::~SurfaceHolderBuffer() { SafeArrayDestroy(m_holder.elements); }

// Checks the index against both the count and the array's own bound, since the two are separate
// values. Elements are five floats apart, so index 3 starts at float 15.
const float* SurfaceHolderBuffer::Element(int32_t index) const
{
    const ULONG elements = m_holder.elements->rgsabound[0].cElements;
    if (index < 0 || index >= m_holder.count || static_cast<ULONG>(index) >= elements)
        throw TegulonError(9, "L'indice n'appartient pas à la sélection");
    return static_cast<const float*>(m_holder.elements->pvData) + 5 * index;
}

// Shrinks or grows the array to two elements, ten floats. The points fill floats 0 to 2 and 5 to
// 7, and the others stay zero.
void SurfaceHolderBuffer::SetFrame(const SurfaceFrame& frame)
{
    SAFEARRAYBOUND bound{2, 0};
    if (FAILED(SafeArrayRedim(m_holder.elements, &bound)))
        throw std::bad_alloc();
    auto* values = static_cast<float*>(m_holder.elements->pvData);
    std::fill(values, values + 10, 0.0f);
    std::copy(frame.p0, frame.p0 + 3, values);
    std::copy(frame.p1, frame.p1 + 3, values + 5);
    m_holder.count = 2;
}

// Only the count changes; the array stays allocated, and Element then throws for every index.
void SurfaceHolderBuffer::SetEmpty() { m_holder.count = 0; }

void InitSurfaceFrame(SurfaceHolderBuffer& holder) { holder.SetFrame(Program().defaultFrame); }

void SetProgressTotal(int32_t total) { TheProgress() = Progress{total, 0}; }

// Runs once per face added, so the total must count two faces for each triangle and one for each
// rim edge: a lone triangle with three rim edges takes 5 steps. The percentage is rounded, so step
// 3 of 8 shows 38.
void StepProgress()
{
    Progress& progress = TheProgress();
    if (progress.total <= 0)
        return;
    ++progress.counter;
    const LONG percent = static_cast<LONG>(std::lround(progress.counter * 100.0 / progress.total));
    TheMain().Halvo.Call("ProgressPosition", {percent});
}

// A block is its vertices, one separator and four matrix rows. With six vertices from 0, the
// separator is 6, the matrix 7 to 10 and the next block starts at 11.
void CreateTiledSurfaces(int32_t id, int32_t index, int32_t key, SurfaceHolderBuffer& geometry,
                         SurfaceHolderBuffer& outline)
{
    HostObject& halvo = TheMain().Halvo;
    HostObject style = NewStyle(halvo);
    for (int32_t start = 0; start < geometry.Count();) {
        int32_t separator = start;
        while (separator < geometry.Count() && geometry.Element(separator)[2] >= 0)
            ++separator;
        // Also ends the loop when no separator was found, as the index then equals the count.
        if (separator + 4 >= geometry.Count())
            break;  // a block without its matrix
        // Errors are caught for each surface, so a failed front is shown and the rim and later
        // blocks are still built.
        for (bool top : {true, false}) {
            try {
                CreateTiledSurface(id, index, key, geometry, outline, start, separator - start, separator + 1, style,
                                   top);
            } catch (const TegulonError& error) {
                ShowErrorMessage(error.Description());
            }
        }
        start = separator + 5;
    }
    halvo.Call("Redraw");
}

}  // namespace tegulon
