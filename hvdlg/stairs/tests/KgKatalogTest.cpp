// The maker's stair catalogue: its tables' answers inside and outside their ranges, and the
// reader over a catalogue written here into a program folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HvCommon/HvCommonTest.h"
#include "hvdlg/stairs/KgKatalog.h"
#include "hvdlg/stairs/tests/StairTestSupport.h"
#include "win/TemporaryFolder.h"
#include "win/WinFile.h"

namespace {

using stair_tests::Latin1;

// The parent folders come first, because an output stream does not create them. Binary mode keeps
// the \r\n of the text as it stands, and the unnamed stream closes at the end of its statement, so
// the file is complete on return.
void Schreibe(const std::string& posix, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(posix).parent_path());
    std::ofstream(posix, std::ios::binary) << text;
}

// A program folder of the test's own, with the catalogue where the dialog looks for it.
class Programmordner {
public:
    // The path override is one setting for the program, not one per object: the destructor sets it
    // to none instead of to what it was before. Two of these objects must therefore not be alive
    // at once. The temporary folder, a member, goes only after the override is lifted.
    Programmordner() { win::SetProgramPathOverride(m_ordner.Posix("Halvo.exe")); }
    ~Programmordner() { win::SetProgramPathOverride(std::nullopt); }
    std::string Katalog() const { return m_ordner.Posix("Standard/Stufwerk/kg_standard.ini"); }
    void Modell(const std::string& name) const { Schreibe(m_ordner.Posix("Stufwerk/Modelle/" + name), "model"); }
    const win::TemporaryFolder& Ordner() const { return m_ordner; }

private:
    win::TemporaryFolder m_ordner;
};

// The expected counts in the tests depend on the gaps and odd lines in this text, so change both
// together. The accented letters are converted by Latin1 before the text is written.
const char* const kKatalog =
    "[Allgemeines]\r\n"
    "Zul. Mindesthoehe=255.5\r\n"
    "Zul. Maximalhoehe=290\r\n"
    "Kontrollausgabe=1\r\n"
    "[Bolzenkappen aussen]\r\n"
    "Generell=>Kappen\\Chrom.bmp\r\n"
    "Alternativ=>Kappen\\Messing.bmp\r\n"
    "[Grundrissformen]\r\n"
    "1=GEN 1,1,1,Droit,Escalier droit\r\n"
    "2=A,B,1,2,Texte,Info\r\n"
    "3=Nul,0,1,Catégorie nulle,-\r\n"
    "4=Sans virgules,1,1\r\n"
    "5=ZSR 1,2,7,Quart tournant,Métal (OSLO)\r\n"
    "6=Texte,x,1,Catégorie illisible,-\r\n"
    "[Stahlkordel]\r\n"
    "Stab1=Rund\r\n"
    "Stab2=Vierkant\r\n"
    "Stab3=Flach\r\n"
    "Pfosten1=P40\r\n"
    "Bolzen1=B12\r\n"
    "Bolzen3=nach der Lücke\r\n"
    "[Stahlkordel_Texturen_Handlauf]\r\n"
    "1=>Holz\\Buche.bmp\r\n"
    "2=>Holz\\Eiche.bmp\r\n"
    "4=>Holz\\Ahorn.bmp\r\n"
    "[Stahlkordel_Texturen_Huelse_Vierkant]\r\n"
    "1=>Metall\\Chrom.bmp\r\n"
    "[Stahlkordel_Texturen_Rund]\r\n"
    "1=>Metall\\Edelstahl.bmp\r\n"
    "2=C:\\Texturen\\Eigen.bmp\r\n"
    "[Stahlkordel_Texturen_B12]\r\n"
    "1=>Metall\\Messing.bmp\r\n"
    "[Adagio]\r\n"
    "Stab1=Rund\r\n"
    "[Allegro]\r\n"
    "Pfosten1=P60\r\n"
    "[Stuttgart]\r\n"
    "Bolzen1=B16\r\n"
    "[Stufen]\r\n"
    "1=>Holz\\Buche.bmp\r\n"
    "[Stufen_Wangen]\r\n"
    "1=>Holz\\Eiche.bmp\r\n"
    "2=>Stein\\Granit.bmp\r\n";

