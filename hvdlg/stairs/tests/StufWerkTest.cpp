// The maker's catalogue stairs: the plan preview fitted and drawn from polylines, the plan-model
// picker over a catalogue, and the catalogue dialog driven headless as a person works it, directly
// and through the library's stair export. The catalogue, its model files, textures (ImageMagick)
// and plan drawings (Debian's ezdxf, and a few lines written here) are made by the tests.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HvCommon/HvCommonTest.h"
#include "HvFitout/HvFitout.h"
#include "HvFitout/HvFitoutTest.h"
#include "HvLayers/HvLayers.h"
#include "hvdlg/core/CEinheitUmrechner.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/CTreppeCB.h"
#include "hvdlg/core/DialogFabriken.h"
#include "hvdlg/stairs/CPlanModellAuswahlDlg.h"
#include "hvdlg/stairs/CPlanVorschauWnd.h"
#include "hvdlg/stairs/CTrStufWerkDlg.h"
#include "hvdlg/stairs/StufWerkResources.h"
#include "hvdlg/stairs/tests/StairTestSupport.h"
#include "hvdlg_host/CallbackRecorder.h"
#include "hvdlg_host/DialogScript.h"
#include "hvdlg_host/HostLink.h"
#include "hvdlg_host/HvDlgHost.h"
#include "hvdlg_host/RecordBuilders.h"
#include "mfc/AfxHelp.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CWinApp.h"
#include "testsupport/OutputFolder.h"
#include "testsupport/RunTool.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/Surface.h"
#include "win/TemporaryFolder.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"

namespace {

using stair_tests::Latin1;
using stair_tests::LibraryState;
using stair_tests::OwnSettings;

// Creates the missing parent folders first, since an ofstream does not make them. Binary mode
// writes the text byte for byte, so the CR LF pairs of the catalogue and the control bytes of the
// binary drawing reach the file unchanged.
void SchreibeDatei(const std::string& posix, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(posix).parent_path());
    std::ofstream(posix, std::ios::binary) << text;
}

// ---- Plan preview ----------------------------------------------------------------------------------

HvLayersImportInfo Ausdehnung(float minX, float maxX, float minY, float maxY)
{
    // The braces set the remaining fields of the record to zero, so a test states the four limits
    // and nothing else in it is left undefined.
    HvLayersImportInfo info{};
    info.fMinX = minX;
    info.fMaxX = maxX;
    info.fMinY = minY;
    info.fMaxY = maxY;
    return info;
}

// The preview as a child of a window of the size asked for; its client area is that size.
class Vorschau {
public:
    // The parent is a popup 50 pixels larger than the preview in both directions. For a 200 x 200
    // preview the child rectangle runs from 9 to 211, which is 202 pixels; less one pixel of
    // border on either side, 200 remain for the client area.
    Vorschau(int breite, int hoehe)
    {
        // The window class and both windows are made under the library's module state. The macro
        // puts the previous state back when the constructor ends.
        AFX_MANAGE_STATE(LibraryState());
        m_eltern.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, breite + 50, hoehe + 50, nullptr, nullptr);
        // The border takes a pixel each side.
        const RECT rahmen{9, 9, 11 + breite, 11 + hoehe};
        // EXPECT rather than ASSERT, because a constructor cannot use the early return that ASSERT
        // contains.
        EXPECT_TRUE(fenster.Erzeuge(rahmen, &m_eltern, 1221));
    }
    // Destroying the parent window takes the child window with it. This happens while both window
    // objects still exist, since the destructor body runs before the members go.
    ~Vorschau() { m_eltern.DestroyWindow(); }
    // Draws into a recording device context and returns its line segments as text, in drawing
    // order, with start and end point. The background fill is dropped by the filter on the call
    // name. The strings are copied out before the context is deleted.
    std::vector<std::string> Linien()
    {
        const HDC dc = win::CreateRecordingDC(400, 400);
        fenster.Zeichne(dc);
        std::vector<std::string> linien;
        for (const win::DrawingRecord& r : win::GetDrawingRecords(dc))
            if (r.call == "LineTo")
                linien.push_back(r.Describe());
        ::DeleteDC(dc);
        return linien;
    }

    // Declared before the parent, so the parent object is destroyed first. By then the destructor
    // above has already closed both windows.
    CPlanVorschauWnd fenster;

private:
    CWnd m_eltern;
};

// Scale and flip, by numbers: 100 units of width on 200 pixels give a factor of 2, so the height
// of 50 takes 100 pixels and leaves 50 above and below. Drawing y grows upwards and window y
// downwards, so y 20 lands on 150 and y 70 on 50.
TEST(PlanVorschau, AWideDrawingFillsTheWidthCentredVerticallyInGreyOnWhite)
{
    // Made before the preview, so it is destroyed after the preview's windows are gone.
    win::testing::Driver driver;
    Vorschau vorschau(200, 200);
    // A 100 x 50 rectangle from (10, 20), closed by repeating its first point.
    const float punkte[] = {10, 20, 110, 20, 110, 70, 10, 70, 10, 20};
    // A pair of indices marks one polyline by the offsets of its first and last x in the flat
    // array of floats, not by point numbers. The fifth point starts at offset 8, so {0, 8} covers
    // five points and gives four lines.
    const int32_t indizes[] = {0, 8};
    const HvLayersImportInfo info = Ausdehnung(10, 110, 20, 70);
    EXPECT_EQ(vorschau.fenster.SetzeLinien(10, punkte, 2, indizes, &info), 1);
    EXPECT_EQ(vorschau.fenster.Punkte(), (std::vector<int32_t>{0, 150, 200, 150, 200, 50, 0, 50, 0, 150}));
    EXPECT_EQ(vorschau.Linien(), (std::vector<std::string>{"LineTo(0,150,200,150)", "LineTo(200,150,200,50)",
                                                           "LineTo(200,50,0,50)", "LineTo(0,50,0,150)"}));

    // Drawn a second time because Linien() returns descriptions of the lines alone; the fill and
    // the pen have to be read from the records themselves.
    const HDC dc = win::CreateRecordingDC(400, 400);
    vorschau.fenster.Zeichne(dc);
    const std::vector<win::DrawingRecord> records = win::GetDrawingRecords(dc);
    ::DeleteDC(dc);
    // front() and back() of an empty vector are undefined, so the test stops here when nothing was
    // recorded.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().call, "FillRect");
    EXPECT_EQ(records.front().brushColor, RGB(255, 255, 255));
    EXPECT_EQ(records.back().penColor, RGB(78, 78, 78));
    EXPECT_EQ(records.back().penWidth, 1);
}

// The height decides here: 100 units on 200 pixels give a factor of 2, the width of 50 takes 100
// pixels, and 50 remain on the left and right. The point (0, 0) goes to (50, 200) and (50, 100) to
// (150, 0).
TEST(PlanVorschau, ATallDrawingFillsTheHeightCentredHorizontally)
{
    win::testing::Driver driver;
    Vorschau vorschau(200, 200);
    const float punkte[] = {0, 0, 50, 100};
    const int32_t indizes[] = {0, 2};
    const HvLayersImportInfo info = Ausdehnung(0, 50, 0, 100);
    vorschau.fenster.SetzeLinien(4, punkte, 2, indizes, &info);
    EXPECT_EQ(vorschau.Linien(), std::vector<std::string>{"LineTo(50,200,150,0)"});
}

TEST(PlanVorschau, BrokenDrawingsDrawOnlyWhatLiesInsideTheirPoints)
{
    win::testing::Driver driver;
    struct Case {
        const char* was;
        std::vector<float> punkte;
        std::vector<int32_t> indizes;
        HvLayersImportInfo info;
        std::vector<std::string> linien;
    };
    // In the first case the six floats hold points at offsets 0, 2 and 4. The pair {0, 2} is
    // drawn; {2, 6} ends past the last point, {4, 2} runs backwards and {-2, 0} starts before the
    // array. In the last case x would be 1e30 times 200, far above what an int32_t holds.
    // Converting such a float directly is undefined in C++, so the expected value is the largest
    // int32_t, 2147483647.
    const Case faelle[] = {
        {"a pair beyond the points and one running backwards are left out",
         {0, 0, 100, 0, 100, 100},
         {0, 2, 2, 6, 4, 2, -2, 0},
         Ausdehnung(0, 100, 0, 100),
         {"LineTo(0,200,200,200)"}},
        {"a drawing without extent draws nothing", {5, 5, 5, 5}, {0, 2}, Ausdehnung(5, 5, 5, 5), {}},
        {"an extent that is no number draws nothing", {0, 0, 1, 1}, {0, 2}, Ausdehnung(0, NAN, 0, 1), {}},
        {"huge coordinates are clamped to the coordinate range",
         {-1e30f, 0, 1e30f, 0},
         {0, 2},
         Ausdehnung(-1e30f, 1e30f, -1, 1),
         {"LineTo(0,100,200,100)"}},
        {"a point far outside its extent stays a coordinate",
         {0, 0, 1e30f, 1},
         {0, 2},
         Ausdehnung(0, 1, 0, 1),
         {"LineTo(0,200,2147483647,0)"}},
    };
    for (const Case& f : faelle) {
        // A new preview for each case, so a drawing that is refused cannot pass or fail because of
        // lines left from the case before.
        Vorschau vorschau(200, 200);
        vorschau.fenster.SetzeLinien(static_cast<int32_t>(f.punkte.size()), f.punkte.data(),
                                     static_cast<int32_t>(f.indizes.size()), f.indizes.data(), &f.info);
        EXPECT_EQ(vorschau.Linien(), f.linien) << f.was;
    }
    Vorschau vorschau(200, 200);
    const float punkte[] = {0, 0, 1, 1};
    const int32_t indizes[] = {0, 2};
    // A null extent is accepted by the call but leaves no polylines behind, although the points
    // and the index pair are valid.
    vorschau.fenster.SetzeLinien(4, punkte, 2, indizes, nullptr);
    EXPECT_TRUE(vorschau.fenster.Indizes().empty()) << "without an extent";
}

