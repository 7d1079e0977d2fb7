// What every roof dialog test needs around the library: its module state, its start as a first
// load starts it, and a settings folder of the test's own.
#pragma once

#include "hvdlg/core/tests/LinkedLibrary.h"
#include "win/testing/OwnSettings.h"

namespace roof_test {

using hvdlg_test::LibraryState;
using hvdlg_test::StartLinkedLibrary;
using win::testing::OwnSettings;

}  // namespace roof_test
