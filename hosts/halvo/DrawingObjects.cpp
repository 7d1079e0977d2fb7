// The objects clients make: lines and polylines of the plan, surface styles, 3D surfaces and
// their 3D objects, and the plan view's object.
#include <cmath>

#include "DispatchMembers.h"
#include "HostCore.h"
#include "com/Bstr.h"
#include "com/SafeArray.h"

namespace halvo_host {

namespace {

// What lines and polylines share.
template <class Derived, class Interface>
class DrawingBase : public HostDispatch<Derived, Interface> {
public:
    // Accessors write their call to the core's record before they touch the value, and a setter's
    // entry ends in "=" to tell a write from a read. Colour, LineWidth and Display leave the
    // object through Snapshot; the other values here are stored and handed back unchanged.
    HRESULT get_UserData(LONG_PTR* data) override
    {
        Rec("UserData");
        return Give(m_userData, data);
    }
    HRESULT put_UserData(LONG_PTR data) override
    {
        Rec("UserData=", data);
        m_userData = data;
        return S_OK;
    }
    HRESULT get_Display(VARIANT_BOOL* on) override
    {
        Rec("Display");
        return Give(Flag(m_display), on);
    }
    HRESULT put_Display(VARIANT_BOOL on) override
    {
        Rec("Display=", on != 0);
        // COM's VARIANT_TRUE is -1, yet a client may pass 1. Testing against zero takes both as
        // true, and the flag is kept as a plain bool until Flag turns it back for the getter.
        m_display = on != 0;
        return S_OK;
    }
    HRESULT get_DeferredUpdate(VARIANT_BOOL* on) override
    {
        Rec("DeferredUpdate");
        return Give(Flag(m_deferred), on);
    }
    HRESULT put_DeferredUpdate(VARIANT_BOOL on) override
    {
        Rec("DeferredUpdate=", on != 0);
        m_deferred = on != 0;
        return S_OK;
    }
    HRESULT get_Colour(LONG* colour) override
    {
        Rec("Colour");
        return Give(m_colour, colour);
    }
    HRESULT put_Colour(LONG colour) override
    {
        Rec("Colour=", colour);
        m_colour = colour;
        return S_OK;
    }
    HRESULT get_LineWidth(float* width) override
    {
        Rec("LineWidth");
        return Give(m_lineWidth, width);
    }
    HRESULT put_LineWidth(float width) override
    {
        Rec("LineWidth=", width);
        m_lineWidth = width;
        return S_OK;
    }
    HRESULT get_LineStyle(float* style) override
    {
        Rec("LineStyle");
        return Give(m_lineStyle, style);
    }
    HRESULT put_LineStyle(float style) override
    {
        Rec("LineStyle=", style);
        m_lineStyle = style;
        return S_OK;
    }
    HRESULT get_Layer(LONG* layer) override
    {
        Rec("Layer");
        return Give(m_layer, layer);
    }
    HRESULT put_Layer(LONG layer) override
    {
        Rec("Layer=", layer);
        m_layer = layer;
        return S_OK;
    }
    HRESULT get_Keep(VARIANT_BOOL* keep) override
    {
        Rec("Keep");
        return Give(Flag(m_keep), keep);
    }
    HRESULT put_Keep(VARIANT_BOOL keep) override
    {
        Rec("Keep=", keep != 0);
        m_keep = keep != 0;
        return S_OK;
    }

protected:
    // Protected and not virtual: nobody can delete a drawing through this base, so its lifetime
    // stays with the reference counting of the finished COM class.
    ~DrawingBase() = default;
    // Puts the object's kind and number in front of the member name, for example "Polyline #7".
    // Derived::kKind can be used here although Derived is still incomplete when this base is
    // instantiated, because a member template's body is compiled only once it is called.
    template <class... Values>
    void Rec(const char* member, const Values&... values)
    {
        this->Core().Rec(std::string(Derived::kKind) + " #" + std::to_string(m_serial), member, values...);
    }
    // Fills the part of a snapshot that both kinds of drawing share. The derived class adds its
    // points afterwards, and a polyline its closed flag too, so Drawing must call this as well as
    // copy its own data.
    void Snapshot(DrawingSnapshot& drawing) const
    {
        drawing.colour = m_colour;
        drawing.lineWidth = m_lineWidth;
        drawing.display = m_display;
        drawing.serial = m_serial;
    }

