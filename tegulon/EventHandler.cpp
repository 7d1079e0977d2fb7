#include "tegulon/EventHandler.h"

#include "com/Unknown.h"
#include "tegulon/FliesenProc.h"
#include "tegulon/HostObject.h"
#include "tegulon/LoadAndSave.h"
#include "tegulon/Main.h"
#include "tegulon/TegulonError.h"
#include "tegulon/ZudedorBinding.h"

namespace tegulon {

namespace {

constexpr int32_t kPositionCallback = 1;
constexpr int32_t kEventCallback = 2;
constexpr int32_t kSurfaceRemovalCallback = 3;
constexpr int32_t kPlanLoadedCallback = 4;

// The engine's callbacks are C frames: an error that the procedure does not trap is reported
// here instead of unwinding through the engine, which goes on with its gesture.
template <class Body>
void AtCallbackBoundary(Body body)
{
    if (ProgramEnded())
        return;
    try {
        body();
    } catch (const TegulonError& error) {
        ReportError(error);
    }
}

HostObject Referenced(void** reference)
{
    if (!reference || !*reference)
        return {};
    CComVariant value(static_cast<IUnknown*>(*reference));
    return HostObject::From(value);
}

void OnPosition(int32_t kind, float x, float y)
{
    AtCallbackBoundary([&] { PositionCallback(kind, x, y); });
}

// Traps its own errors; the boundary catches what the error box itself may raise.
int32_t OnEvent(int32_t code, int32_t a, int32_t b)
{
    int32_t result = 0;
    AtCallbackBoundary([&] { result = EngineEventCallback(code, a, b); });
    return result;
}

void OnSurfaceRemoval(void** object1, void** object2, void** object3, void** object4)
{
    AtCallbackBoundary([&] { RemoveSurfaceObjects(object1, object2, object3, object4); });
}

// Kept by the engine, which never calls it; the editor re-creates the surfaces itself once the
// host reports a loaded building.
void OnPlanLoaded()
{
    AtCallbackBoundary([] { RecreateAllPlans(nullptr); });
}

}  // namespace

void RegisterEventCallbacks()
{
    Zudedor().SetFunctionPointer(reinterpret_cast<void*>(&OnPosition), kPositionCallback);
    Zudedor().SetFunctionPointer(reinterpret_cast<void*>(&OnEvent), kEventCallback);
    Zudedor().SetFunctionPointer(reinterpret_cast<void*>(&OnSurfaceRemoval), kSurfaceRemovalCallback);
    Zudedor().SetFunctionPointer(reinterpret_cast<void*>(&OnPlanLoaded), kPlanLoadedCallback);
}

void RemoveSurfaceObjects(void** object1, void**, void** object3, void**)
{
    Main* main = MainForm();
    if (!main)
        throw TegulonError(kErrorObjectRequired, "Objet requis (Main)");
    HostObject drawing = main->Halvo.Object("Drawing2D");
    HostObject object3D = Referenced(object1);
    if (!object3D.IsNothing())
        object3D.Call("Remove", {LONG{-1}});
    HostObject outline = Referenced(object3);
    if (!outline.IsNothing())
        drawing.Call("Remove", {CComVariant(outline.Get())});
}

}  // namespace tegulon