// ---- The catalogue in a program folder --------------------------------------------------------------

const std::string kStufWerkKatalog =
    std::string("[Allgemeines]\r\n"
    "Zul. Mindesthoehe=260\r\n"
    "Zul. Maximalhoehe=280\r\n"
    "Kontrollausgabe=1\r\n"
    "[Bolzenkappen aussen]\r\n"
    "Generell=>Kappe.bmp\r\n"
    "Alternativ=>Messing.bmp\r\n"
    "[Grundrissformen]\r\n"
    "1=Quart_Tournant,2,3,Quart tournant,Trémie 240 x 100\r\n"
    "2=Droit A,2,3,Droit A,Trémie 300 x 90\r\n"
    "3=GEN 1,1,7,Métal droit,Acier seul\r\n"
    "4=OSL 2,1,8,Métal Oslo,Acier seul\r\n"
    "5=W Wange,5,9,Limon bois,Limons\r\n"
    "6=Hors liste,6,1,Sans catégorie,-\r\n"
    "7=AGEN,1,1,Droit AGEN,-\r\n"
    "8=Ligne sans virgules\r\n"
    "9=Vis,A,B,2,3,Vis A B,Nom à virgules\r\n"
    "10=") + std::string(280, 'L') + ",1,1,Ligne trop longue,-\r\n" +  // cut before its commas
    "11=Texte,x,1,Catégorie illisible,-\r\n"
    "13=Après la lacune,1,1,-,-\r\n"
    "[Stahlkordel]\r\n"
    "Stab1=Rund\r\n"
    "Stab2=Vierkant\r\n"
    "Pfosten1=P40\r\n"
    "Bolzen1=B12\r\n"
    "Bolzen2=B16\r\n"
    "[Stahlkordel_Texturen_Handlauf]\r\n"
    "1=>Buche.bmp\r\n"
    "2=>Eiche.bmp\r\n"
    "[Stahlkordel_Texturen_Huelse_Rund]\r\n"
    "1=>Chrom.bmp\r\n"
    "[Stahlkordel_Texturen_Rund]\r\n"
    "1=>Chrom.bmp\r\n"
    "2=>Messing.bmp\r\n"
    "[Stahlkordel_Texturen_P40]\r\n"
    "1=>Buche.bmp\r\n"
    "[Stahlkordel_Texturen_B12]\r\n"
    "1=>Chrom.bmp\r\n"
    "2=>Messing.bmp\r\n"
    "[Adagio]\r\n"
    "Stab1=Rund\r\n"
    "Pfosten1=P40\r\n"
    "Bolzen1=B12\r\n"
    "[Adagio_Texturen_Handlauf]\r\n"
    "1=>Eiche.bmp\r\n"
    "2=>Buche.bmp\r\n"
    "[Adagio_Texturen_B12]\r\n"
    "1=>Messing.bmp\r\n"
    "2=>Chrom.bmp\r\n"
    "[Allegro]\r\n"
    "Stab1=Flach\r\n"
    "Stab2=Flachstab_sehr_lang\r\n"
    "[Stuttgart]\r\n"
    "Stab1=Rund\r\n"
    "[Stufen]\r\n"
    "1=>Buche.bmp\r\n"
    "2=>Eiche.bmp\r\n"
    "3=>Fehlt.bmp\r\n"
    "[Stufen_Wangen]\r\n"
    "1=>Granit.bmp\r\n";

// The plan forms that get a model file, spelled as in the first field of their catalogue lines.
// "Vis,A,B" is left out on purpose of this list's use: the dialog lists it with a star and refuses
// it. "AGEN" has a model file but no plan drawing, which the picker's message test needs.
const char* const kModelle[] = {"Quart_Tournant", "Droit A", "GEN 1", "OSL 2", "W Wange", "Hors liste", "AGEN"};

// Writes the files outside tools make into `folder`, as they stand below a program folder: the
// textures (ImageMagick) and the plan drawing of the quarter-turn form (ezdxf).
void SchreibeWerkzeugDateien(const win::TemporaryFolder& folder)
{
    const std::filesystem::path texturen = folder.Posix("Stufwerk/Texturen");
    std::filesystem::create_directories(texturen);
    // One plain colour per picture. "Fehlt.bmp" is named in the catalogue's [Stufen] section but
    // has no entry here, and the test of the step textures counts on it being absent.
    const std::map<std::string, std::string> farben{{"Buche", "#D6AA78"}, {"Eiche", "#A06E3C"},
                                                    {"Chrom", "#C8CDD2"}, {"Messing", "#C8AA3C"},
                                                    {"Kappe", "#808080"}, {"Granit", "#707070"}};
    for (const auto& [name, farbe] : farben)
        ASSERT_EQ(test_support::RunCommand("convert -size 32x32 xc:'" + farbe + "' BMP3:'" +
                                           (texturen / (name + ".bmp")).string() + "'")
                      .status,
                  0);
    // The drawing's file name is the plan form's name with .dxf added. The picker looks for it
    // under this folder, as the path in its message for a missing drawing shows.
    const std::string dxf = folder.Posix("Standard/Stufwerk/Dxf");
    std::filesystem::create_directories(dxf);
    test_support::RunTool("/usr/bin/python3 " + std::string(STUFWERK_TEST_FOLDER) + "/make-plan-dxf.py '" + dxf +
                          "/Quart_Tournant.dxf'");
}

