// A small library that the module tests load by its Windows name ("ModuleFixture.dll").
extern "C" __attribute__((visibility("default"))) int ModuleFixtureAnswer() { return 42; }
