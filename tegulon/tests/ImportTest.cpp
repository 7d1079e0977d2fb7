// A drawing's polylines imported through the host as candidate areas of the engine.
#include <fstream>

#include "FormDoubles.h"
#include "TegulonFixture.h"
#include "halvo_host/HalvoInterfaces.h"
#include "tegulon/LoadAndSave.h"
#include "tegulon/Program.h"
#include "tegulon/Util.h"
#include "tegulon/VerfliesenProc.h"
#include "tegulon/ZudedorBinding.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"

namespace tegulon::testing {
namespace {

// An ASCII drawing of lightweight polylines, each given as its points.
std::string Drawing(const std::vector<std::vector<std::pair<double, double>>>& polylines)
{
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    for (const auto& polyline : polylines) {
        dxf += "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(polyline.size()) + "\n70\n" +
               (polyline.size() > 2 ? "1" : "0") + "\n";
        for (const auto& [x, y] : polyline)
            dxf += "10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n";
    }
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

class ImportTest : public TegulonTest {
protected:
    void SetUp() override
    {
        TegulonTest::SetUp();
        Forms() = FormAnswers();
        ASSERT_TRUE(Start());
        // A 4 x 2.5 m wall as the working area.
        ASSERT_TRUE(RetileElement(10, kKeyWallSide, true));
    }
    float ImportedWidth()
    {
        float width = 0;
        Zudedor().ExchangeNumValue(51, &width);
        return width;
    }
    // Imports the drawing; `message` is the one message the import is expected to show.
    void Import(const std::string& dxf, const std::string& message)
    {
        std::ofstream(Folder("plan.dxf")) << dxf;
        driver.AnswerFileDialog({Folder("plan.dxf")});
        driver.AnswerMessageBox(IDOK, message);
        ImportDrawingPolygons(main->GetSafeHwnd());
        driver.RunUntilIdle();
        EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    }
};

const std::vector<std::pair<double, double>> kSquare = {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}};

TEST_F(ImportTest, RejectedPolylinesAreCountedAndACancelledScaleClearsTheSet)
{
    float widthAtScale = -1;
    Forms().dxfFaktor = [&] {
        widthAtScale = ImportedWidth();
        return -1.0f;
    };
    Import(Drawing({kSquare, {{0, 0}, {1, 1}}, {{2, 0}, {2, 1}}, {{3, 0}, {3, 2}}}),
           "3Les éléments dessin ont été parcourus, comme il existait trop de points isolés.");
    EXPECT_EQ(Forms().dxfFaktorCalls, 1);
    EXPECT_FLOAT_EQ(widthAtScale, 1);  // the square waited for its scale
    EXPECT_FLOAT_EQ(ImportedWidth(), 0);
    // The import directory now names the chosen file; the editor keeps its folder.
    RememberImportDirectory();
    EXPECT_EQ(Program().sImportDir, WindowsFolder(""));
}

TEST_F(ImportTest, OneRejectedPolylineIsNamedInTheSingular)
{
    Import(Drawing({kSquare, {{0, 0}, {1, 1}}}),
           "1 élément dessin a été parcouru, comme il existait trop de points isolés.");
}

TEST_F(ImportTest, DrawingWithoutAreasSaysSoAndAsksNoScale)
{
    Import(Drawing({{{0, 0}, {1, 1}}}), "Aucune zone trouvée pour l'importation");
    EXPECT_EQ(Forms().dxfFaktorCalls, 0);
}

// A square of 10^12 units: the engine found it and refused it, and says why, where "no zone
// found" would send the person looking for a zone that is there.
TEST_F(ImportTest, ADrawingTooLargeForAPlanIsToldWithTheEnginesReason)
{
    Import(Drawing({{{0, 0}, {1e12, 0}, {1e12, 1e12}, {0, 1e12}}}),
           "L'importation n'a pas pu se terminer correctement : le point 2 (1e+12, 0) dépasse les limites de -1000000 "
           "à 1000000.");
    EXPECT_EQ(Forms().dxfFaktorCalls, 0);
}

TEST_F(ImportTest, AScaleTheEngineRefusesIsToldWithItsReason)
{
    Forms().dxfFaktor = [] { return 1e30f; };
    Import(Drawing({kSquare}), "L'importation n'a pas pu se terminer correctement : à l'échelle 1e+30, le dessin de 1 x "
                               "1 unités mesurerait 1e-30 x 1e-30 m ; un calepinage prend des dessins de 0.001 à "
                               "1000000 m de côté.");
    EXPECT_EQ(Zudedor().IsBereichSelected(), 0) << "no sheet to place";
}

TEST_F(ImportTest, DrawingTheHostCannotReadIsAnImportThatFailedWithTheHostsReason)
{
    Import("casse\n", "L'importation n'a pas pu se terminer correctement.\nLe dessin " + WindowsFolder("plan.dxf") +
                         " n'a pas pu être lu.");
    EXPECT_EQ(Forms().dxfFaktorCalls, 0);
}

TEST_F(ImportTest, CancelledFileChoiceImportsNothing)
{
    driver.CancelCommonDialog();
    ImportDrawingPolygons(main->GetSafeHwnd());
    for (const auto& box : driver.MessageBoxes())
        ADD_FAILURE() << box.text;
    EXPECT_EQ(driver.CommonDialogs().size(), 1u);
    EXPECT_EQ(Forms().dxfFaktorCalls, 0);
    EXPECT_EQ(Program().sImportDir, "c:\\");
}

}  // namespace
}  // namespace tegulon::testing