    // Set in the body of the derived constructors, since the base has no constructor that takes
    // it. The factories at the end hand out the number, and a surface's outline link refers to a
    // drawing by it.
    int m_serial = 0;
    LONG_PTR m_userData = 0;
    bool m_display = false, m_deferred = false, m_keep = false;
    LONG m_colour = 0, m_layer = 0;
    float m_lineWidth = 0, m_lineStyle = 0;
};

// The shared members sit at dispatch ids 101 to 108, clear of each class's own ids, which count
// from 1. A new shared member needs an id above 108, and a class's own members must stay below
// 101.
#define HALVO_DRAWING_MEMBERS(T)                                                                                \
    HALVO_PROPERTY(T, UserData, 101), HALVO_PROPERTY(T, Display, 102), HALVO_PROPERTY(T, DeferredUpdate, 103), \
        HALVO_PROPERTY(T, Colour, 104), HALVO_PROPERTY(T, LineWidth, 105), HALVO_PROPERTY(T, LineStyle, 106),  \
        HALVO_PROPERTY(T, Layer, 107), HALVO_PROPERTY(T, Keep, 108)

// An open-ended list of plan points with closed and filled marks. Points can be appended and read
// back, but not changed or removed, so an index a client has learned goes on naming the same
// point.
class Polyline final : public com::ComObject<DrawingBase<Polyline, IHalvoPolyline>, HostObjectImpl> {
public:
    static constexpr const char* kKind = "Polyline";
    Polyline(int serial, LONG code)
    {
        m_serial = serial;
        m_code = code;
    }
    static const com::DispatchTable& DispatchMembers();

