// The import calls bound by name in "HvLayers.dll", as the stair dialogs and the host bind them,
// and a folder for the drawings of one test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HvLayers/HvLayers.h"
#include "win/TemporaryFolder.h"
#include "win/WinModule.h"
#include "win/WinPath.h"

namespace dxf_test {

// What one read gives: the record and the arrays it describes.
struct Imported {
    HvLayersImportInfo info{};
    std::vector<float> points;
    std::vector<int32_t> indices;
};

class Import : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_module = LoadLibraryA("HvLayers.dll");
        ASSERT_NE(m_module, nullptr) << "libHvLayers.so beside the test program";
        Reset = reinterpret_cast<decltype(Reset)>(GetProcAddress(m_module, "ImportReset"));
        ReRead = reinterpret_cast<decltype(ReRead)>(GetProcAddress(m_module, "ImportReReadAFile"));
        GetInfo = reinterpret_cast<decltype(GetInfo)>(GetProcAddress(m_module, "ImportGetInfo"));
        GetLines = reinterpret_cast<decltype(GetLines)>(GetProcAddress(m_module, "ImportGetLines"));
        ASSERT_TRUE(Reset && ReRead && GetInfo && GetLines);
        Reset();
    }
    void TearDown() override
    {
        if (Reset)
            Reset();
        if (m_module)
            FreeLibrary(m_module);
    }

    // Reads the file at the POSIX path as a caller does: the record, then arrays of its sizes.
    // False when a call fails.
    bool ReadDrawing(const std::string& posixPath, Imported& imported)
    {
        const std::string windows = win::ToWindowsPath(posixPath);
        if (!ReRead(windows.c_str(), 0) || !GetInfo(&imported.info))
            return false;
        imported.points.assign(size_t(imported.info.lPunktWerte), -1.0f);
        imported.indices.assign(size_t(imported.info.lIndexWerte), -1);
        return GetLines(imported.points.data(), imported.indices.data(), nullptr) != 0;
    }

    void (*Reset)() = nullptr;
    int32_t (*ReRead)(const char*, int32_t) = nullptr;
    int32_t (*GetInfo)(HvLayersImportInfo*) = nullptr;
    int32_t (*GetLines)(float*, int32_t*, void*) = nullptr;
    win::TemporaryFolder m_folder;

private:
    HMODULE m_module = nullptr;
};

}  // namespace dxf_test