// Writes the catalogue, the model files, the textures and the plan drawings under the program
// folder of the host environment; the tools' files are copied from `werkzeugDateien`.
void SchreibeKatalog(const win::TemporaryFolder& programm, const win::TemporaryFolder& werkzeugDateien)
{
    // The source text is converted to Latin-1 before writing, so the accented names stand in the
    // catalogue in the code page of the INI files.
    SchreibeDatei(programm.Posix("Standard/Stufwerk/kg_standard.ini"), Latin1(kStufWerkKatalog));
    // The content is a placeholder word. What the tests depend on is whether the file exists,
    // which decides if the dialog takes a plan form.
    for (const char* modell : kModelle)
        SchreibeDatei(programm.Posix(std::string("Stufwerk/Modelle/") + modell), "model");
    // The copy merges into folders that the lines above have already created, so it has to be
    // recursive. Existing files of the same name are replaced instead of raising an error.
    std::filesystem::copy(werkzeugDateien.PosixPath(), programm.PosixPath(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::string dxf = programm.Posix("Standard/Stufwerk/Dxf");
    // A 100 x 50 drawing of two lines, written by hand.
    SchreibeDatei(dxf + "/Droit A.dxf",
             "0\nSECTION\n2\nENTITIES\n"
             "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n"
             "0\nLINE\n8\n0\n10\n0\n20\n50\n11\n100\n21\n0\n"
             "0\nENDSEC\n0\nEOF\n");
    // A drawing that reads well but holds a circle and no lines. The picker shows an empty preview
    // for it.
    SchreibeDatei(dxf + "/GEN 1.dxf", "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n5\n0\nENDSEC\n0\nEOF\n");
    // The length of 22 is needed to keep the zero byte that ends the signature: 18 characters of
    // text, CR, LF, 0x1A and the zero. Without it the string would end before the zero byte.
    SchreibeDatei(dxf + "/OSL 2.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "garbage");
}

// The host object of the tests: its textures and its answers, each call logged.
class KatalogHost : public CTreppeCB {
public:
    int32_t InitDialogNew(CPreView*, int32_t, HWND*, HWND*) override { return 1; }
    int32_t SetHandle(TREPPE*) override
    {
        ++handles;
        return 1;
    }
    // The result passed by the dialog goes into the log, so a test can tell that the dialog really
    // ended and how: a Cancel that goes through leaves "ExitDialog 0" as the last entry.
    int32_t ExitDialog(int32_t result) override
    {
        log.push_back("ExitDialog " + std::to_string(result));
        return 1;
    }
    // Hands out pointers into the strings of `textures` and keeps the pointer array in a member,
    // so both outlive the call. The pointers hold until the next call or until a texture string is
    // changed.
    int32_t GetTextures(char*** names, int32_t* count) override
    {
        m_pointers.clear();
        for (std::string& name : textures)
            m_pointers.push_back(name.data());
        *names = m_pointers.data();
        *count = static_cast<int32_t>(m_pointers.size());
        return 1;
    }
    // The call is logged before the answer counts, so refused textures show up in the log too. A
    // negative answer leaves the stored name alone. Part 6, the bolt caps, lies beyond the six
    // stored names: it is logged and answered but not kept.
    int32_t SetTexture(int32_t part, char* name) override
    {
        log.push_back("SetTexture " + std::to_string(part) + " " + name);
        if (answer >= 0 && part >= 0 && part < static_cast<int32_t>(textures.size()))
            textures[static_cast<size_t>(part)] = name;
        return answer;
    }
    int32_t CanClose() override { return canClose; }

    // The index is the part number that SetTexture receives. The tests use 0 for the steps, 1 for
    // the handrail and 5 for the bolts. A name is compared from its last '>' on, so a path may
    // stand before it.
    std::vector<std::string> textures{">Buche.bmp", ">Eiche.bmp", ">Chrom.bmp", ">Chrom.bmp", ">Buche.bmp", ">Chrom.bmp"};
    std::vector<std::string> log;
    // What SetTexture returns. Tests set it to -1 to play a host that refuses a texture.
    int32_t answer = 1;
    // Set to 0 by a test to keep the dialog open on Cancel.
    int32_t canClose = 1;
    int handles = 0;

private:
    std::vector<char*> m_pointers;
};

// Runs the catalogue dialog without a modal loop. SetUp builds a program folder, a sample stair
// and its record; a test may change the stair, then Oeffne() creates the dialog on it, and the
// helpers work the controls through window messages. The dialog writes to `treppe` and reports to
// `cb`, which is where the tests look for results.
class StufWerk : public ::testing::Test {
protected:
    // The tools' files are made once for the program (a start of python with ezdxf costs about a
    // second of processor under load); every test copies them into a program folder of its own.
    static void SetUpTestSuite()
    {
        s_werkzeugDateien = std::make_unique<win::TemporaryFolder>();
        SchreibeWerkzeugDateien(*s_werkzeugDateien);
    }
    // Releasing the folder here, and not at the end of the program, ties its lifetime to the
    // suite.
    static void TearDownTestSuite() { s_werkzeugDateien.reset(); }

    // The order matters: the environment takes the exports of the loaded host, the INI path and
    // the catalogue need the environment's program folder, and the dialog later reads what all
    // these steps left behind.
    void SetUp() override
    {
        ASSERT_TRUE(host.Load()) << host.Error();
        ASSERT_TRUE(stair_tests::StartLinkedLibrary());
        InitCommonControls();
        environment.SetUp(host.exports, EINHEIT_CM, hvdlg_host::MakeStoreyBlock(0, false));
        GetHvDlgApp()->m_iniPfad = environment.ProgramFolder().Windows("suite.ini").c_str();
        // Set before a dialog opens, because the value decides what the dialog offers: with 2 the
        // list of 2D representations is disabled and empty. TearDown sets it back to 0, since the
        // application object belongs to the library and not to this fixture.
        GetHvDlgApp()->m_halvoTyp = 1;
        // The pointer is dereferenced in the next line. It is null if the suite's set-up has not
        // run.
        ASSERT_TRUE(s_werkzeugDateien);
        SchreibeKatalog(environment.ProgramFolder(), *s_werkzeugDateien);
        HvCommonTest_ClearMessages();
        treppe = HvFitoutTest_MakeStair(16);
        std::memset(&info, 0, sizeof info);
        Treppen32EvalInfo(treppe, &info, 1);
        // The sample stair is 280 high. The record is set to 270, between the catalogue's limits
        // of 260 and 280, so the dialog opens with a height that passes and that differs from both
        // limits.
        info.fGesamthoehe = 270;
    }
    // The dialog was given the stair's pointer, so its window and object go first and the stair is
    // freed after them. A dialog that a test has already destroyed has no window handle and is
    // skipped.
    void TearDown() override
    {
        if (dialog && dialog->m_hWnd)
            dialog->DestroyWindow();
        dialog.reset();
        Treppen32FreeHandle(treppe);
        GetHvDlgApp()->m_halvoTyp = 0;
    }

    // Sets the plan form in the stair's record. Call it before Oeffne(), which derives the model
    // class from the name. The whole field is cleared first, so nothing of a longer earlier name
    // remains, and at most 15 characters are copied.
    void Grundriss(const char* name)
    {
        std::memset(treppe->katalog.szGrundrissform, 0, sizeof treppe->katalog.szGrundrissform);
        std::strncpy(treppe->katalog.szGrundrissform, name, 15);
    }
    // Creates the dialog the way the library does, through the factory registered for its resource
    // id, but modeless, so control returns to the test. The reference is valid until the next
    // Oeffne() or TearDown(), as both replace or delete the object.
    CTrStufWerkDlg& Oeffne(int32_t einheit = EINHEIT_CM)
    {
        AFX_MANAGE_STATE(LibraryState());
        const hvdlg::TreppenDialogFabrik* fabrik = hvdlg::FindeTreppenDialog(IDD_TR_STUFWERK);
        EXPECT_NE(fabrik, nullptr);
        hvdlg::TreppenDialog gemacht = (*fabrik)(nullptr, einheit, &info, &cb, treppe, 0, 0);
        // release() moves ownership from the factory's result to the fixture. The cast is right
        // because the factory was looked up for this dialog's id.
        dialog.reset(static_cast<CTrStufWerkDlg*>(gemacht.dialog.release()));
        EXPECT_TRUE(dialog->Create(IDD_TR_STUFWERK, nullptr));
        // IsWindowVisible also asks the parent windows, so Sichtbar() would report false for every
        // control if the dialog itself stayed hidden.
        dialog->ShowWindow(SW_SHOW);
        driver.RunUntilIdle();
        return *dialog;
    }
    HWND Item(int id) const { return ::GetDlgItem(dialog->m_hWnd, id); }
    std::string Text(int id) const
    {
        char text[256] = "";
        ::GetDlgItemTextA(dialog->m_hWnd, id, text, sizeof text);
        return text;
    }
    bool Sichtbar(int id) const { return ::IsWindowVisible(Item(id)) != FALSE; }
    bool Frei(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
    bool Gewaehlt(int id) const { return ::IsDlgButtonChecked(dialog->m_hWnd, id) == BST_CHECKED; }
    void Klick(int id)
    {
        driver.Click(Item(id));
        driver.RunUntilIdle();
    }
    // Types a height and leaves the field for the start level.
    void Hoehe(const std::string& text)
    {
        ::SetFocus(Item(IDC_SW_HOEHE));
        ::SetWindowTextA(Item(IDC_SW_HOEHE), text.c_str());
        // The dialog checks the height when the field loses the keyboard, so focus has to be in
        // the field before the text changes and must then move on. An answer to an expected
        // message box has to be queued before this helper is called.
        driver.RunUntilIdle();
        ::SetFocus(Item(IDC_SW_START_NIVEAU));
        driver.RunUntilIdle();
    }
    // Drags item `item` of the shown texture list and lets go at a point of the dialog (client).
    void Ziehe(int liste, int item, POINT los)
    {
        // Plays the drag with two messages instead of mouse moves: the notification a list sends
        // when a drag begins, then the button release, sent to the dialog itself. The item number
        // is passed on unchecked, so a test can name one that does not exist.
        NMLISTVIEW ziehen{};
        ziehen.hdr.hwndFrom = Item(liste);
        ziehen.hdr.idFrom = static_cast<UINT_PTR>(liste);
        ziehen.hdr.code = LVN_BEGINDRAG;
        ziehen.iItem = item;
        ::SendMessageA(dialog->m_hWnd, WM_NOTIFY, static_cast<WPARAM>(liste), reinterpret_cast<LPARAM>(&ziehen));
        ::SendMessageA(dialog->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(los.x, los.y));
        driver.RunUntilIdle();
    }
    // GetWindowRect answers in screen coordinates, while the button release in Ziehe() carries
    // client coordinates of the dialog, hence the conversion at the end.
    POINT MitteVon(int id) const
    {
        RECT r{};
        ::GetWindowRect(Item(id), &r);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ScreenToClient(dialog->m_hWnd, &p);
        return p;
    }
    std::vector<std::string> Eintraege(int id) { return driver.Inspect(Item(id)).items; }
    // Reads the file anew on each call, so it shows what the dialog has written so far. A file
    // that does not exist gives an empty string.
    std::string Ini() const
    {
        std::ifstream in(environment.ProgramFolder().Posix("suite.ini"));
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    OwnSettings settings;
    win::testing::Driver driver;
    hvdlg_host::HostEnvironment environment;
    hvdlg_host::HostLink link;
    hvdlg_host::HvDlgHost host;
    KatalogHost cb;
    TREPPE* treppe = nullptr;
    TREPPENINFO info;
    // Declared after the stair, the record and the host object whose addresses it was given.
    // Members are destroyed in reverse order, so the dialog goes before them even if TearDown did
    // not release it.
    std::unique_ptr<CTrStufWerkDlg> dialog;
    static inline std::unique_ptr<win::TemporaryFolder> s_werkzeugDateien;
};

// ---- Plan-model picker ----------------------------------------------------------------------------

class Picker : public StufWerk {
protected:
    // Loads the catalogue from the test's program folder and opens the picker on its list of plan
    // forms. The name is set before Create(), so the dialog starts with that form's info and
    // drawing already shown.
    CPlanModellAuswahlDlg& OeffnePicker(const char* modell)
    {
        AFX_MANAGE_STATE(LibraryState());
        katalog = std::make_unique<CKgKatalog>();
        EXPECT_EQ(LadeKatalog(KgKatalogPfad(false), *katalog), 1);
        picker = std::make_unique<CPlanModellAuswahlDlg>(nullptr, &katalog->grundrisse);
        picker->m_modell = modell;
        EXPECT_TRUE(picker->Create(IDD_PLANMODELL_AUSWAHL, nullptr));
        picker->ShowWindow(SW_SHOW);
        driver.RunUntilIdle();
        return *picker;
    }
    // Closes the picker before the base class takes its own parts down. The picker holds a pointer
    // into `katalog`, which lives on until the fixture is destroyed.
    void TearDown() override
    {
        if (picker && picker->m_hWnd)
            picker->DestroyWindow();
        picker.reset();
        StufWerk::TearDown();
    }
    // The tree as lines "depth text data".
    std::vector<std::string> Baum()
    {
        std::vector<std::string> zeilen;
        // Walks the siblings of one level and goes into the children of each before moving on, so
        // the lines come in the order a fully opened tree shows them. A std::function is used
        // because the lambda calls itself.
        std::function<void(HTREEITEM, int)> gehe = [&](HTREEITEM item, int tiefe) {
            for (; item; item = picker->m_baum.GetNextSiblingItem(item)) {
                zeilen.push_back(std::to_string(tiefe) + " " + std::string(picker->m_baum.GetItemText(item)) + " " +
                                 std::to_string(picker->m_baum.GetItemData(item)));
                gehe(picker->m_baum.GetChildItem(item), tiefe + 1);
            }
        };
        gehe(picker->m_baum.GetRootItem(), 0);
        return zeilen;
    }
    // Searches depth first and returns the first item with exactly this text, or null when there
    // is none.
    HTREEITEM Finde(const std::string& text)
    {
        std::function<HTREEITEM(HTREEITEM)> suche = [&](HTREEITEM item) -> HTREEITEM {
            for (; item; item = picker->m_baum.GetNextSiblingItem(item)) {
                if (std::string(picker->m_baum.GetItemText(item)) == text)
                    return item;
                if (HTREEITEM innen = suche(picker->m_baum.GetChildItem(item)))
                    return innen;
            }
            return nullptr;
        };
        return suche(picker->m_baum.GetRootItem());
    }
    std::string PickerText(int id) const
    {
        char text[256] = "";
        ::GetDlgItemTextA(picker->m_hWnd, id, text, sizeof text);
        return text;
    }

    std::unique_ptr<CKgKatalog> katalog;
    std::unique_ptr<CPlanModellAuswahlDlg> picker;
};

TEST_F(Picker, TheTreeListsFormsByCategoryAndShapeInListOrder)
{
    OeffnePicker("Droit A");
    EXPECT_EQ(PickerText(IDC_PM_MODELL), "Droit A");
    EXPECT_EQ(PickerText(IDC_PM_INFO), "Trémie 300 x 90");
    // Plan forms carry their list index + 1; "Hors liste" (category 5) is not listed, and the
    // skipped lines leave no entry.
    EXPECT_EQ(Baum(), (std::vector<std::string>{"0 Représentation norm. STUFWERK 0",
                                                "1 Espace réduit 0",
                                                "2 1 - droite 0",
                                                "3 Droit AGEN 7",
                                                "2 Métal (OSLO) 0",
                                                "3 Métal droit 3",
                                                "2 Métal (GENF) 0",
                                                "3 Métal Oslo 4",
                                                "1 Maison individuelle simple ou mitoyenne 0",
                                                "2 Un quart tournant 0",
                                                "3 Quart tournant 1",
                                                "3 Droit A 2",
                                                "3 Vis A B 8",
                                                "1 Immeuble collectif 0",
                                                "1 Noyau 0",
                                                "1 Limons 0",
                                                "2 Bois 0",
                                                "3 Limon bois 5"}));
    // Numbers past the end of the name tables give a substitute text: the five categories are 0 to
    // 4, and shape 9 of the catalogue has index 8.
    EXPECT_EQ(picker->FormName(9), "Sans nom");
    EXPECT_EQ(picker->KategorieName(5), "Sans nom");
}

TEST_F(Picker, SelectingAFormShowsItsNameInfoAndDrawingAndACategoryChangesNothing)
{
    OeffnePicker("Droit A");
    ASSERT_EQ(picker->m_vorschau.Indizes().size(), 4u) << "the two hand-written lines";
    // A heading's item data is 0, which stands for no form, so name, info and drawing stay as they
    // were.
    picker->m_baum.SelectItem(Finde("Espace réduit"));
    driver.RunUntilIdle();
    EXPECT_EQ(PickerText(IDC_PM_MODELL), "Droit A");
    EXPECT_EQ(PickerText(IDC_PM_INFO), "Trémie 300 x 90");

    picker->m_baum.SelectItem(Finde("Quart tournant"));
    driver.RunUntilIdle();
    EXPECT_EQ(PickerText(IDC_PM_MODELL), "Quart_Tournant");
    EXPECT_EQ(PickerText(IDC_PM_INFO), "Trémie 240 x 100");
    // ezdxf's drawing: the closed stairwell (five points), the walking line (three), the tread edge.
    const std::vector<int32_t>& paare = picker->m_vorschau.Indizes();
    // Three polylines with two indices each. Since a point takes two numbers, a polyline from
    // offset a to offset b has (b - a) / 2 + 1 points; a first index of 0 and a last of 8 would
    // mean five.
    ASSERT_EQ(paare.size(), 6u);
    EXPECT_EQ((paare[1] - paare[0]) / 2 + 1, 5);
    EXPECT_EQ((paare[3] - paare[2]) / 2 + 1, 3);
    EXPECT_EQ((paare[5] - paare[4]) / 2 + 1, 2);
    const std::vector<int32_t>& p = picker->m_vorschau.Punkte();
    EXPECT_EQ(p[static_cast<size_t>(paare[0])], p[static_cast<size_t>(paare[1])]) << "closed: the first point again";

    // Only unknown entities: the drawing empties. A binary file: the drawing stays.
    picker->m_baum.SelectItem(Finde("Métal droit"));
    driver.RunUntilIdle();
    EXPECT_TRUE(picker->m_vorschau.Indizes().empty());
    // Brings a drawing back first. The preview was just emptied, so without this step the next
    // check could not tell a drawing that stays from one that is cleared.
    picker->m_baum.SelectItem(Finde("Quart tournant"));
    picker->m_baum.SelectItem(Finde("Métal Oslo"));
    driver.RunUntilIdle();
    EXPECT_EQ(picker->m_vorschau.Indizes().size(), 6u);
    EXPECT_EQ(PickerText(IDC_PM_MODELL), "OSL 2");

    std::filesystem::create_directories(test_support::OutputFolder());
    EXPECT_TRUE(win::SavePng(driver.Capture(picker->m_hWnd), test_support::OutputPath("220.png")));
}

TEST_F(Picker, AMissingDrawingIsNamedWithItsPathAndTheNameKeepsFortyCharacters)
{
    // Queued before the picker opens, because the message appears while the dialog is still being
    // set up with the form it was given.
    driver.AnswerMessageBox(IDOK);
    OeffnePicker("AGEN");
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "Fichier inexistant");
    EXPECT_EQ(driver.MessageBoxes()[0].text, environment.ProgramFolder().Windows("Standard\\Stufwerk\\Dxf\\AGEN.dxf"));
    EXPECT_EQ(driver.MessageBoxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));

    // A typed name is handed back as typed, up to forty characters.
    ::SetDlgItemTextA(picker->m_hWnd, IDC_PM_MODELL, "Hors liste");
    EXPECT_TRUE(picker->UpdateData(TRUE));
    EXPECT_EQ(std::string(picker->m_modell), "Hors liste");
    ::SetDlgItemTextA(picker->m_hWnd, IDC_PM_MODELL, std::string(41, 'x').c_str());
    // The 41st character makes the transfer to `m_modell` fail with a message box, so an answer
    // must be waiting before UpdateData is called.
    driver.AnswerMessageBox(IDOK);
    EXPECT_FALSE(picker->UpdateData(TRUE));
}

// ---- Catalogue dialog ----------------------------------------------------------------------------

TEST_F(StufWerk, TheModelClassFollowsThePlanFormName)
{
    struct Case {
        const char* name;
        int32_t klasse;
    };
    // "wange" counts in upper and lower case and also after other characters. GEN, ZSR and OSL
    // count at the start of the name alone: "AGEN" contains GEN and "XZSR" contains ZSR, yet both
    // give 0, as does the empty name.
    const Case faelle[] = {{"W Wange", 9}, {"wange", 9}, {"GEN 1", 6}, {"ZSR 1", 6}, {"OSL 2", 6},
                           {"AGEN", 0},    {"XZSR", 0},  {"", 0},      {"Quart", 0}};
    for (const Case& f : faelle)
        EXPECT_EQ(CTrStufWerkDlg::ModellKlasse(f.name), f.klasse) << f.name;
}

// Opens the dialog three times on the same stair, once for each model class: stringers (9), steel
// (6) and the rest (0). The record is changed between the rounds, as the class and the handrail
// model are worked out when the dialog opens.
TEST_F(StufWerk, TheClassChoosesTheHandrailControlsAndTheStepTextures)
{
    Grundriss("W Wange");
    treppe->Gelaender2.lHandlaufForm = 2;
    treppe->Gelaender2.lHandlaufTyp = 13;
    Oeffne();
    EXPECT_EQ(dialog->m_klasse, 9);
    EXPECT_EQ(dialog->m_modell, 5) << "the rounded section";
    EXPECT_TRUE(Sichtbar(IDC_SW_GEBOGEN) && Sichtbar(IDC_SW_ABGERUNDET) && Sichtbar(IDC_SW_SETZSTUFEN));
    EXPECT_FALSE(Sichtbar(IDC_SW_MODELL_ACIER) || Sichtbar(IDC_SW_BOLZEN_TYP) || Sichtbar(IDC_SW_BOLZEN_TEXT));
    EXPECT_TRUE(Gewaehlt(IDC_SW_GEBOGEN));
    EXPECT_FALSE(Gewaehlt(IDC_SW_ABGERUNDET)) << "13: without rounded corners";
    EXPECT_EQ(Text(IDC_SW_SETZSTUFEN), "Contre-marche");
    RECT bolzen{}, setzstufen{};
    ::GetWindowRect(Item(IDC_SW_BOLZEN_TEXT), &bolzen);
    ::GetWindowRect(Item(IDC_SW_SETZSTUFEN), &setzstufen);
    // The riser box has been moved to the place of the bolt label, which is hidden for this class.
    EXPECT_EQ(setzstufen.left, bolzen.left);
    EXPECT_EQ(setzstufen.top, bolzen.top);
    EXPECT_TRUE(Sichtbar(IDC_SW_TEXTUREN) && !Sichtbar(IDC_SW_STUFEN_TEXTUREN));
    // With stringers the textures come from [Stufen_Wangen], which holds granite alone, and they
    // appear in the common list instead of the step list.
    EXPECT_EQ(Eintraege(IDC_SW_TEXTUREN), std::vector<std::string>{"Granit"});
    // Moved into the row of the model radios, the section radios and the rounded corners stay inside
    // the handrail group, each clear of the next.
    RECT gruppe{};
    ::GetWindowRect(Item(IDC_SW_GRUPPE_HANDLAUF), &gruppe);
    // Starts as a strip of no width at the group's left edge. The first radio is thereby tested
    // against the group itself and the later ones against their left neighbour.
    RECT vorher{gruppe.left, 0, gruppe.left, 0};
    for (int id : {IDC_SW_RECHTECKIG, IDC_SW_GEBOGEN, IDC_SW_GRIFF, IDC_SW_ABGERUNDET}) {
        RECT r{};
        ::GetWindowRect(Item(id), &r);
        EXPECT_GE(r.left, vorher.right) << id;
        EXPECT_LT(r.right, gruppe.right) << id;
        vorher = r;
    }
    dialog->DestroyWindow();

    Grundriss("GEN 1");
    treppe->Gelaender2.lHandlaufTyp = 6;
    Oeffne();
    EXPECT_EQ(dialog->m_klasse, 6);
    // Opening alone changes the stair: a steel plan form forces handrail type 4 in place of the 6
    // set above. The model radios are locked for the same reason.
    EXPECT_EQ(treppe->Gelaender2.lHandlaufTyp, 4);
    EXPECT_TRUE(Gewaehlt(IDC_SW_MODELL_ACIER));
    EXPECT_FALSE(Frei(IDC_SW_MODELL_ACIER) || Frei(IDC_SW_MODELL_STUTTGART));
    EXPECT_EQ(Eintraege(IDC_SW_STAB_TYP), (std::vector<std::string>{"Rund", "Vierkant"}));
    EXPECT_EQ(Eintraege(IDC_SW_BOLZEN_TYP), (std::vector<std::string>{"B12", "B16"}));
    // Steps without stringers; a missing picture is listed as "noname" and reported.
    EXPECT_EQ(Eintraege(IDC_SW_STUFEN_TEXTUREN), (std::vector<std::string>{"Buche", "Eiche", "noname"}));
    // The large view takes pictures of 64 pixels and the small one pictures of 24. Both image
    // lists need three pictures, so that the entry without a file does not shift the pictures of
    // the others.
    for (auto [art, seite] : {std::pair{LVSIL_NORMAL, 64}, std::pair{LVSIL_SMALL, 24}}) {
        const auto bilder = reinterpret_cast<HIMAGELIST>(
            ::SendMessageA(Item(IDC_SW_STUFEN_TEXTUREN), LVM_GETIMAGELIST, static_cast<WPARAM>(art), 0));
        int cx = 0, cy = 0;
        EXPECT_TRUE(ImageList_GetIconSize(bilder, &cx, &cy));
        EXPECT_EQ(cx, seite);
        EXPECT_EQ(cy, seite);
        EXPECT_EQ(ImageList_GetImageCount(bilder), 3) << "an empty picture for the missing one";
    }
    // Stops the test when nothing was reported, as the next line reads the message at count minus
    // one.
    ASSERT_GE(HvCommonTest_MessageCount(), 1);
    EXPECT_NE(std::string(HvCommonTest_Message(HvCommonTest_MessageCount() - 1)).find("Fehlt.bmp is not exist"),
              std::string::npos);
    dialog->DestroyWindow();

    // The same type 6 that the steel form replaced is kept here. It selects model 2, and the
    // person is free to choose another.
    Grundriss("AGEN");
    treppe->Gelaender2.lHandlaufTyp = 6;
    Oeffne();
    EXPECT_EQ(dialog->m_klasse, 0);
    EXPECT_EQ(dialog->m_modell, 2);
    EXPECT_TRUE(Gewaehlt(IDC_SW_MODELL_ALLEGRO) && Frei(IDC_SW_MODELL_ALLEGRO));
    EXPECT_TRUE(Sichtbar(IDC_SW_BOLZEN_TYP) && !Sichtbar(IDC_SW_SETZSTUFEN));
}

TEST_F(StufWerk, AHeightAtTheLimitsPassesAndOutsideThemAsksWhatToDo)
{
    struct Case {
        int32_t einheit;
        const char* getippt;
        int antwort;  // 0: no message expected
        const char* text;
        const char* danach;
    };
    const std::string minimum = "La hauteur minimale de l'escalier est insuffisante.\nLa hauteur minimale recommandée "
                                "par le fabricant est de = ";
    const std::string maximum = "La hauteur maximale de l'escalier est dépassée.\nLa hauteur maximale recommandée par "
                                "le fabricant est de =";
    // Both limits belong to the permitted range, so 260 and 280 pass without a message. Abort and
    // Retry both bring back the 270 of the record, while Ignore keeps what was typed. In metres
    // the limit of 260 is shown as 2.600, so the comparison has to convert the unit.
    const Case faelle[] = {
        {EINHEIT_CM, "260", 0, "", "260"},
        {EINHEIT_CM, "280", 0, "", "280"},
        {EINHEIT_CM, "250", IDABORT, "260.000 cm", "270"},
        {EINHEIT_CM, "250", IDRETRY, "260.000 cm", "270"},
        {EINHEIT_CM, "250", IDIGNORE, "260.000 cm", "250"},
        {EINHEIT_M, "2.5", IDIGNORE, "2.600 m", "2.5"},
        {EINHEIT_CM, "290", IDABORT, "280.000 cm", "270"},
        {EINHEIT_CM, "290", IDRETRY, "280.000 cm", "270"},
        {EINHEIT_CM, "290", IDIGNORE, "280.000 cm", "290"},
        {EINHEIT_CM, "275", 0, "", "275"},
    };
    for (const Case& f : faelle) {
        SCOPED_TRACE(f.getippt);
        Oeffne(f.einheit);
        // The driver keeps the boxes of the earlier rounds, so each round compares with the count
        // taken at its start.
        const size_t vorher = driver.MessageBoxes().size();
        if (f.antwort)
            driver.AnswerMessageBox(f.antwort);
        Hoehe(f.getippt);
        if (!f.antwort) {
            EXPECT_EQ(driver.MessageBoxes().size(), vorher);
        } else {
            ASSERT_EQ(driver.MessageBoxes().size(), vorher + 1);
            const win::testing::MessageBoxRecord& box = driver.MessageBoxes().back();
            // The limit's own number tells which of the two texts is due. The one for the maximum
            // has no space after its equals sign, unlike the one for the minimum.
            const std::string erwartet = (std::string(f.text).find("280") == 0 ? maximum : minimum) + f.text;
            EXPECT_EQ(box.text, erwartet);
            EXPECT_EQ(box.caption, "Paramètres d'escaliers STUFWERK®");
            EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_ABORTRETRYIGNORE));
        }
        // Compared as numbers, so the digits the field shows after the decimal point do not
        // matter.
        EXPECT_EQ(std::stod(Text(IDC_SW_HOEHE)), std::stod(f.danach));
        // Limited to the rounds in centimetres, because the stair is in centimetres whatever the
        // dialog shows: 2.5 in the field would be 250 in the stair.
        if (f.einheit == EINHEIT_CM && (!f.antwort || f.antwort == IDIGNORE))
            EXPECT_EQ(treppe->fGesamthoehe, std::stof(f.danach)) << "the stair takes the height kept";
        dialog->DestroyWindow();
    }
}

TEST_F(StufWerk, F1AsksTheHelpOfTheDialogLikeItsAideButton)
{
    // The dialog has no help of its own but its base's help command: the library has no main
    // window, so F1 asks the dialog's own command, which opens the dialog's topic.
    Oeffne();
    std::vector<mfc::HelpRequest> requests;
    // The observer is a plain function pointer, so the lambda captures nothing and gets the vector
    // through the context argument. It is removed again before the vector goes out of scope.
    mfc::SetHelpObserver(
        [](const mfc::HelpRequest& r, void* c) { static_cast<std::vector<mfc::HelpRequest>*>(c)->push_back(r); },
        &requests);
    driver.AnswerMessageBox(IDOK);  // the help file is not installed beside the test
    {
        AFX_MANAGE_STATE(LibraryState());  // as in the library's modal loop
        ::SetFocus(Item(IDC_SW_HOEHE));
        driver.PressKey(VK_F1);
    }
    driver.AnswerMessageBox(IDOK);
    Klick(ID_HELP);
    mfc::SetHelpObserver(nullptr, nullptr);
    // Confirms that both queued answers were used, so F1 and the button each brought up one
    // message.
    EXPECT_TRUE(driver.ScriptDone());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].data, HID_BASE_RESOURCE + IDD_TR_STUFWERK);
    EXPECT_EQ(requests[0].helpFile, requests[1].helpFile);
    EXPECT_EQ(requests[0].data, requests[1].data) << "as \"Aide\"";
}