    HRESULT get_PointCount(LONG* count) override
    {
        Rec("PointCount");
        return Give(static_cast<LONG>(m_points.size()), count);
    }
    HRESULT AddPoint(double x, double y) override
    {
        Rec("AddPoint", x, y);
        // NaN and infinity are refused before the list is touched, so a failed call leaves
        // PointCount as it was. The attempt is still in the record, because Rec ran first.
        if (!std::isfinite(x) || !std::isfinite(y))
            return E_INVALIDARG;
        // Coordinates arrive as double and are kept as float, so Point may return a slightly
        // different number: 0.1 comes back as about 0.100000001. Comparisons with the original
        // value need a tolerance.
        m_points.push_back({static_cast<float>(x), static_cast<float>(y)});
        return S_OK;
    }
    HRESULT Point(LONG index, double* x, double* y) override
    {
        Rec("Point", index);
        if (!x || !y)
            return E_POINTER;
        // Clients count points from 1. With three points, 1 to 3 are accepted and 0 and 4 are
        // refused. Testing for less than 1 first matters: a negative index cast to size_t would
        // become a huge number, and index - 1 below relies on it as well.
        if (index < 1 || static_cast<size_t>(index) > m_points.size())
            return E_INVALIDARG;
        *x = m_points[index - 1].x;
        *y = m_points[index - 1].y;
        return S_OK;
    }
    HRESULT get_Closed(LONG* closed) override
    {
        Rec("Closed");
        return Give(m_closed, closed);
    }
    HRESULT put_Closed(LONG closed) override
    {
        Rec("Closed=", closed);
        m_closed = closed;
        return S_OK;
    }
    HRESULT get_Filled(LONG* filled) override
    {
        Rec("Filled");
        return Give(m_filled, filled);
    }
    HRESULT put_Filled(LONG filled) override
    {
        Rec("Filled=", filled);
        m_filled = filled;
        return S_OK;
    }
    // Hands out a copy of the points, so the snapshot stays valid when the polyline later grows or
    // is released. Returning true is what marks this object as a drawing; Object3D::LinkOutline
    // relies on that answer.
    bool Drawing(DrawingSnapshot& drawing) override
    {
        Snapshot(drawing);
        drawing.points = m_points;
        drawing.closed = m_closed != 0;
        return true;
    }

private:
    LONG m_code = 0, m_closed = 0, m_filled = 0;
    std::vector<PlanPoint> m_points;
};

// Built once, on the first call, and shared by all polylines. Each entry gives the late-bound
// name, the id, the kind of call, the argument types and a function that unpacks the arguments and
// calls the same method that early-bound clients use.
const com::DispatchTable& Polyline::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<Polyline>({
        HALVO_DRAWING_MEMBERS(Polyline),
        HALVO_GETTER(Polyline, PointCount, 1),
        {"AddPoint", 2, DISPATCH_METHOD, {VT_R8, VT_R8},
         [](Polyline& self, com::DispatchCall& call) {
             return self.AddPoint(call.Arguments().Double(0), call.Arguments().Double(1));
         }},
        {"Point", 3, DISPATCH_METHOD, {VT_I4, VT_BYREF | VT_R8, VT_BYREF | VT_R8},
         [](Polyline& self, com::DispatchCall& call) {
             // The point goes into locals first and reaches the caller's references only after
             // Point has succeeded, so a bad index leaves the caller's variables alone. Argument 0
             // is the index, which is why x and y go to positions 1 and 2.
             double x = 0, y = 0;
             HRESULT result = self.Point(call.Arguments().Long(0), &x, &y);
             if (SUCCEEDED(result))
                 result = Output(call, 1, x);
             return SUCCEEDED(result) ? Output(call, 2, y) : result;
         }},
        HALVO_PROPERTY(Polyline, Closed, 4),
        HALVO_PROPERTY(Polyline, Filled, 5),
    });
    return table;
}

// A drawing of exactly two points, which are set and read together. It shares the numbering and
// the common properties of the polylines.
class Line final : public com::ComObject<DrawingBase<Line, IHalvoLine>, HostObjectImpl> {
public:
    static constexpr const char* kKind = "Line";
    explicit Line(int serial) { m_serial = serial; }
    static const com::DispatchTable& DispatchMembers();

    HRESULT SetPoints(double x1, double y1, double x2, double y2) override
    {
        Rec("SetPoints", x1, y1, x2, y2);
        // All four numbers are checked before either end is stored. A call with one bad coordinate
        // therefore leaves the line where it was, instead of moving one end.
        for (double v : {x1, y1, x2, y2})
            if (!std::isfinite(v))
                return E_INVALIDARG;
        m_points[0] = {static_cast<float>(x1), static_cast<float>(y1)};
        m_points[1] = {static_cast<float>(x2), static_cast<float>(y2)};
        return S_OK;
    }
    HRESULT GetPoints(double* x1, double* y1, double* x2, double* y2) override
    {
        Rec("GetPoints");
        if (!x1 || !y1 || !x2 || !y2)
            return E_POINTER;
        *x1 = m_points[0].x;
        *y1 = m_points[0].y;
        *x2 = m_points[1].x;
        *y2 = m_points[1].y;
        return S_OK;
    }
    bool Drawing(DrawingSnapshot& drawing) override
    {
        Snapshot(drawing);
        // The end pointer m_points + 2 lies one past the last point, so both ends are copied. The
        // closed flag of the snapshot is not touched here and keeps what the caller had in it.
        drawing.points.assign(m_points, m_points + 2);
        return true;
    }

private:
    PlanPoint m_points[2];
};

const com::DispatchTable& Line::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<Line>({
        HALVO_DRAWING_MEMBERS(Line),
        {"SetPoints", 1, DISPATCH_METHOD, {VT_R8, VT_R8, VT_R8, VT_R8},
         [](Line& self, com::DispatchCall& call) {
             const auto& a = call.Arguments();
             return self.SetPoints(a.Double(0), a.Double(1), a.Double(2), a.Double(3));
         }},
        {"GetPoints", 2, DISPATCH_METHOD, std::vector<VARTYPE>(4, VT_BYREF | VT_R8),
         [](Line& self, com::DispatchCall& call) {
             // The loop stops at the first output that cannot be written and returns that error;
             // outputs already written keep their new values.
             double v[4] = {};
             HRESULT result = self.GetPoints(&v[0], &v[1], &v[2], &v[3]);
             for (UINT i = 0; i < 4 && SUCCEEDED(result); ++i)
                 result = Output(call, i, v[i]);
             return result;
         }},
    });
    return table;
}

