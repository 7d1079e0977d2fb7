// The wizard's tools in its own views, driven as a person uses the mouse: the pan of a 2D view and
// the turn and throw of the cylinder preview, each only with the left button and no modifier.
#include "WizardFixture.h"

#include <functional>
#include <memory>
#include <vector>

#include "app/CstimCylindricalView.h"
#include "app/CstimDoc.h"
#include "app/CstimImage2DView.h"
#include "app/CstimToolPan.h"
#include "app/CstimToolPanCylinder.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "mfc/AfxModuleState.h"
#include "scene/tests/support/GlTestSupport.h"
#include "win/WinInput.h"

namespace wizard_test {
namespace {


std::unique_ptr<CtvImageT<CtvColor>> Gradient(int width, int height)
{
    auto image = std::make_unique<CtvImageT<CtvColor>>(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->Row(y)[x] = CtvColor(static_cast<unsigned char>(x * 255 / width),
                                        static_cast<unsigned char>(y * 255 / height), 128);
    return image;
}

class WizardTools : public WizardFixture {
protected:
    WizardTools() { scenetest::UseSoftwareDriver(); }

    // Runs the wizard with the steps inside it on the welcome page, then quits. Input that a step
    // gives is handled when the step returns, so each check goes in the step after its input.
    void RunWizard(std::vector<std::function<void()>> steps)
    {
        for (auto& step : steps)
            driver.Then(std::move(step));
        driver.Then([this] { m_views.clear(); });
        QuitWizard();
        EXPECT_FALSE(app->InitInstance());
        EXPECT_TRUE(driver.ScriptDone());
    }
    // A view of the test over the page shown; it goes before the wizard ends.
    template <class T>
    T* Make(const CtvRect& rect)
    {
        auto* view = new T;
        m_views.emplace_back(view);
        EXPECT_TRUE(view->Create(kChildVisible, Page(CurrentPage()), "", rect, 9000));
        // Over the page's own texts.
        ::SetWindowPos(view->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return view;
    }
private:
    std::vector<std::unique_ptr<CtwWidget>> m_views;
};

TEST_F(WizardTools, TheControllerHoldsThePanToolsAndTheirCursorsAreResources)
{
    RunWizard({[] {
        CstimToolController& tools = CstimApp::GetDocument()->GetToolController();
        EXPECT_NE(tools.FindTool(typeid(CstimToolPan)), nullptr);
        EXPECT_NE(tools.FindTool(typeid(CstimToolPanCylinder)), nullptr);
        for (int id : {135, 804, 10021})
            EXPECT_NE(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)), nullptr) << id;
    }});
}

TEST_F(WizardTools, TheLeftButtonAloneMovesThePictureOfA2DView)
{
    const auto image = Gradient(400, 300);
    CstimImage2DView* view = nullptr;
    auto scroll = [&] { return view->GetScrollPosition(); };
    RunWizard({
        [&] {
            view = Make<CstimImage2DView>(CtvRect(10, 200, 110, 300));
            view->SetImage(image.get());
            ASSERT_EQ(view->GetTool(), &CstimApp::GetDocument()->GetToolController());
            driver.Drag(view->m_hWnd, POINT{60, 60}, POINT{40, 50});
        },
        [&] {
            EXPECT_EQ(scroll().x, 20);  // the picture follows the mouse
            EXPECT_EQ(scroll().y, 10);
            driver.KeyDown(VK_CONTROL);
            driver.Drag(view->m_hWnd, POINT{60, 60}, POINT{30, 30});
            driver.KeyUp(VK_CONTROL);
            driver.Drag(view->m_hWnd, POINT{60, 60}, POINT{30, 30}, win::testing::Button::Right);
        },
        [&] {
            EXPECT_EQ(scroll().x, 20);
            EXPECT_EQ(scroll().y, 10);
            view->SetInteractive(false);
            driver.Drag(view->m_hWnd, POINT{60, 60}, POINT{30, 30});
        },
        [&] {
            EXPECT_EQ(scroll().x, 20);
            EXPECT_EQ(scroll().y, 10);
        },
    });
}

TEST_F(WizardTools, AThrowLeavesTheCylinderTurningAndAPressStopsIt)
{
    const auto panorama = Gradient(1440, 360);
    CstimCylindricalView* view = nullptr;
    float pan = 0;
    RunWizard({
        [&] {
            view = Make<CstimCylindricalView>(CtvRect(10, 170, 330, 370));
            ASSERT_TRUE(view->IsReady());
            view->SetTexture(panorama.get());
            view->SetFov(40);  // a fifth of a degree a pixel of the 200 high
            view->SetPan(0);
            // Four steps of 20 pixels to the right: the view turns 16 degrees with the mouse and
            // spins on at ten times the last step a second.
            driver.Drag(view->m_hWnd, POINT{100, 80}, POINT{180, 80});
        },
        [&] {
            EXPECT_FLOAT_EQ(view->GetPan(), -16);
            EXPECT_TRUE(view->IsSpinning());
            EXPECT_NEAR(view->GetSpin(), -40, 1e-4);
            driver.AdvanceTime(1000);
        },
        [&] {
            EXPECT_NEAR(view->GetPan(), -56, 2.0);
            driver.Press(view->m_hWnd, POINT{100, 80});
        },
        [&] {
            EXPECT_FALSE(view->IsSpinning());
            driver.Release(view->m_hWnd, POINT{100, 80});
            // Upward: the tilt follows, within the texture (90 degrees high, 40 shown).
            driver.Drag(view->m_hWnd, POINT{100, 100}, POINT{100, 60});
        },
        [&] {
            EXPECT_FLOAT_EQ(view->GetTilt(), -8);
            EXPECT_FALSE(view->IsSpinning());
            // A slow release: the last step turned less than a tenth of a degree.
            view->SetFov(17);
            pan = view->GetPan();
            driver.Drag(view->m_hWnd, POINT{100, 80}, POINT{101, 80}, win::testing::Button::Left, 1);
        },
        [&] {
            EXPECT_FALSE(view->IsSpinning());
            EXPECT_LT(view->GetPan(), pan);
            // With a modifier held nothing turns.
            pan = view->GetPan();
            driver.KeyDown(VK_SHIFT);
            driver.Drag(view->m_hWnd, POINT{100, 80}, POINT{200, 80});
            driver.KeyUp(VK_SHIFT);
        },
        [&] {
            EXPECT_FLOAT_EQ(view->GetPan(), pan);
            EXPECT_FALSE(view->IsSpinning());
        },
    });
}

}  // namespace
}  // namespace wizard_test