TEST_F(StufWerk, AHeightStillTypedAtOkIsCheckedAndHandedBackAsWhenItIsLeft)
{
    // Return in the field: OK ends the dialog with the field still holding the keyboard. The
    // height is checked and applied as leaving the field would, so the stair keeps what was typed
    // unless the person puts the old height back.
    struct Case {
        const char* getippt;
        int antwort;  // 0: no message expected
        float danach;
    };
    for (const Case& f : {Case{"275", 0, 275}, Case{"290", IDIGNORE, 290}, Case{"290", IDABORT, 270}}) {
        SCOPED_TRACE(f.getippt);
        // The stair is shared by the three rounds. Without this the 290 accepted in the second
        // round would still be in it when the third expects 270.
        treppe->fGesamthoehe = treppe->katalog.fGesamthoehe = 270;  // as the dialog shows it
        Oeffne();
        ::SetFocus(Item(IDC_SW_HOEHE));
        ::SetWindowTextA(Item(IDC_SW_HOEHE), f.getippt);
        driver.RunUntilIdle();
        const size_t vorher = driver.MessageBoxes().size();
        if (f.antwort)
            driver.AnswerMessageBox(f.antwort);
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);  // what Return in the field sends
        // The command message does not move the keyboard focus, so the field has not been left and
        // the check has to come from OK itself. Its message must appear once, not a second time
        // when the window closes.
        EXPECT_EQ(driver.MessageBoxes().size(), vorher + (f.antwort ? 1 : 0));
        EXPECT_FALSE(::IsWindowVisible(dialog->m_hWnd)) << "ended";
        EXPECT_EQ(treppe->fGesamthoehe, f.danach);
        EXPECT_EQ(treppe->katalog.fGesamthoehe, f.danach) << "where the dispatcher reads it";
        // OK ends the modeless dialog by hiding it. The window still exists and has to be
        // destroyed before the next round creates another.
        dialog->DestroyWindow();
    }

    // A start level still typed goes in too; a refused one keeps the dialog open.
    Oeffne();
    ::SetFocus(Item(IDC_SW_START_NIVEAU));
    ::SetWindowTextA(Item(IDC_SW_START_NIVEAU), "15");
    driver.RunUntilIdle();
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(treppe->fStartNiveau, 15);
    dialog->DestroyWindow();
    Oeffne();
    ::SetFocus(Item(IDC_SW_START_NIVEAU));
    ::SetWindowTextA(Item(IDC_SW_START_NIVEAU), "x15");
    driver.RunUntilIdle();
    // The second argument is the text the box is expected to show, so another message would not be
    // taken for this one.
    driver.AnswerMessageBox(IDOK, std::string("Saisie non autorisée."));
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
    // A start level that is no number stops OK: the dialog stays visible and the keyboard goes
    // back to the field in question.
    EXPECT_TRUE(::IsWindowVisible(dialog->m_hWnd));
    EXPECT_EQ(::GetFocus(), Item(IDC_SW_START_NIVEAU));
}

