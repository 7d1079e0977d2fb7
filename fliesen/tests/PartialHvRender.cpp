// A rendering library that lacks one of the functions the engine binds (lmDelTex): the engine
// must refuse it. The functions are never called.
#define PARTIAL_EXPORT(name) \
    extern "C" __attribute__((visibility("default"))) int name() { return 0; }

PARTIAL_EXPORT(lm2DInit)
PARTIAL_EXPORT(lm2DClear)
PARTIAL_EXPORT(lm2DTexPol)
PARTIAL_EXPORT(lm2DColPol)
PARTIAL_EXPORT(lm2DColPolLine)
PARTIAL_EXPORT(lm2DFree)
PARTIAL_EXPORT(lm2DToTex)
PARTIAL_EXPORT(AllocateTesselPol)
PARTIAL_EXPORT(DeallocateTesselPol)
PARTIAL_EXPORT(BeginPolygon)
PARTIAL_EXPORT(AddHolePolygon)
PARTIAL_EXPORT(EndPolygon)
PARTIAL_EXPORT(DeallocateTesselPntsAndTris)
PARTIAL_EXPORT(lmLoadTex)
PARTIAL_EXPORT(lmSaveTex)