// Holds seven appearance values that it stores without checking their range. Faces do not keep a
// pointer to the style: Surface3D::AddFace asks for its number through StyleSerial and stores
// that, so what counts there is the number, not the values at that moment.
class SurfaceStyle final : public com::ComObject<HostDispatch<SurfaceStyle, IHalvoSurfaceStyle>, HostObjectImpl> {
public:
    explicit SurfaceStyle(int serial) : m_serial(serial) {}
    static const com::DispatchTable& DispatchMembers();

// Generates the getter and setter of one value, with the recorded name taken from the macro
// argument: Ambient gives "Ambient" and "Ambient=". The name must match the interface's member, or
// the override will not compile.
#define HALVO_STYLE_VALUE(name, type, member)          \
    HRESULT get_##name(type* value) override           \
    {                                                  \
        Rec(#name);                                    \
        return Give(member, value);                    \
    }                                                  \
    HRESULT put_##name(type value) override            \
    {                                                  \
        Rec(#name "=", value);                         \
        member = value;                                \
        return S_OK;                                   \
    }
    HALVO_STYLE_VALUE(Ambient, float, m_ambient)
    HALVO_STYLE_VALUE(Diffuse, float, m_diffuse)
    HALVO_STYLE_VALUE(Specular, float, m_specular)
    HALVO_STYLE_VALUE(Colour, LONG, m_colour)
    HALVO_STYLE_VALUE(SpecularColour, LONG, m_specularColour)
    HALVO_STYLE_VALUE(Transparency, float, m_transparency)
    HALVO_STYLE_VALUE(Smooth, LONG, m_smooth)
#undef HALVO_STYLE_VALUE

    int StyleSerial() override { return m_serial; }

private:
    template <class... Values>
    void Rec(const char* member, const Values&... values)
    {
        Core().Rec("Style #" + std::to_string(m_serial), member, values...);
    }
    // AddFace reads a number of 0 as "no style", so a usable style needs a number other than 0.
    int m_serial;
    float m_ambient = 0, m_diffuse = 0, m_specular = 0, m_transparency = 0;
    LONG m_colour = 0, m_specularColour = 0, m_smooth = 0;
};

const com::DispatchTable& SurfaceStyle::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<SurfaceStyle>({
        HALVO_PROPERTY(SurfaceStyle, Ambient, 1),
        HALVO_PROPERTY(SurfaceStyle, Diffuse, 2),
        HALVO_PROPERTY(SurfaceStyle, Specular, 3),
        HALVO_PROPERTY(SurfaceStyle, Colour, 4),
        HALVO_PROPERTY(SurfaceStyle, SpecularColour, 5),
        HALVO_PROPERTY(SurfaceStyle, Transparency, 6),
        HALVO_PROPERTY(SurfaceStyle, Smooth, 7),
    });
    return table;
}

// Keeps nothing but the number of its surface. Value, matrix, outline link and the removed mark
// live in that surface's record in the core, so two 3D objects made from one surface see and
// change the same data.
class Object3D final : public com::ComObject<HostDispatch<Object3D, IHalvoObject3D>, HostObjectImpl> {
public:
    explicit Object3D(int surface) : m_surface(surface) {}
    static const com::DispatchTable& DispatchMembers();

