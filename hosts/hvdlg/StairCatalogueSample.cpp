/*
 * Writes a sample stair catalogue below the program folder: an ini text, a model file and a plan
 * drawing for each of its plan shapes, and the bitmaps its texture entries name. The texts are
 * constants, and WriteStairCatalogue puts them on disk through WriteSampleFile. Model and texture
 * names stand both in the ini text and in the function's lists, so a change to one belongs in the
 * other too.
 */
#include "hvdlg_host/StairCatalogueSample.h"

#include <cstdint>
#include <filesystem>

#include "hvdlg_host/SampleFiles.h"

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

}  // namespace

// Answers true only when every file was written. Called after CopyInstalledFiles, it replaces
// copied files of the same name.
bool WriteStairCatalogue(const std::string& programFolder)
{
    const std::filesystem::path program(programFolder);
    const std::filesystem::path maker = program / "Standard" / "Stufwerk";
    bool ok = WriteSampleFile((maker / "kg_standard.ini").string(), kCatalogue);
    // The runner's script for the catalogue stairs types "GEN Droit" into the plan-model picker,
    // so renaming that model means changing the script as well.
    for (const char* model : {"Quart_Tournant", "GEN Droit", "W Limon"}) {
        // The write stands left of && so that it runs even when ok is already false; the other way
        // round, one failure would skip every later file.
        ok = WriteSampleFile((program / "Stufwerk" / "Modelle" / model).string(), std::string("model ") + model) && ok;
        ok = WriteSampleFile((maker / "Dxf" / (std::string(model) + ".dxf")).string(), kPlan) && ok;
    }
    const struct {
        const char* name;
        uint8_t r, g, b;
    } textures[] = {{"Hetre.bmp", 214, 170, 120}, {"Chene.bmp", 160, 110, 60}, {"Chrome.bmp", 200, 205, 210},
                    {"Laiton.bmp", 200, 170, 60}};
    for (const auto& t : textures)
        ok = WriteSampleFile((program / "Stufwerk" / "Texturen" / t.name).string(), SolidBitmap(t.r, t.g, t.b)) && ok;
    return ok;
}

}  // namespace hvdlg_host
