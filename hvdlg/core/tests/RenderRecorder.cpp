/*
 * Wraps the HvRender functions a test program calls, so that a test can check which calls were
 * made and with what key arguments. Each FORWARD line defines one exported wrapper that finds the
 * real function through Next, notes the call through a Recording and passes the arguments on
 * unchanged. The notes go into one list for the whole process, while a counter for each thread
 * tells outer calls from nested ones. The wrappers work only if this library comes before HvRender
 * in the symbol search order.
 */
#include "RenderRecorder.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "HvRender/HvRender.h"

// The list is built on first use, so a wrapper that runs during another library's static
// initialisation already finds it constructed. The reference is to the list itself, which lets a
// test clear it.
std::vector<RenderCall>& RenderCalls()
{
    static std::vector<RenderCall> calls;
    return calls;
}

std::vector<std::string> RenderCallNames()
{
    std::vector<std::string> names;
    for (const RenderCall& call : RenderCalls())
        names.push_back(call.name);
    return names;
}

namespace {

// Counted per thread, so a call in progress on one thread does not hide a call made on another.
thread_local int t_depth = 0;

// Records the outermost call only: HvRender's calls to its own exports come here too.
struct Recording {
    // The test sees the depth before the increment. An outer call finds 0 and is noted; a wrapper
    // entered from inside it finds 1 and only counts. The note is made before forwarding, so the
    // list is in the order in which calls begin.
    Recording(const char* name, std::string detail)
    {
        if (t_depth++ == 0)
            RenderCalls().push_back({name, std::move(detail)});
    }
    // Runs after the forwarded call has returned, or when an exception leaves it, so the depth
    // falls back to 0 either way.
    ~Recording() { --t_depth; }
};

template <class Function>
Function Next(const char* name)
{
    // RTLD_NEXT starts the search behind the library holding this code. A plain lookup could find
    // the wrapper itself and recurse without end.
    void* next = dlsym(RTLD_NEXT, name);
    if (!next) {
        std::fprintf(stderr, "RenderRecorder: %s not found after the recorder\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(next);
}

std::string Null(const void* pointer) { return pointer ? "" : "null"; }

}  // namespace

// The parentheses round parameters and arguments keep their commas inside one macro argument. The
// return type comes from the header's own declaration, and returning the call's result also works
// for void functions. The lookup runs once per wrapper, but detail is evaluated on every call,
// nested ones included, so it must cope with null arguments.
#define FORWARD(name, parameters, arguments, detail)                      \
    HVRENDER_API auto name parameters -> decltype(name arguments)                 \
    {                                                                     \
        static const auto next = Next<decltype(&name)>(#name);            \
        Recording recording(#name, detail);                               \
        return next arguments;                                            \
    }

// A null path becomes an empty detail because a std::string must not be built from a null pointer.
// Numbers go through std::to_string, which gives floats six decimals: a red of 0.5 in
// lmDefineAmbLs is noted as "0.500000".
FORWARD(lmLoadObj,
        (const char* path, char* text, int32_t flags, lmobjinfotyp* info, lmobjtyp** object, int32_t* textures),
        (path, text, flags, info, object, textures), path ? path : "")
FORWARD(lmGetObjTexNames, (const lmobjtyp* object, int32_t* count, char* names), (object, count, names), "")
FORWARD(lmLoadTex,
        (const char* path, int32_t flags, lmtextyp** texture, int32_t* width, int32_t* height, int32_t* bits),
        (path, flags, texture, width, height, bits), path ? path : "")
FORWARD(lmDelTex, (lmtextyp** texture), (texture), "")
FORWARD(lmDelObj, (lmobjtyp** object), (object), "")
FORWARD(lmMakeIObj, (const lmobjtyp* object, int32_t r1, lmtextyp** textures, int32_t r2, int32_t r3, int32_t r4,
                     int32_t r5, const float matrix[16], lmiobjtyp** instance),
        (object, r1, textures, r2, r3, r4, r5, matrix, instance), Null(textures))
FORWARD(lmMakeIObjList, (int32_t count, lmiobjtyp* const* instances, lmiobjtyp*** list), (count, instances, list),
        std::to_string(count))
FORWARD(lmSetPosOfIObj, (lmiobjtyp* instance, int32_t r1, int32_t r2, const float matrix[16]),
        (instance, r1, r2, matrix),
        "")
FORWARD(lmDelIObj, (lmiobjtyp** instance), (instance), "")
FORWARD(lmDelIObjList, (lmiobjtyp*** list), (list), "")
FORWARD(lmNewWorld, (const lmworldtyp* world, lmworldhandle** handle), (world, handle), "")
FORWARD(lmChangeWorld, (const lmworldtyp* world, lmworldhandle* handle), (world, handle), Null(handle))
FORWARD(lmDelWorld, (lmworldhandle** handle), (handle), "")
FORWARD(lmDefineAmbLs, (float red, float green, float blue), (red, green, blue), std::to_string(red))
FORWARD(lmAddLs, (int32_t kind, const float position[3], const float colour[3], int32_t value, lstyp** light),
        (kind, position, colour, value, light), std::to_string(kind))
FORWARD(lmDeleteLs, (lstyp** light), (light), "")
FORWARD(lmSetClearColor, (float red, float green, float blue), (red, green, blue), "")
FORWARD(lmNewShape, (lmshapetyp** shape), (shape), "")
FORWARD(lmClearShape, (lmshapetyp* shape), (shape), "")
FORWARD(lmAddRecToShape, (const recttyp* rect, lmshapetyp* shape), (rect, shape), "")
FORWARD(lmDelShape, (lmshapetyp** shape), (shape), "")
FORWARD(lmNewFZBuffer, (int32_t width, int32_t height, int32_t kind, lmzbuffertyp** zbuffer),
        (width, height, kind, zbuffer), std::to_string(width) + "x" + std::to_string(height))
FORWARD(lmFillFZBuffer, (lmzbuffertyp* zbuffer, const recttyp* rect), (zbuffer, rect), Null(rect))
FORWARD(lmDelFZBuffer, (lmzbuffertyp** zbuffer), (zbuffer), "")
FORWARD(lmDrawIObjList, (const lmrendercontext* context, lmiobjtyp* const* list, const lmshapetyp* shape, int32_t r),
        (context, list, shape, r),
        context ? std::to_string(context->mode) + " " + std::to_string(context->polygonLimit) : "null")
FORWARD(lmBitBltDC, (HDC dc, int32_t offset, int32_t r1, int32_t r2, const lmzbuffertyp* zbuffer, const recttyp* rect,
                     int32_t r3, int32_t r4, int32_t drawingHeight, int32_t r5),
        (dc, offset, r1, r2, zbuffer, rect, r3, r4, drawingHeight, r5), Null(zbuffer))
FORWARD(lmDefineAltBitBlt, (const lmaltblittyp* record), (record), "")
FORWARD(lmDelAltBitBlt, (void), (), "")
FORWARD(lmLoadDIB, (const char* path, HGLOBAL* dib), (path, dib), path ? path : "")
FORWARD(CanUseSkyDLL, (int32_t reserved), (reserved), "")