TEST_F(StufWerk, APlanFormWhoseModelFileIsMissingIsNotTaken)
{
    Oeffne();
    const auto ohneDatei = SendMessageA(Item(IDC_SW_GRUNDRISS), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>("Vis,A,B*"));
    // The search returns -1 when there is no such entry. Stopping here keeps the pick below from
    // being made on a list that lacks it.
    ASSERT_GE(ohneDatei, 0) << "listed with its mark";
    driver.AnswerMessageBox(IDOK);
    driver.Pick(Item(IDC_SW_GRUNDRISS), "Vis,A,B*");
    ASSERT_FALSE(driver.MessageBoxes().empty());
    EXPECT_EQ(driver.MessageBoxes().back().caption, "Fichier inexistant");
    // The refused choice leaves the sample stair's own plan form in the record. The pick of "GEN
    // 1" below then shows that a form with a model file is taken, together with its class.
    EXPECT_EQ(std::string(treppe->katalog.szGrundrissform), "Quart_Tournant");

    driver.Pick(Item(IDC_SW_GRUNDRISS), "GEN 1");
    EXPECT_EQ(std::string(treppe->katalog.szGrundrissform), "GEN 1");
    EXPECT_EQ(dialog->m_klasse, 6);
    EXPECT_EQ(treppe->katalog.lModellKlasse, 6);
}

