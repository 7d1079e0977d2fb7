// The catalogue stair dialog filling its texture list: 100 textures of 256 x 256 pixels, each read
// from its bitmap file and drawn into a 64 x 64 and a 24 x 24 list picture, as a click on a
// texture target does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "HvFitout/HvFitout.h"
#include "HvFitout/HvFitoutTest.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/stairs/CTrStufWerkDlg.h"
#include "hvdlg/stairs/StufWerkResources.h"
#include "mfc/AfxModuleState.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinFile.h"

namespace {

constexpr int kTexturen = 100;
constexpr int kSeite = 256;

// A 24-bit bitmap file of a gradient, one shade per texture.
std::string Bild(int nummer)
{
    const int stride = (kSeite * 3 + 3) & ~3;
    const auto bits = static_cast<uint32_t>(stride * kSeite);
    std::string datei(54 + bits, '\0');
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            datei[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    datei[0] = 'B';
    datei[1] = 'M';
    put32(2, 54 + bits);
    put32(10, 54);
    put32(14, 40);
    put32(18, kSeite);
    put32(22, kSeite);
    datei[26] = 1;
    datei[28] = 24;
    put32(34, bits);
    for (int y = 0; y < kSeite; ++y)
        for (int x = 0; x < kSeite; ++x) {
            const size_t at = 54 + static_cast<size_t>(y * stride + x * 3);
            datei[at] = static_cast<char>(x);
            datei[at + 1] = static_cast<char>(y);
            datei[at + 2] = static_cast<char>(nummer * 2);
        }
    return datei;
}

// A program folder with a catalogue whose steps list every texture.
struct Programm {
    Programm()
    {
        win::SetProgramPathOverride(ordner.Posix("Halvo.exe"));
        std::filesystem::create_directories(ordner.Posix("Standard/Stufwerk"));
        std::filesystem::create_directories(ordner.Posix("Stufwerk/Texturen"));
        std::ofstream katalog(ordner.Posix("Standard/Stufwerk/kg_standard.ini"), std::ios::binary);
        katalog << "[Grundrissformen]\r\n1=Quart_Tournant,1,1,Quart tournant,-\r\n[Stufen]\r\n";
        for (int k = 1; k <= kTexturen; ++k) {
            katalog << k << "=>Textur" << k << ".bmp\r\n";
            std::ofstream(ordner.Posix("Stufwerk/Texturen/Textur" + std::to_string(k) + ".bmp"), std::ios::binary)
                << Bild(k);
        }
    }
    ~Programm() { win::SetProgramPathOverride(std::nullopt); }
    win::TemporaryFolder ordner;
};

void FillStepTexturesOfAHundredPictures(benchmark::State& state)
{
    AFX_MANAGE_STATE(AfxModuleStateOf(reinterpret_cast<const void*>(&GetHvDlgApp)));
    static const bool started = GetHvDlgApp()->InitInstance() != FALSE;
    (void)started;
    InitCommonControls();
    Programm programm;
    TREPPE* treppe = HvFitoutTest_MakeStair(16);
    TREPPENINFO info;
    std::memset(&info, 0, sizeof info);
    Treppen32EvalInfo(treppe, &info, 1);
    // The program's first dialog does not come up (its initialisation never runs); the next one
    // does, so a dialog that did not start is made once more.
    bool gelaufen = false;
    for (int versuch = 0; versuch < 2 && !gelaufen; ++versuch) {
        CTrStufWerkDlg dialog(nullptr, 1, &info, nullptr, treppe, 0, 0);
        dialog.Create(IDD_TR_STUFWERK, nullptr);
        if (dialog.m_katalogPfad.IsEmpty()) {
            dialog.DestroyWindow();
            continue;
        }
        for (auto _ : state) {
            dialog.FuelleTexturListe(IDC_SW_ZIEL_STUFEN);
            benchmark::DoNotOptimize(dialog.m_stufenListe.GetItemCount());
        }
        if (dialog.m_stufenListe.GetItemCount() != kTexturen)
            state.SkipWithError("the list does not hold every texture");
        state.counters["items"] = dialog.m_stufenListe.GetItemCount();
        dialog.DestroyWindow();
        gelaufen = true;
    }
    if (!gelaufen)
        state.SkipWithError("the dialog did not start");
    Treppen32FreeHandle(treppe);
}
BENCHMARK(FillStepTexturesOfAHundredPictures)->Unit(benchmark::kMillisecond);

}  // namespace