    HRESULT get_Value(LONG* value) override
    {
        Rec("Value");
        // The record is looked up by number at each call instead of keeping a pointer between
        // calls, as further surfaces are added to the same collection. Reading the value still
        // works after Remove, whereas setting it does not.
        SurfaceRecord* surface = Core().Surface(m_surface);
        return surface ? Give(surface->value, value) : E_FAIL;
    }
    HRESULT put_Value(LONG value) override
    {
        Rec("Value=", value);
        SurfaceRecord* surface = Core().Surface(m_surface);
        if (!surface || surface->removed)
            return E_FAIL;
        surface->value = value;
        return S_OK;
    }
    HRESULT SetMatrix(VARIANT matrix) override
    {
        float values[16];
        // ReadMatrix fills a local array, and the record is written only after all 16 numbers have
        // been read and the surface has been found. A matrix with one bad element therefore leaves
        // the previous one whole.
        if (!ReadMatrix(matrix, values)) {
            Rec("SetMatrix", "<not 16 numbers>");
            return E_INVALIDARG;
        }
        std::ostringstream text;
        // Joins the numbers with single spaces and none in front, so the record shows the matrix
        // as one argument.
        for (int i = 0; i < 16; ++i)
            text << (i ? " " : "") << values[i];
        Rec("SetMatrix", text.str());
        SurfaceRecord* surface = Core().Surface(m_surface);
        if (!surface || surface->removed)
            return E_FAIL;
        std::copy(values, values + 16, surface->matrix);
        surface->hasMatrix = true;
        return S_OK;
    }
    HRESULT LinkOutline(IDispatch* outline, LONG_PTR cursor, BSTR name) override
    {
        DrawingSnapshot drawing;
        IHostObject* host = HostObjectOf(outline);
        // Any host object may be passed; only one whose Drawing returns true counts as an outline.
        // The snapshot is taken before Rec so that the entry can show the drawing's number, or
        // "Nothing" for an unsuitable object.
        const bool isDrawing = host && host->Drawing(drawing);
        Rec("LinkOutline", isDrawing ? "#" + std::to_string(drawing.serial) : std::string("Nothing"), cursor,
            Quoted(name));
        SurfaceRecord* surface = Core().Surface(m_surface);
        if (!isDrawing)
            return E_INVALIDARG;
        if (!surface || surface->removed)
            return E_FAIL;
        // Only the drawing's number is kept, not a reference, so the link does not hold the
        // drawing alive. The cursor is stored as it came, without being interpreted.
        surface->outline = drawing.serial;
        surface->cursor = cursor;
        surface->linkName = com::Utf8FromBstr(name);
        return S_OK;
    }
    HRESULT Remove(LONG how) override
    {
        Rec("Remove", how);
        SurfaceRecord* surface = Core().Surface(m_surface);
        if (!surface)
            return E_FAIL;
        // Only -1 is accepted, and this is tested before the removed mark, so a wrong argument is
        // an error even on an object already removed.
        if (how != -1)
            return E_INVALIDARG;
        // A second removal is not an error: S_FALSE passes SUCCEEDED but tells the caller that
        // nothing changed. The record itself stays in place with its mark, so that later calls can
        // still find it.
        if (surface->removed)
            return S_FALSE;
        surface->removed = true;
        return S_OK;
    }
    int SurfaceSerial() override { return m_surface; }

private:
    template <class... Values>
    void Rec(const char* member, const Values&... values)
    {
        Core().Rec("Object3D #" + std::to_string(m_surface), member, values...);
    }
    // A safe array (or a reference to one) of 16 numbers.
    static bool ReadMatrix(const VARIANT& matrix, float values[16])
    {
        // A late-bound caller may pass a variant by reference, so one such level is unwrapped
        // before the type is examined.
        const VARIANT* value = &matrix;
        if (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal)
            value = value->pvarVal;
        SAFEARRAY* array = nullptr;
        // With VT_BYREF the variant holds the address of an array pointer, otherwise the pointer
        // itself. Anything that is not an array leaves array null and is refused below.
        if (value->vt & VT_ARRAY)
            array = (value->vt & VT_BYREF) ? (value->pparray ? *value->pparray : nullptr) : value->parray;
        LONG low = 0, high = -1;
        // One dimension with 16 elements is required, whatever the lower bound: 0 to 15 and 1 to
        // 16 both pass. A 4 by 4 array is refused although it also has 16 elements.
        if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &low)) ||
            FAILED(SafeArrayGetUBound(array, 1, &high)) || high - low + 1 != 16)
            return false;
        VARTYPE type = VT_EMPTY;
        if (FAILED(SafeArrayGetVartype(array, &type)))
            return false;
        for (LONG i = 0; i < 16; ++i) {
            LONG index = low + i;
            VARIANT element;
            VariantInit(&element);
            // SafeArrayGetElement writes the array's own element type, so the target must match
            // it: a whole VARIANT, a float or a double. An array declared as integers is refused,
            // while integers inside an array of variants go through the conversion below.
            if (type == VT_VARIANT) {
                if (FAILED(SafeArrayGetElement(array, &index, &element)))
                    return false;
            } else if (type == VT_R4) {
                element.vt = VT_R4;
                if (FAILED(SafeArrayGetElement(array, &index, &element.fltVal)))
                    return false;
            } else if (type == VT_R8) {
                element.vt = VT_R8;
                if (FAILED(SafeArrayGetElement(array, &index, &element.dblVal)))
                    return false;
            } else {
                return false;
            }
            VARIANT number;
            VariantInit(&number);
            const HRESULT converted = VariantChangeType(&number, &element, 0, VT_R8);
            // The element may be a copy that owns a string or an object, so it is cleared before
            // the result is tested; otherwise the early return would leak it. The converted number
            // is a plain double and needs no clearing.
            VariantClear(&element);
            if (FAILED(converted) || !std::isfinite(number.dblVal))
                return false;
            values[i] = static_cast<float>(number.dblVal);
        }
        return true;
    }
    int m_surface;
};