// Two failures are told apart: a position out of range falls back to the first type, while a
// search that finds nothing gives -1.
TEST(KgKatalog, TablesAnswerOutsideTheirRangesWithTypeZeroEmptyTextOrMinusOne)
{
    CKgTypTabelle tabelle;
    EXPECT_EQ(tabelle.TypName(0, 0), "");
    EXPECT_EQ(tabelle.FindeTyp(0, ""), -1);
    EXPECT_EQ(tabelle.ReserviereTexturen(0, 0, 2), 0);

    tabelle.Reserviere(2, 3);
    tabelle.Reserviere(2, 5);  // a slot is reserved once
    tabelle.Reserviere(7, 3);
    tabelle.Reserviere(-1, 3);
    ASSERT_EQ(tabelle.TypAnzahl(2), 3);
    EXPECT_EQ(tabelle.TypAnzahl(7), 0);
    tabelle.SetzeTypName(2, 0, "Rund");
    tabelle.SetzeTypName(2, 1, "Vierkant");
    // Three reserved types have the positions 0 to 2, so position 3 is dropped. Asking for
    // position 5 then gives "Rund", the name at position 0, and not the last type.
    tabelle.SetzeTypName(2, 3, "zu weit");
    EXPECT_EQ(tabelle.TypName(2, 5), "Rund");
    EXPECT_EQ(tabelle.TypName(2, -1), "Rund");
    EXPECT_EQ(tabelle.TypName(2, 1), "Vierkant");
    EXPECT_EQ(tabelle.FindeTyp(2, "VIERKANT"), 1);
    EXPECT_EQ(tabelle.FindeTyp(2, "Flach"), -1);

    // Type 3 of a slot with three types, and a slot outside the table, both answer 0; success
    // answers 1.
    EXPECT_EQ(tabelle.ReserviereTexturen(2, 3, 2), 0);
    EXPECT_EQ(tabelle.ReserviereTexturen(7, 0, 2), 0);
    ASSERT_EQ(tabelle.ReserviereTexturen(2, 1, 2), 1);
    tabelle.SetzeTextur(2, 1, 0, ">Metall\\Chrom.bmp");
    // Neither write lands: two textures have the positions 0 and 1, and type 4 does not exist. The
    // count stays at the reserved 2, even though only one texture was filled.
    tabelle.SetzeTextur(2, 1, 2, "zu weit");
    tabelle.SetzeTextur(2, 4, 0, "zu weit");
    EXPECT_EQ(tabelle.TexturAnzahl(2, 1), 2);
    EXPECT_EQ(tabelle.TexturAnzahl(2, 0), 0);
    EXPECT_EQ(tabelle.TexturAnzahl(9, 0), 0);
    EXPECT_EQ(tabelle.Textur(2, 1, 0), ">Metall\\Chrom.bmp");
    EXPECT_EQ(tabelle.Textur(2, 1, 2), "");
    EXPECT_EQ(tabelle.Textur(2, 1, -1), "");
    EXPECT_EQ(tabelle.FindeTextur(2, 1, ">metall\\chrom.BMP"), 0);
    EXPECT_EQ(tabelle.FindeTextur(2, 1, ""), -1);  // not the unfilled second texture
    EXPECT_EQ(tabelle.FindeTextur(2, 1, "Eiche"), -1);

    CKgGrundrissListe liste;
    // A reservation of no entries answers 0 and leaves the list open for a real one, which then
    // fixes the capacity at two.
    EXPECT_EQ(liste.Reserviere(0), 0);
    ASSERT_EQ(liste.Reserviere(2), 1);
    liste.Anfuegen(0, 1, "GEN 1", "Droit", "Info");
    liste.Anfuegen(4, 8, "W 2", "Wangen", "");
    liste.Anfuegen(1, 1, "zu viel", "", "");  // beyond the capacity
    EXPECT_EQ(liste.Anzahl(), 2);
    EXPECT_EQ(liste.FindeName("w 2"), 1);
    EXPECT_EQ(liste.FindeName("zu viel"), -1);
    EXPECT_EQ(liste.Modell(2), "");
    EXPECT_EQ(liste.Anzeige(-1), "");
    EXPECT_EQ(liste.Kategorie(2), -1);
    EXPECT_EQ(liste.Form(1), 8);
}

