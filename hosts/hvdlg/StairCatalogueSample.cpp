#include "hvdlg_host/StairCatalogueSample.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace hvdlg_host {

namespace {

// The catalogue file holds the ANSI code page; its texts need no character outside ASCII.
const char* const kCatalogue =
    "[Allgemeines]\r\n"
    "Zul. Mindesthoehe=260\r\n"
    "Zul. Maximalhoehe=300\r\n"
    "[Bolzenkappen aussen]\r\n"
    "Generell=>Chrome.bmp\r\n"
    "Alternativ=>Laiton.bmp\r\n"
    "[Grundrissformen]\r\n"
    "1=Quart_Tournant,2,3,Quart tournant,Tremie 240 x 100\r\n"
    "2=GEN Droit,2,7,Droit metal,Tremie 300 x 90\r\n"
    "3=W Limon,5,9,Limon bois,Tremie 280 x 90\r\n"
    "[Stahlkordel]\r\n"
    "Stab1=Cable\r\n"
    "Pfosten1=Carre\r\n"
    "Bolzen1=M12\r\n"
    "[Adagio]\r\n"
    "Stab1=Rond\r\n"
    "Stab2=Plat\r\n"
    "Pfosten1=Carre\r\n"
    "Bolzen1=M12\r\n"
    "[Adagio_Texturen_Handlauf]\r\n"
    "1=>Hetre.bmp\r\n"
    "2=>Chene.bmp\r\n"
    "[Adagio_Texturen_Huelse_Rond]\r\n"
    "1=>Chrome.bmp\r\n"
    "[Adagio_Texturen_Rond]\r\n"
    "1=>Chrome.bmp\r\n"
    "2=>Laiton.bmp\r\n"
    "[Adagio_Texturen_Carre]\r\n"
    "1=>Hetre.bmp\r\n"
    "[Adagio_Texturen_M12]\r\n"
    "1=>Chrome.bmp\r\n"
    "2=>Laiton.bmp\r\n"
    "[Stufen]\r\n"
    "1=>Hetre.bmp\r\n"
    "2=>Chene.bmp\r\n"
    "[Stufen_Wangen]\r\n"
    "1=>Chene.bmp\r\n";

// A quarter-turn flight in plan, 240 x 100 units, as LINE entities.
const char* const kPlan =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n240\n21\n0\n"
    "0\nLINE\n8\n0\n10\n240\n20\n0\n11\n240\n21\n100\n"
    "0\nLINE\n8\n0\n10\n240\n20\n100\n11\n0\n21\n100\n"
    "0\nLINE\n8\n0\n10\n0\n20\n100\n11\n0\n21\n0\n"
    "0\nLINE\n8\n0\n10\n140\n20\n0\n11\n140\n21\n100\n"
    "0\nENDSEC\n0\nEOF\n";

// A 16 x 16 picture of one colour, 24 bits, bottom-up.
std::vector<char> SolidBitmap(uint8_t r, uint8_t g, uint8_t b)
{
    constexpr int kSize = 16;
    constexpr uint32_t kPixels = kSize * kSize * 3;  // rows of 48 bytes need no padding
    constexpr uint32_t kOffset = 14 + 40;
    std::vector<char> file;
    auto put = [&file](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    file.push_back('B');
    file.push_back('M');
    put(kOffset + kPixels, 4);
    put(0, 4);
    put(kOffset, 4);
    put(40, 4);
    put(kSize, 4);
    put(kSize, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(kPixels, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (uint32_t i = 0; i < kSize * kSize; ++i) {
        file.push_back(static_cast<char>(b));
        file.push_back(static_cast<char>(g));
        file.push_back(static_cast<char>(r));
    }
    return file;
}

bool Write(const std::filesystem::path& path, const char* data, size_t size)
{
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary);
    out.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool Write(const std::filesystem::path& path, const std::string& text) { return Write(path, text.data(), text.size()); }

}  // namespace

bool WriteStairCatalogue(const std::string& programFolder)
{
    const std::filesystem::path program(programFolder);
    const std::filesystem::path maker = program / "Standard" / "Stufwerk";
    bool ok = Write(maker / "kg_standard.ini", kCatalogue);
    for (const char* model : {"Quart_Tournant", "GEN Droit", "W Limon"}) {
        ok = Write(program / "Stufwerk" / "Modelle" / model, std::string("model ") + model) && ok;
        ok = Write(maker / "Dxf" / (std::string(model) + ".dxf"), kPlan) && ok;
    }
    const struct {
        const char* name;
        uint8_t r, g, b;
    } textures[] = {{"Hetre.bmp", 214, 170, 120}, {"Chene.bmp", 160, 110, 60}, {"Chrome.bmp", 200, 205, 210},
                    {"Laiton.bmp", 200, 170, 60}};
    for (const auto& t : textures) {
        const std::vector<char> bitmap = SolidBitmap(t.r, t.g, t.b);
        ok = Write(program / "Stufwerk" / "Texturen" / t.name, bitmap.data(), bitmap.size()) && ok;
    }
    return ok;
}

}  // namespace hvdlg_host
