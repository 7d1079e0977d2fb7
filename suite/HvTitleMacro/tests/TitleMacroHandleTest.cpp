#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HvTitleMacro/HvTitleMacro.h"
#include "TitleMacroFixture.h"
#include "win/RecordingDC.h"
#include "win/WinDC.h"

namespace {

using title_macro_test::MacroFolder;

int32_t Width(const CHvSFMakro& macro)
{
    int32_t width = 0, height = 0;
    macro.GetSize(width, height);
    return width;
}

// Copies are second names of one macro; the first one destroyed releases it, and every call
// through the others fails from then on, even once other macros are loaded.
TEST(TitleMacroHandle, CallsThroughACopyOfAReleasedMacroFail)
{
    MacroFolder macros;
    const std::string path = macros.WriteFullMacro();
    CHvSFMakro survivor;
    ASSERT_EQ(survivor.ReadFromFile(path.c_str()), 1);
    {
        CHvSFMakro copy = survivor;
        EXPECT_EQ(Width(copy), 200);
        ASSERT_EQ(copy.ReadFromFile(macros.Write("small.ini", "[Makro]\r\nBreite=3\r\nHoehe=4\r\n").c_str()), 1);
        EXPECT_EQ(Width(survivor), 3) << "both name one macro";
    }
    CHvSFMakro later;
    ASSERT_EQ(later.ReadFromFile(path.c_str()), 1);

    const HDC dc = win::CreateRecordingDC(10, 10);
    const tSFExportCallBacks table{};
    const title_macro_test::ProjectData data;
    std::string name;
    int32_t width = 0, height = 0;
    struct Call {
        const char* what;
        std::function<int32_t()> call;
    };
    const Call calls[] = {
        {"GetNameFromFile", [&] { return survivor.GetNameFromFile(path.c_str(), name); }},
        {"ReadFromFile", [&] { return survivor.ReadFromFile(path.c_str()); }},
        {"IsParamDefined", [&] { return survivor.IsParamDefined("$Geschoss"); }},
        {"SetInfos", [&] { return survivor.SetInfos(&data.client, &data.planner, &data.project, &data.additional); }},
        {"CallExternalEditor", [&] { return survivor.CallExternalEditor("/bin/true", "", "", 1, 2); }},
        {"GetSize", [&] { return survivor.GetSize(width, height); }},
        {"Draw", [&] { return survivor.Draw(dc, 0, 0, 0, 10.0, 12.5); }},
        {"Export", [&] { return survivor.Export(nullptr, dc, &table); }},
    };
    for (const Call& c : calls)
        EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_TRUE(win::GetDrawingRecords(dc).empty());
    EXPECT_EQ(Width(later), 200) << "the later macro is untouched";
    DeleteDC(dc);
}

// What the title block's exported assignment does: copy one macro over another, then destroy
// both. Under AddressSanitizer a double release or a use after it would show here.
TEST(TitleMacroHandle, AssigningAndDestroyingBothIsClean)
{
    MacroFolder macros;
    const std::string path = macros.WriteFullMacro();
    auto* target = new CHvSFMakro;
    auto* source = new CHvSFMakro;
    ASSERT_EQ(target->ReadFromFile(macros.Write("small.ini", "[Makro]\r\nBreite=3\r\nHoehe=4\r\n").c_str()), 1);
    ASSERT_EQ(source->ReadFromFile(path.c_str()), 1);
    *target = *source;
    EXPECT_EQ(Width(*target), 200);
    delete source;
    EXPECT_EQ(Width(*target), 0);
    delete target;

    CHvSFMakro empty;
    CHvSFMakro copyOfEmpty(empty);
    EXPECT_EQ(copyOfEmpty.ReadFromFile(path.c_str()), 1) << "an empty macro's copy loads a macro of its own";
    EXPECT_EQ(Width(empty), 0);
}

}  // namespace