const com::DispatchTable& Object3D::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<Object3D>({
        HALVO_PROPERTY(Object3D, Value, 1),
        {"SetMatrix", 2, DISPATCH_METHOD, {VT_VARIANT},
         [](Object3D& self, com::DispatchCall& call) { return self.SetMatrix(call.Arguments()[0]); }},
        {"LinkOutline", 3, DISPATCH_METHOD, {VT_DISPATCH, VT_I8, VT_BSTR},
         [](Object3D& self, com::DispatchCall& call) {
             // The cursor travels as a 64-bit integer in late-bound calls and is narrowed to the
             // pointer size only here.
             const auto& a = call.Arguments();
             return self.LinkOutline(a[0].pdispVal, static_cast<LONG_PTR>(a[1].llVal), a[2].bstrVal);
         }},
        {"Remove", 4, DISPATCH_METHOD, {VT_I4},
         [](Object3D& self, com::DispatchCall& call) { return self.Remove(call.Arguments().Long(0)); }},
    });
    return table;
}

// Collects faces in its record in the core. Clients set corners with SetVertex, then AddTriangle
// or AddQuad copies them into a face, and Create3DObject needs at least one face. The name and the
// faces live in the record; only the corners being prepared are kept in the object.
class Surface3D final : public com::ComObject<HostDispatch<Surface3D, IHalvoSurface3D>, HostObjectImpl> {
public:
    explicit Surface3D(int serial) : m_serial(serial) {}
    static const com::DispatchTable& DispatchMembers();