TEST_F(StufWerk, DraggingATextureOntoThePreviewAppliesItAndTheBoltsTakeTheirCaps)
{
    Oeffne();
    // The sample stair's handrail model is Adagio; its bolts B12 take brass or chrome.
    ASSERT_EQ(dialog->m_modell, 1);
    Klick(IDC_SW_ZIEL_BOLZEN);
    EXPECT_TRUE(Gewaehlt(IDC_SW_ZIEL_BOLZEN) && !Gewaehlt(IDC_SW_ZIEL_STUFEN));
    // The list comes from [Adagio_Texturen_B12], in the order of its numbers, which is why brass
    // is item 0 and chrome item 1 below.
    EXPECT_EQ(Eintraege(IDC_SW_TEXTUREN), (std::vector<std::string>{"Messing", "Chrom"}));
    cb.log.clear();
    Ziehe(IDC_SW_TEXTUREN, 0, MitteVon(IDC_SW_VORSCHAU));
    // One drop on the bolts makes two calls, part 5 for the bolts and part 6 for their caps. Brass
    // bolts get brass caps, the picture under Alternativ in [Bolzenkappen aussen]; chrome bolts
    // get the one under Generell.
    EXPECT_EQ(cb.log, (std::vector<std::string>{"SetTexture 5 >Messing.bmp", "SetTexture 6 >Messing.bmp"}));
    EXPECT_EQ(std::string(dialog->m_texBolzen[1]), ">Messing.bmp");
    cb.log.clear();
    Ziehe(IDC_SW_TEXTUREN, 1, MitteVon(IDC_SW_VORSCHAU));
    EXPECT_EQ(cb.log, (std::vector<std::string>{"SetTexture 5 >Chrom.bmp", "SetTexture 6 >Kappe.bmp"}));

    cb.log.clear();
    // Two drops that must do nothing: one released over a button instead of the preview, and one
    // with item 7 of a list of two. Neither may reach the host.
    Ziehe(IDC_SW_TEXTUREN, 0, MitteVon(IDC_SW_PAR_DEFAUT));
    Ziehe(IDC_SW_TEXTUREN, 7, MitteVon(IDC_SW_VORSCHAU));
    EXPECT_EQ(cb.log, std::vector<std::string>{}) << "released elsewhere, or no such item";

    Klick(IDC_SW_ZIEL_STUFEN);
    EXPECT_TRUE(Sichtbar(IDC_SW_STUFEN_TEXTUREN) && !Sichtbar(IDC_SW_TEXTUREN));
    Ziehe(IDC_SW_STUFEN_TEXTUREN, 1, MitteVon(IDC_SW_VORSCHAU));
    EXPECT_EQ(cb.log, std::vector<std::string>{"SetTexture 0 >Eiche.bmp"});
    cb.answer = -1;
    cb.log.clear();
    Ziehe(IDC_SW_STUFEN_TEXTUREN, 0, MitteVon(IDC_SW_VORSCHAU));
    // The host is asked before the dialog stores the texture, so after a refusal the oak of the
    // drop before is still in place.
    EXPECT_EQ(std::string(dialog->m_texStufen[0]), ">Eiche.bmp") << "a refused texture is not taken";

    Klick(IDC_SW_LISTENMODUS);
    EXPECT_EQ(dialog->m_listenModus, 1);
    // LVS_ICON is zero, so it cannot be tested as a bit. The view bits are masked out of the style
    // and compared as a whole.
    EXPECT_EQ(::GetWindowLongA(Item(IDC_SW_STUFEN_TEXTUREN), GWL_STYLE) & LVS_TYPEMASK, LVS_ICON);
}

