// A module with nothing but a version resource, loaded by the application tests.
extern "C" int VersionedModuleLoaded() { return 1; }