    HRESULT SetVertex(LONG index, double x, double y, double z, double u, double v) override
    {
        Rec("SetVertex", index, x, y, z, u, v);
        // Corners count from 0 to 3, unlike the points of a polyline, which count from 1.
        if (index < 0 || index > 3)
            return E_INVALIDARG;
        const double values[5] = {x, y, z, u, v};
        for (int i = 0; i < 5; ++i) {
            if (!std::isfinite(values[i]))
                return E_INVALIDARG;
            m_vertices[index][i] = static_cast<float>(values[i]);
        }
        return S_OK;
    }
    // A triangle takes corners 0 to 2 and a quad takes 0 to 3, so corner 3 has no influence on a
    // triangle.
    HRESULT AddTriangle(IDispatch* style, BSTR textureFile) override { return AddFace("AddTriangle", 3, style, textureFile); }
    HRESULT AddQuad(IDispatch* style, BSTR textureFile) override { return AddFace("AddQuad", 4, style, textureFile); }
    HRESULT get_Name(BSTR* name) override
    {
        Rec("Name");
        if (!name)
            return E_POINTER;
        SurfaceRecord* surface = Core().Surface(m_serial);
        *name = com::BstrFromUtf8(surface ? surface->name : "");
        return S_OK;
    }
    HRESULT put_Name(BSTR name) override
    {
        Rec("Name=", Quoted(name));
        if (SurfaceRecord* surface = Core().Surface(m_serial))
            surface->name = com::Utf8FromBstr(name);
        return S_OK;
    }
    HRESULT Create3DObject(IDispatch** object) override
    {
        Rec("Create3DObject");
        if (!object)
            return E_POINTER;
        *object = nullptr;
        SurfaceRecord* surface = Core().Surface(m_serial);
        if (!surface)
            return E_FAIL;
        // Comes after the output has been set to null, so a caller that ignores the error does not
        // find an old pointer there.
        if (surface->faces.empty())
            return E_INVALIDARG;  // a 3D object of nothing
        *object = NewHostObject<Object3D>(m_core, m_serial);
        if (!*object)
            return E_OUTOFMEMORY;
        // Marked only once the object exists, so a failed creation leaves the surface as it was.
        surface->made3D = true;
        return S_OK;
    }
    int SurfaceSerial() override { return m_serial; }

private:
    template <class... Values>
    void Rec(const char* member, const Values&... values)
    {
        Core().Rec("Surface #" + std::to_string(m_serial), member, values...);
    }
    HRESULT AddFace(const char* member, int corners, IDispatch* style, BSTR textureFile)
    {
        IHostObject* host = HostObjectOf(style);
        const int styleSerial = host ? host->StyleSerial() : 0;
        Rec(member, styleSerial ? "Style #" + std::to_string(styleSerial) : std::string("Nothing"), Quoted(textureFile));
        // A face without a style is refused before the surface is looked up, and nothing is
        // appended. HostObjectOf gives the host's own view of the object, and an object of another
        // kind must answer 0 to be recognised as no style.
        if (!styleSerial)
            return E_INVALIDARG;
        SurfaceRecord* surface = Core().Surface(m_serial);
        if (!surface)
            return E_FAIL;
        SurfaceRecord::Face face;
        face.corners = corners;
        // The corners are copied and stay set in the object. After one triangle, setting corner 2
        // again and calling AddTriangle gives a second triangle that shares corners 0 and 1.
        for (int i = 0; i < corners; ++i)
            std::copy(m_vertices[i], m_vertices[i] + 5, face.vertices[i]);
        face.style = styleSerial;
        face.texture = com::Utf8FromBstr(textureFile);
        surface->faces.push_back(face);
        return S_OK;
    }
    int m_serial;
    // One row per corner, in the order x, y, z, u, v. The rows start at zero, so a corner that was
    // never set lies at the origin.
    float m_vertices[4][5] = {};
};