TEST_F(StufWerk, TexturesOutsideTheCatalogueGiveWayToTheFirstOneUntilTheHostRefuses)
{
    // The host's steps are not in the step list; its handrail is, and its bars have no list.
    cb.textures = {">Fremd.bmp", "C:\\Eigen>Buche.bmp", ">Chrom.bmp", ">Chrom.bmp", ">Buche.bmp", ">Fremd.bmp"};
    Oeffne();
    // The steps and the bolts carry a foreign picture and get the first entry of their lists. The
    // handrail's "Buche.bmp" is in its list, so no call is made for it, and the bars are passed
    // over because Adagio has no list for them.
    EXPECT_EQ(cb.log, (std::vector<std::string>{"SetTexture 0 >Buche.bmp", "SetTexture 5 >Messing.bmp"}));
    EXPECT_EQ(std::string(dialog->m_texHandlauf[1]), ">Buche.bmp") << "the host's name from its last '>'";

    // The names are set again because the host has taken over the replacements in the meantime.
    // This time the handrail is foreign as well, which would call for a second change if the run
    // did not stop at the refused steps.
    cb.textures = {">Fremd.bmp", ">Fremd.bmp", ">Chrom.bmp", ">Chrom.bmp", ">Buche.bmp", ">Fremd.bmp"};
    cb.answer = -1;
    cb.log.clear();
    dialog->m_texStufen[0] = "";
    dialog->m_texHandlauf[1] = "";
    dialog->AbgleichTexturen(1);
    EXPECT_EQ(cb.log, std::vector<std::string>{"SetTexture 0 >Buche.bmp"}) << "stops at the refusal";
}

TEST_F(StufWerk, ParDefautWritesTheChoicesOfTheCopy)
{
    // The file exists beforehand with a section of its own, so the dialog writes into an INI file
    // already in use and does not start a new one.
    SchreibeDatei(environment.ProgramFolder().Posix("suite.ini"), "[Divers]\r\n");
    Oeffne();
    Klick(IDC_SW_PAR_DEFAUT);
    const std::string ini = Ini();
    // The names are those of the sample stair, such as Rond and M12, and not the catalogue's Rund
    // and B12, as nothing was chosen before the click. The textures are the host's names for parts
    // 0 and 5. Lines are searched one by one, so their order is not tested.
    for (const std::string& zeile :
         {std::string("[") + Latin1("Paramètres d'escaliers STUFWERK®") + "]", Latin1("Désignation") + "=Quart_Tournant",
          std::string("Laufrichtung=0"), std::string("Mit Pfosten am Austritt=0"), std::string("Handlauf=5"),
          std::string("Staebe=Rond"), std::string("Pfosten=Carre"), std::string("Bolzen=M12"),
          std::string("Textur Stufen=>Buche.bmp"), std::string("Textur Bolzen=>Chrom.bmp")})
        EXPECT_NE(ini.find(zeile), std::string::npos) << zeile << "\n" << ini;
}

TEST_F(StufWerk, WithoutTheFullProductOkSetsThePlainRepresentation)
{
    GetHvDlgApp()->m_halvoTyp = 2;
    // OK replaces one flag and keeps the other: 0x50 goes in and 0x44 comes out. The bit 0x10
    // gives way to 0x04, and 0x40 is left as it was.
    treppe->lFlags = 0x10 | 0x40;
    Oeffne();
    EXPECT_FALSE(Frei(IDC_SW_2D));
    EXPECT_TRUE(Eintraege(IDC_SW_2D).empty());
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(treppe->lFlags, 0x04 | 0x40);
    // The sample stair's own type "Rond" is not in the catalogue, so the first entry of the list
    // has taken its place.
    EXPECT_EQ(std::string(treppe->katalog.szStabTyp), "Rund") << "the bar type of the list";
}

TEST_F(StufWerk, CancelStaysWhileTheHostCannotClose)
{
    Oeffne();
    cb.canClose = 0;
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    driver.RunUntilIdle();
    EXPECT_TRUE(dialog->IsWindowVisible());
    // The flag is static and shared by the dialogs of this class. A refused Cancel must leave it
    // at 0, and the same command sets it to 1 once the host agrees.
    EXPECT_EQ(CTrStufWerkDlg::s_bSchliesst, 0);
    cb.canClose = 1;
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(CTrStufWerkDlg::s_bSchliesst, 1);
    EXPECT_EQ(cb.log.back(), "ExitDialog 0");
}

TEST_F(StufWerk, TheFocusedRadioChoosesModelAndWalkingDirection)
{
    treppe->katalog.lLaufrichtung = 1;
    Oeffne();
    EXPECT_TRUE(Gewaehlt(IDC_SW_LINKS));
    // Choosing a model writes its handrail type to the stair and refills the type lists from the
    // model's section, here [Stahlkordel] with its two bars.
    Klick(IDC_SW_MODELL_ACIER);
    EXPECT_EQ(dialog->m_modell, 0);
    EXPECT_EQ(treppe->Gelaender2.lHandlaufTyp, 4);
    EXPECT_EQ(Eintraege(IDC_SW_STAB_TYP), (std::vector<std::string>{"Rund", "Vierkant"}));
    Klick(IDC_SW_RECHTS);
    EXPECT_TRUE(Gewaehlt(IDC_SW_RECHTS) && !Gewaehlt(IDC_SW_LINKS));
    EXPECT_EQ(treppe->katalog.lLaufrichtung, 0);

    driver.Pick(Item(IDC_SW_STAB_TYP), "Vierkant");
    EXPECT_EQ(std::string(treppe->katalog.szStabTyp), "Vierkant");

    // Undoes the three changes made above at once: the model goes back to 1 and the direction to
    // left, the values the dialog was opened with.
    Klick(IDC_SW_AUSGANGSWERTE);
    EXPECT_EQ(dialog->m_modell, 1);
    EXPECT_TRUE(Gewaehlt(IDC_SW_LINKS));
    EXPECT_EQ(treppe->katalog.lLaufrichtung, 1);
}

TEST_F(StufWerk, ATypeNameLongerThanTheRecordTakesIsCutAndFallsBackToTheFirst)
{
    Oeffne();
    Klick(IDC_SW_MODELL_ALLEGRO);
    ASSERT_EQ(Eintraege(IDC_SW_STAB_TYP), (std::vector<std::string>{"Flach", "Flachstab_sehr_lang"}));
    driver.Pick(Item(IDC_SW_STAB_TYP), "Flachstab_sehr_lang");
    // The record takes 15 of the name's 19 characters. On reopening, the cut name matches no entry
    // of the list, so the first one, "Flach", is selected.
    EXPECT_EQ(std::string(treppe->katalog.szStabTyp), "Flachstab_sehr_");
    dialog->DestroyWindow();
    Oeffne();
    EXPECT_EQ(dialog->m_modell, 2);
    EXPECT_EQ(driver.Inspect(Item(IDC_SW_STAB_TYP)).selection, 0);
}