TEST(KgKatalog, ReadsEveryTableOfARealisticCatalogue)
{
    Programmordner programm;
    Schreibe(programm.Katalog(), Latin1(kKatalog));
    // The models need their files before the catalogue is loaded, because with Kontrollausgabe=1
    // the load itself looks for them. "ZSR 1" gets none on purpose of the check below.
    programm.Modell("GEN 1");
    programm.Modell("A,B");
    HvCommonTest_ClearMessages();

    CKgKatalog katalog;
    ASSERT_EQ(LadeKatalog(KgKatalogPfad(false), katalog), 1);
    EXPECT_FLOAT_EQ(katalog.fMindesthoehe, 255.5f);
    EXPECT_FLOAT_EQ(katalog.fMaximalhoehe, 290.0f);
    EXPECT_TRUE(katalog.bKontrollausgabe);
    EXPECT_EQ(katalog.kappeGenerell, ">Kappen\\Chrom.bmp");
    EXPECT_EQ(katalog.kappeAlternativ, ">Kappen\\Messing.bmp");

    // Two lines of categories 0 and "x" and one without four commas are skipped: the list keeps
    // three unfilled entries.
    const CKgGrundrissListe& formen = katalog.grundrisse;
    // The capacity counts the six numbered lines, the count only those that were taken over.
    EXPECT_EQ(formen.Kapazitaet(), 6);
    EXPECT_EQ(formen.Anzahl(), 3);
    EXPECT_EQ(formen.Modell(0), "GEN 1");
    // The fields are split off from the right, at the last four commas. "A,B,1,2,Texte,Info" thus
    // keeps the comma in its model name, and its numbers 1 and 2 are stored one lower, as category
    // 0 and form 1.
    EXPECT_EQ(formen.Modell(1), "A,B");
    EXPECT_EQ(formen.Kategorie(1), 0);
    EXPECT_EQ(formen.Form(1), 1);
    EXPECT_EQ(formen.Anzeige(1), "Texte");
    EXPECT_EQ(formen.Info(1), "Info");
    EXPECT_EQ(std::string(formen.Info(2)), "Métal (OSLO)");  // read from the cp1252 file
    EXPECT_EQ(formen.Modell(3), "");

    // Check output: the models without a file are listed marked, and reported.
    EXPECT_EQ(formen.Modell(2), "ZSR 1*");
    // The star becomes part of the stored name, so the name without it is no longer found.
    EXPECT_EQ(formen.FindeName("ZSR 1"), -1);
    EXPECT_EQ(formen.FindeName("zsr 1*"), 2);
    // The message must begin with the first text and hold the second one later on; what stands
    // between the brackets is not compared.
    bool gemeldet = false;
    for (int32_t i = 0; i < HvCommonTest_MessageCount(); ++i)
        gemeldet |= std::string(HvCommonTest_Message(i)).rfind("TrStufWerkDlg(", 0) == 0 &&
                    std::string(HvCommonTest_Message(i)).find("): Modelldatei existiert nicht : ZSR 1*") !=
                        std::string::npos;
    EXPECT_TRUE(gemeldet);

    const CKgTypTabelle* t = katalog.tabellen;
    // The second index of these calls is the place within a slot, the first is the slot:
    // Stahlkordel is 0, Adagio 1, Allegro 2 and Stuttgart 3. Slot 4 has no section here and stays
    // empty.
    EXPECT_EQ(t[KG_STAB].TypAnzahl(0), 3);
    EXPECT_EQ(t[KG_STAB].TypName(0, 5), "Rund");
    EXPECT_EQ(t[KG_BOLZEN].TypAnzahl(0), 1);  // the gap ends the list
    EXPECT_EQ(t[KG_STAB].TypName(1, 0), "Rund");
    EXPECT_EQ(t[KG_PFOSTEN].TypName(2, 0), "P60");
    EXPECT_EQ(t[KG_BOLZEN].TypName(3, 0), "B16");
    EXPECT_EQ(t[KG_STAB].TypAnzahl(4), 0);

    EXPECT_EQ(t[KG_HANDLAUF_TEXTUREN].TexturAnzahl(0, 0), 2);  // keys 1, 2 and 4
    EXPECT_EQ(t[KG_HANDLAUF_TEXTUREN].Textur(0, 0, 1), ">Holz\\Eiche.bmp");
    // A texture table takes over the types of its part, here the three bars, whether or not a
    // section names textures for them. Only "Vierkant" has a sleeve section, so type 0 has no
    // texture and type 1 has one.
    EXPECT_EQ(t[KG_HUELSEN_TEXTUREN].TypAnzahl(0), 3);
    EXPECT_EQ(t[KG_HUELSEN_TEXTUREN].TexturAnzahl(0, 0), 0);
    EXPECT_EQ(t[KG_HUELSEN_TEXTUREN].Textur(0, 1, 0), ">Metall\\Chrom.bmp");
    EXPECT_EQ(t[KG_STAB_TEXTUREN].TexturAnzahl(0, 0), 2);
    EXPECT_EQ(t[KG_STAB_TEXTUREN].FindeTextur(0, 0, "c:\\texturen\\eigen.bmp"), 1);
    EXPECT_EQ(t[KG_BOLZEN_TEXTUREN].Textur(0, 0, 0), ">Metall\\Messing.bmp");
    EXPECT_EQ(t[KG_PFOSTEN_TEXTUREN].TypAnzahl(0), 1);
    EXPECT_EQ(t[KG_PFOSTEN_TEXTUREN].TexturAnzahl(0, 0), 0);
    EXPECT_EQ(t[KG_STUFEN].TexturAnzahl(0, 0), 1);
    EXPECT_EQ(t[KG_STUFEN].Textur(1, 0, 1), ">Stein\\Granit.bmp");
}

