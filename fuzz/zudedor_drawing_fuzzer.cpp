// The tile window's drawing of a plan file: opened as the editor opens one (fwOpenFliesenplan) on a
// working area of the plan's own box, shown whole and painted once off-screen, so that every value
// the plan reader lets through reaches the world-to-pixel conversion, the tile textures and the
// rasteriser. Then saved again: a plan the engine writes must always open.
// Seeds: fuzz/seeds/zudedor_drawing/README holds the command that made them.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "fliesen/EngineState.h"
#include "fliesen/PlanImage.h"
#include "fliesen/TileRecord.h"
#include "fliesen/Zudedor.h"
#include "win/ByteOrder.h"
#include "win/WinModule.h"
#include "win/WinPaint.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"

namespace {

constexpr int kWindowWidth = 320, kWindowHeight = 240;
constexpr uint32_t kArticles[] = {501, 502, 503};  // the ids the seeds' areas use

// An 8 x 8 blue bitmap, 24 bits a pixel, bottom-up: the texture of every article.
void WriteTexture(const std::string& posixPath)
{
    constexpr uint32_t kSide = 8, kRow = kSide * 3, kPixelsAt = 54;
    std::vector<uint8_t> bytes(kPixelsAt + kRow * kSide, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    win::WriteLittleEndian32(bytes.data() + 2, static_cast<uint32_t>(bytes.size()));
    win::WriteLittleEndian32(bytes.data() + 10, kPixelsAt);
    win::WriteLittleEndian32(bytes.data() + 14, 40);
    win::WriteLittleEndian32(bytes.data() + 18, kSide);
    win::WriteLittleEndian32(bytes.data() + 22, kSide);
    win::WriteLittleEndian16(bytes.data() + 26, 1);
    win::WriteLittleEndian16(bytes.data() + 28, 24);
    for (uint32_t i = kPixelsAt; i < bytes.size(); i += 3)
        bytes[i] = 0xFF;  // blue, green and red in that order
    std::ofstream(posixPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
}

// The engine of one editor session: settings, the rendering library, a tile list of the articles,
// and the suite's window behind the editor's form.
struct Editor {
    HWND suite = nullptr;

    Editor()
    {
        const std::string& folder = fuzz::WorkFolder();
        std::ofstream(folder + "/fp.ini") << "[Settings]\nTmpTexturDir=" << win::ToWindowsPath(folder) << "\n";
        fliesen::OnProcessAttach(GetModuleHandleA(nullptr), win::ToWindowsPath(folder + "/fp.ini"));
        fuzz::Require(LoadHalvoLibraries(win::ToWindowsPath(HVRENDER_FOLDER).c_str()) == 1,
                      "the rendering library does not load");
        WriteTexture(folder + "/blue.bmp");
        fliesen::TileRecord record = fliesen::MakeRectangleTile(10, 20);
        record.SetTexturFile(win::ToWindowsPath(folder + "/blue.bmp"));
        std::vector<uint8_t> bytes(fliesen::kTileRecordSize);
        fliesen::WriteTileRecord(record, bytes.data());
        for (uint32_t id : kArticles)
            fuzz::Require(fwAddFliesenMetaData(bytes.data(), static_cast<int32_t>(bytes.size()), static_cast<int32_t>(id),
                                               1, "tile") == 1,
                          "an article was not taken into the tile list");
        suite = CreateWindowExA(0, "STATIC", "suite", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                                nullptr);
    }
};

int TiledAreas()
{
    const fliesen::EngineState& engine = fliesen::Engine();
    int count = 0;
    for (size_t i = 0; i < engine.areas.Size(); ++i)
        count += engine.areas.At(i)->kind == fliesen::kKindTiled ? 1 : 0;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Editor editor;
    fliesen::PlanContent plan;
    if (!fliesen::ReadPlanImage(data, size, plan) || plan.elements.empty())
        return 0;
    const fliesen::PlanElement& element = plan.elements.front();
    const fliesen::BoxF& box = element.box;
    const fliesen::PointF corners[4] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY},
                                        {box.minX, box.maxY}};
    if (!fliesen::SetWorkingAreaOutline(corners, 4, static_cast<int32_t>(element.id), static_cast<int32_t>(element.key)))
        return 0;

    HWND form = CreateWindowExA(0, "STATIC", "editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
    const RECT rect{0, 0, kWindowWidth - 1, kWindowHeight - 1};
    fuzz::Require(fwCreateTileWindow(form, editor.suite, &rect) == 1, "the tile window did not open");
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "plan.hfp");
    fwOpenFliesenplan(file.windows.c_str());
    // Every area of the elements of that id and key is taken; a whole-surface area is added when
    // none was stored.
    int stored = 0;
    for (const fliesen::PlanElement& e : plan.elements)
        stored += e.id == element.id && e.key == element.key ? static_cast<int>(e.areas.size()) : 0;
    const int areas = TiledAreas();
    fuzz::Require(areas == stored || areas == stored + 1, "an area of the plan was lost or added");
    fwShowAll();
    const HWND window = fliesen::Engine().tileWindow;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);

    const std::string saved = fuzz::WorkFolder() + "/saved.hfp";
    fuzz::Require(fwSaveFliesenplan(win::ToWindowsPath(saved).c_str()) == 1, "the opened plan was not saved");
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fliesen::PlanContent again;
    fuzz::Require(fliesen::ReadPlanImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), again),
                  "a plan the engine wrote does not open");

    FPWindowClosed();
    DestroyWindow(form);
    return 0;
}