TEST_F(StufWerk, ThePickerChoosesAPlanFormOfTheList)
{
    Oeffne();
    // Queued before the click, because the picker is modal and Klick() does not return until it
    // has closed. The step runs inside that time, types a name and confirms.
    driver.Then([&] {
        HWND picker = driver.FindTopLevel(nullptr, "Sélection d'un modèle de plan");
        ASSERT_NE(picker, nullptr);
        ::SetDlgItemTextA(picker, IDC_PM_MODELL, "W Wange");
        ::SendMessageA(picker, WM_COMMAND, IDOK, 0);
    });
    Klick(IDC_SW_AUSWAHL);
    EXPECT_EQ(std::string(treppe->katalog.szGrundrissform), "W Wange");
    EXPECT_EQ(dialog->m_klasse, 9);
    EXPECT_EQ(Text(IDC_SW_GRUNDRISS), "W Wange");
}

// A person types a start level and a height, picks another plan model and confirms: the host's
// record holds all of it, in centimetres, and keeps its kind; Cancel leaves it as it was.
TEST_F(StufWerk, TheCatalogueStairComesBackWholeThroughTheExportAfterItsNote)
{
    std::filesystem::create_directories(test_support::OutputFolder());
    hvdlg_host::CallbackRecorder recorder;
    // Both rounds run the same script and differ in the last button. What Cancel must leave
    // untouched is therefore exactly what OK hands back.
    for (int ende : {IDOK, IDCANCEL}) {
        hvdlg_host::StairRecord stair = hvdlg_host::MakeStair(16);
        TREPPE* const record = stair.get();
        hvdlg_host::DialogScript script;
        std::vector<std::string> fehler;
        std::string steigung, schrittmass;
        script.WaitFor(274)
            .Click(IDOK)
            .WaitFor(IDD_TR_STUFWERK)
            .Do("texts",
                [&](HWND window) {
                    fehler = hvdlg_host::CheckTexts(driver, window, "219",
                                                    {{IDC_SW_AUSWAHL, "Sélectionner..."},
                                                     {IDC_SW_AUSGANGSWERTE, "Valeurs d´origine"},
                                                     {IDC_SW_PAR_DEFAUT, "Par défaut"},
                                                     {IDC_SW_ENDPFOSTEN, "Poteaux terminaison"},
                                                     {IDC_SW_GEBOGEN, "Cintrée"}});
                })
            .Type(IDC_SW_START_NIVEAU, "15")
            .Type(IDC_SW_HOEHE, "275")
            .Click(IDC_SW_AUSWAHL)
            .WaitFor(IDD_PLANMODELL_AUSWAHL)
            .Type(IDC_PM_MODELL, "GEN 1")
            .Click(IDOK)
            .WaitFor(IDD_TR_STUFWERK)
            .Do("read the results", [&](HWND window) {
                // Riser and step measure are read while the dialog is still open, since its
                // controls are gone once the export returns.
                char text[64] = "";
                ::GetDlgItemTextA(window, IDC_SW_STEIGUNG, text, sizeof text);
                steigung = text;
                ::GetDlgItemTextA(window, IDC_SW_SCHRITTMASS, text, sizeof text);
                schrittmass = text;
            });
        hvdlg_host::RunOptions options;
        options.folder = test_support::OutputFolder().string();
        options.endWith = ende;
        options.prefix = ende == IDOK ? "stufwerk-ok" : "stufwerk-cancel";
        options.unlinkedIds = {274, IDD_TR_STUFWERK, IDD_PLANMODELL_AUSWAHL};
        const hvdlg_host::ExportRun run = hvdlg_host::RunExport(
            driver, link,
            [&] { return host.exports.elements.TreppenPromptDialog(nullptr, stair.get(), recorder.Stair(), 0, 0); },
            script, options);
        EXPECT_EQ(run.errors, std::vector<std::string>{});
        EXPECT_EQ(run.result, ende == IDOK ? 1 : 0);
        EXPECT_EQ(fehler, std::vector<std::string>{});
        // After the model change the dialog shows the riser and step measure of the typed height.
        EXPECT_EQ(steigung, "17.1875");
        EXPECT_EQ(schrittmass, "62.375");

        ASSERT_EQ(stair.get(), record) << "the host's record stays where it was";
        const bool ok = ende == IDOK;
        EXPECT_EQ(record->lTreppenTyp, 16);
        EXPECT_EQ(record->fStartNiveau, ok ? 15 : 0);
        // Cancel has to give back the stair's own 280 and not the typed 275. The riser of 17.5 and
        // the step measure of 63 checked below belong to the same height, as 280 / 16 and 2 * 17.5
        // + 28.
        EXPECT_EQ(record->fGesamthoehe, ok ? 275 : 280);
        EXPECT_EQ(record->katalog.fGesamthoehe, ok ? 275 : 280);
        EXPECT_EQ(record->lAnzahlStufen, 16);
        EXPECT_EQ(record->fAuftritt, 28);
        EXPECT_FLOAT_EQ(record->fSteigung, ok ? 275.0f / 16 : 17.5f);
        EXPECT_FLOAT_EQ(record->fSchrittmass, ok ? 2 * 275.0f / 16 + 28 : 63);
        EXPECT_STREQ(record->katalog.szGrundrissform, ok ? "GEN 1" : "Quart_Tournant");
        EXPECT_EQ(record->katalog.lModellKlasse, 6);  // GEN: the steel cord; the sample was one too
        // "GEN 1" is a steel form, so the dialog sets handrail type 4 and the first bar, post and
        // bolt of [Stahlkordel]. After Cancel the sample's own names remain, although the dialog
        // had replaced them while it was open.
        EXPECT_EQ(record->Gelaender2.lHandlaufTyp, ok ? 4 : 0);
        EXPECT_STREQ(record->katalog.szStabTyp, ok ? "Rund" : "Rond");
        EXPECT_STREQ(record->katalog.szPfostenTyp, ok ? "P40" : "Carre");
        EXPECT_STREQ(record->katalog.szBolzenTyp, ok ? "B12" : "M12");
        EXPECT_EQ(record->lFlags, 4);
    }
}

TEST_F(StufWerk, TheContactDialogShowsTheService)
{
    Oeffne();
    // Runs while the contact dialog is open and active, and closes it at the end. Without that
    // last message the click below would not return.
    driver.Then([&] {
        HWND info = ::GetActiveWindow();
        ASSERT_NE(info, nullptr);
        char text[256] = "";
        ::GetDlgItemTextA(info, IDC_SI_TITEL, text, sizeof text);
        EXPECT_STREQ(text, "Escaliers STUFWERK");
        EXPECT_TRUE(win::SavePng(driver.Capture(info), test_support::OutputPath("228.png")));
        ::SendMessageA(info, WM_COMMAND, IDCANCEL, 0);
    });
    // Made before the click, because the queued step already saves a picture into this folder.
    std::filesystem::create_directories(test_support::OutputFolder());
    Klick(IDC_SW_SERVICE);
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_TRUE(win::SavePng(driver.Capture(dialog->m_hWnd), test_support::OutputPath("219.png")));
}


// The 2D representations that begin alike show apart in the closed field, and the dropped list is
// at least as wide as the field.
TEST_F(StufWerk, TheTwoDRepresentationsShowApartClosed)
{
    Oeffne();
    HWND combo = Item(IDC_SW_2D);
    ASSERT_EQ(Eintraege(IDC_SW_2D).size(), 4u);
    // Selects an entry by message, without opening the list, and captures the field after marking
    // it for repainting, so the picture shows the new entry.
    auto closed = [&](int entry) {
        ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        ::InvalidateRect(combo, nullptr, TRUE);
        return driver.Capture(combo);
    };
    // "Coupé avec représentation d'escalier inf." and "Coupé avec représentation au-dessus".
    const win::Surface below = closed(1), above = closed(2);
    // The loop below reads both pictures with the size of the first, so unequal sizes must end the
    // test here.
    ASSERT_EQ(below.Width(), above.Width());
    ASSERT_EQ(below.Height(), above.Height());
    int differ = 0;
    for (int y = 0; y < below.Height(); ++y)
        for (int x = 0; x < below.Width(); ++x)
            differ += below.Row(y)[x] != above.Row(y)[x];
    // Asks for more than a few stray pixels, as the two long texts begin with the same words and
    // have to be told apart by eye.
    EXPECT_GT(differ, 20) << "the two entries show the same in the closed field";
    RECT field{};
    ::GetWindowRect(combo, &field);
    EXPECT_GE(::SendMessageA(combo, CB_GETDROPPEDWIDTH, 0, 0), field.right - field.left);
    EXPECT_TRUE(win::SavePng(above, test_support::OutputPath("219-2d.png")));
}

}  // namespace