// The result 0 does not mean that the object is unchanged: values read before the plan forms stay
// in it.
TEST(KgKatalog, AMissingOrFormlessCatalogueLeavesTheDefaults)
{
    Programmordner programm;
    CKgKatalog fehlt;
    EXPECT_EQ(LadeKatalog(KgKatalogPfad(false), fehlt), 0);
    EXPECT_FLOAT_EQ(fehlt.fMindesthoehe, 260.0f);
    EXPECT_FLOAT_EQ(fehlt.fMaximalhoehe, 280.0f);
    EXPECT_FALSE(fehlt.bKontrollausgabe);
    EXPECT_EQ(fehlt.grundrisse.Kapazitaet(), 0);
    for (const CKgTypTabelle& tabelle : fehlt.tabellen)
        EXPECT_EQ(tabelle.TypAnzahl(0), 0);

    // Without plan forms what came before them is kept, and nothing after them is read.
    Schreibe(programm.Katalog(), "[Allgemeines]\r\nZul. Mindesthoehe=250\r\n[Grundrissformen]\r\n2=X,1,1,a,b\r\n"
                                 "[Stahlkordel]\r\nStab1=Rund\r\n");
    // The only plan form has the number 2. Numbering has to start at 1, so the list counts as
    // empty and the load ends there.
    CKgKatalog ohneFormen;
    EXPECT_EQ(LadeKatalog(KgKatalogPfad(false), ohneFormen), 0);
    EXPECT_FLOAT_EQ(ohneFormen.fMindesthoehe, 250.0f);
    EXPECT_FLOAT_EQ(ohneFormen.fMaximalhoehe, 280.0f);
    EXPECT_EQ(ohneFormen.tabellen[KG_STAB].TypAnzahl(0), 0);
}

TEST(KgKatalog, PathsStartFromTheProgramFolder)
{
    Programmordner programm;
    const std::string ordner = programm.Ordner().WindowsPath();
    EXPECT_EQ(std::string(KgKatalogPfad(false)), ordner + "\\Standard\\Stufwerk\\kg_standard.ini");
    EXPECT_EQ(std::string(KgKatalogPfad(true)), ordner + "\\Standard\\Stufwerk\\kg_exclusiv.ini");
    EXPECT_EQ(std::string(KgPlanPfad("ZSR 1")), ordner + "\\Standard\\Stufwerk\\Dxf\\ZSR 1.dxf");
    // A leading ">" stands for the texture folder below the program folder. In the next line the
    // ">" is inside the name, and the path stays as it is.
    EXPECT_EQ(std::string(KgTexturDatei(">Holz\\Buche.bmp")), ordner + "\\Stufwerk\\Texturen\\Holz\\Buche.bmp");
    EXPECT_EQ(KgTexturDatei("C:\\Eigen\\a>b.bmp"), "C:\\Eigen\\a>b.bmp");
    // This goes the other way: everything before the ">" is cut off, and a name without one is
    // kept.
    EXPECT_EQ(KgHostTexturName("C:\\Texturen>Holz\\Buche.bmp"), ">Holz\\Buche.bmp");
    EXPECT_EQ(KgHostTexturName("Buche.bmp"), "Buche.bmp");
    // The label loses the folder and only the last extension, so "Buche.alt" keeps its dot.
    EXPECT_EQ(KgTexturLabel(">Holz\\Buche.alt.bmp"), "Buche.alt");
    EXPECT_EQ(KgTexturLabel("Granit"), "Granit");
}

}  // namespace
