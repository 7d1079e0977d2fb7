// The ids of the test server ComTestServer.dll, shared by the server and the tests.
#pragma once

#include "com/Guid.h"

namespace comtest {

// An automation object: late-bound members and events. ProgIDs "ComTest.Automation.1" and the
// version-independent "ComTest.Automation".
constexpr CLSID kAutomationClass{0xBE352CA9, 0xF839, 0x4DA4, {0xBC, 0xCF, 0xCA, 0x1A, 0x80, 0xFC, 0xB9, 0x95}};
// A windowed control, ProgID "ComTest.Control.1"; it registers through a script of its own.
constexpr CLSID kControlClass{0xF99EBBA2, 0x3521, 0x438E, {0x93, 0x54, 0xEB, 0xBC, 0x88, 0xF2, 0x6D, 0xD4}};
constexpr IID kAutomationEvents{0x7CEB2D7F, 0x4D97, 0x4134, {0xB4, 0xC4, 0xB0, 0x04, 0xBB, 0x2D, 0x38, 0x4A}};
constexpr IID kControlEvents{0x12CDD745, 0x763E, 0x452D, {0x8B, 0x09, 0xEC, 0x3D, 0x57, 0x2F, 0x56, 0x63}};

// Members of the automation object.
constexpr LONG kCaption = 0;  // property (BSTR), the object's value
constexpr LONG kDescribe = 1;  // (BSTR text, LONG number) -> BSTR "text/number"
constexpr LONG kMeasure = 2;  // (BSTR text, LONG* length, BSTR* upper)
constexpr LONG kRefuse = 3;  // () fails with an exception
constexpr LONG kRaiseTicks = 4;  // (LONG count): event kTick count times
// Its event: Tick(LONG index, BSTR caption).
constexpr LONG kTick = 1;

// Members of the control.
constexpr LONG kShow = 5;  // (BSTR text, LONG count): drawn in the window, answered by kShown
constexpr LONG kText = 6;  // property get (BSTR)
// Its events.
constexpr LONG kClicked = 1;  // (LONG x, LONG y): the window was clicked
constexpr LONG kShown = 2;  // (BSTR text, LONG count)

// The module's registration script and the control's.
constexpr unsigned kServerScript = 1;
constexpr unsigned kControlScript = 2;

}  // namespace comtest