const com::DispatchTable& Surface3D::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<Surface3D>({
        {"SetVertex", 1, DISPATCH_METHOD, {VT_I4, VT_R8, VT_R8, VT_R8, VT_R8, VT_R8},
         [](Surface3D& self, com::DispatchCall& call) {
             const auto& a = call.Arguments();
             return self.SetVertex(a.Long(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4), a.Double(5));
         }},
        {"AddTriangle", 2, DISPATCH_METHOD, {VT_DISPATCH, VT_BSTR},
         [](Surface3D& self, com::DispatchCall& call) {
             return self.AddTriangle(call.Arguments()[0].pdispVal, call.Arguments()[1].bstrVal);
         }},
        {"AddQuad", 3, DISPATCH_METHOD, {VT_DISPATCH, VT_BSTR},
         [](Surface3D& self, com::DispatchCall& call) {
             return self.AddQuad(call.Arguments()[0].pdispVal, call.Arguments()[1].bstrVal);
         }},
        HALVO_PROPERTY(Surface3D, Name, 4),
        {"Create3DObject", 5, DISPATCH_METHOD, {},
         [](Surface3D& self, com::DispatchCall& call) {
             IDispatch* object = nullptr;
             const HRESULT result = self.Create3DObject(&object);
             if (SUCCEEDED(result))
                 Store(call.Result(), object);
             return result;
         }},
    });
    return table;
}

// The plan view as clients see it, without state of its own. Its list of temporary objects belongs
// to the core, and ending or cancelling input is recorded and has no further effect.
class View2D final : public com::ComObject<HostDispatch<View2D, IHalvoView2D>, HostObjectImpl> {
public:
    static const com::DispatchTable& DispatchMembers();
    HRESULT get_TempObjects(IHalvoObjectList** list) override
    {
        Core().Rec("View2D", "TempObjects");
        if (!list)
            return E_POINTER;
        // CopyTo adds a reference for the caller, who must release it. Each call returns the same
        // shared list, so objects added through one pointer show up through another.
        return Core().tempObjects.CopyTo(list);
    }
    HRESULT EndInput() override
    {
        Core().Rec("View2D", "EndInput");
        return S_OK;
    }
    HRESULT CancelInput() override
    {
        Core().Rec("View2D", "CancelInput");
        return S_OK;
    }
};

const com::DispatchTable& View2D::DispatchMembers()
{
    static const com::DispatchTable table = com::MakeDispatchTable<View2D>({
        HALVO_GETTER(View2D, TempObjects, 1),
        {"EndInput", 2, DISPATCH_METHOD, {}, &Call0<View2D, &View2D::EndInput>},
        {"CancelInput", 3, DISPATCH_METHOD, {}, &Call0<View2D, &View2D::CancelInput>},
    });
    return table;
}

}  // namespace

// Polylines and lines draw their numbers from the same counter: if a polyline gets 5, the next
// line gets 6. A number in an outline link therefore means one drawing, whatever its kind.
IHalvoPolyline* MakePolyline(const CorePtr& core, LONG code)
{
    return NewHostObject<Polyline>(core, core->nextDrawing++, code);
}

IHalvoLine* MakeLine(const CorePtr& core, LONG) { return NewHostObject<Line>(core, core->nextDrawing++); }

IHalvoSurfaceStyle* MakeSurfaceStyle(const CorePtr& core) { return NewHostObject<SurfaceStyle>(core, core->nextStyle++); }

// The kind and the smoothing angle are accepted for the interface's sake and not used. The record
// must be in the core before the client gets the object, since the surface's methods find their
// data through the number alone.
IHalvoSurface3D* MakeSurface3D(const CorePtr& core, LONG, double)
{
    const int serial = core->nextSurface++;
    SurfaceRecord record;
    record.serial = serial;
    core->record.surfaces.push_back(record);
    return NewHostObject<Surface3D>(core, serial);
}

IHalvoView2D* MakeView2D(const CorePtr& core) { return NewHostObject<View2D>(core); }

// Makes a further 3D object for a surface that already has a record; the number must be that of an
// existing surface, or its members fail with E_FAIL.
IDispatch* MakeObject3D(const CorePtr& core, int surface) { return NewHostObject<Object3D>(core, surface); }

}  // namespace halvo_host
