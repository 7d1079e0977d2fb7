/*
 * Loads the library by its Windows name and looks up its functions by name, as a host that binds
 * at run time would. Each address found is compared with the one the test program itself is linked
 * to. Equal addresses mean one copy of the code, and so one copy of its state, such as the
 * recorded messages and the last calculator error, for both kinds of caller. A final lookup shows
 * that a C++ member function can't be found this way.
 */
#include <gtest/gtest.h>

#include "HvCommon/HvCommon.h"
#include "HvCommon/HvCommonTest.h"
#include "win/WinModule.h"

namespace {

// A host binds the library by its Windows name and finds every function by name; the functions it
// binds are the ones the linked callers reach.
TEST(HvCommonModule, EveryFunctionIsFoundByNameInTheModuleOfThatName)
{
    HMODULE module = LoadLibraryA("HvCommon.dll");
    ASSERT_NE(module, nullptr) << "libHvCommon.so beside the test program";

    // One exported name and the address this program is linked to for it; reinterpret_cast puts
    // pointers of different function types into one table.
    struct Export {
        const char* name;
        void* linked;
    };
    // A new export needs a row here, as the loop checks just the names in the table.
    const Export exports[] = {
        {"mini_open", reinterpret_cast<void*>(&mini_open)},
        {"mini_close", reinterpret_cast<void*>(&mini_close)},
        {"mini_read_string", reinterpret_cast<void*>(&mini_read_string)},
        {"mini_read_long", reinterpret_cast<void*>(&mini_read_long)},
        {"mini_read_double", reinterpret_cast<void*>(&mini_read_double)},
        {"mini_write_string", reinterpret_cast<void*>(&mini_write_string)},
        {"mini_write_long", reinterpret_cast<void*>(&mini_write_long)},
        {"mini_write_double", reinterpret_cast<void*>(&mini_write_double)},
        {"calc_init", reinterpret_cast<void*>(&calc_init)},
        {"calc_expression", reinterpret_cast<void*>(&calc_expression)},
        {"calc_error", reinterpret_cast<void*>(&calc_error)},
        {"ConvStringToDouble", reinterpret_cast<void*>(&ConvStringToDouble)},
        {"ConvDoubleToString", reinterpret_cast<void*>(&ConvDoubleToString)},
        {"HvCommon_PRound", reinterpret_cast<void*>(&HvCommon_PRound)},
        {"HvCommon_Listdir", reinterpret_cast<void*>(&HvCommon_Listdir)},
        {"HvCommon_FreeEntries", reinterpret_cast<void*>(&HvCommon_FreeEntries)},
        {"HvCommon_GetString", reinterpret_cast<void*>(&HvCommon_GetString)},
        {"HvCommon_PutString", reinterpret_cast<void*>(&HvCommon_PutString)},
        {"HvCommon_Message", reinterpret_cast<void*>(&HvCommon_Message)},
        {"HvCommon_SetWriteToLogfile", reinterpret_cast<void*>(&HvCommon_SetWriteToLogfile)},
        {"HvCommonTest_MessageCount", reinterpret_cast<void*>(&HvCommonTest_MessageCount)},
        {"HvCommonTest_Message", reinterpret_cast<void*>(&HvCommonTest_Message)},
        {"HvCommonTest_ClearMessages", reinterpret_cast<void*>(&HvCommonTest_ClearMessages)},
    };
    for (const Export& e : exports)
        EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, e.name)), e.linked) << e.name;

    // What works behind the exports stays inside: HvMiniFile::Open(const char*, const char*, int).
    EXPECT_EQ(GetProcAddress(module, "_ZN10HvMiniFile4OpenEPKcS1_i"), nullptr);

    EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
