// The wizard's preview views: the passive 2D view, the warped GL view's split of large textures,
// and the cylinder's field of view, tilt and pan limits, automatic rotation and picture.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestApplication.h"
#include "app/CstimCylindricalView.h"
#include "app/CstimImage2DView.h"
#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "mfc/CWnd.h"
#include "scene/tests/support/GlTestSupport.h"
#include "widgets/CtwWidget.h"

namespace app_test {
namespace {

constexpr unsigned kChildVisible = CtwWidget::kStyleChild | CtwWidget::kStyleVisible;

// A panorama of 3600 x 900: eight coloured bands across, each with a darker lower half and a white
// stripe of a 40th of the width every 10 degrees, so that pan, tilt and orientation show.
std::unique_ptr<CtvImageT<CtvColor>> StripedPanorama(int width = 3600, int height = 900)
{
    static const CtvColor bands[] = {{220, 40, 40}, {230, 160, 30}, {220, 220, 50}, {60, 190, 60},
                                     {40, 190, 200}, {50, 80, 220}, {150, 60, 210}, {210, 90, 160}};
    auto image = std::make_unique<CtvImageT<CtvColor>>(width, height, false);
    for (int y = 0; y < height; ++y) {
        CtvColor* row = image->Row(y);
        for (int x = 0; x < width; ++x) {
            CtvColor c = bands[x * 8 / width];
            if (y > height / 2)
                c = CtvColor(c.r / 2, c.g / 2, c.b / 2);
            if (x % (width / 36) < width / 400)
                c = CtvColor(255, 255, 255);
            row[x] = c;
        }
    }
    return image;
}

// A cylinder whose texture pieces may be at most `limit` texels on a side (0: the driver's).
class LimitedCylinder : public CstimCylindricalView {
public:
    int limit = 0;
    int GetMaxTextureSize() override { return limit > 0 ? limit : CstimCylindricalView::GetMaxTextureSize(); }
};

class PreviewViews : public ::testing::Test {
protected:
    PreviewViews() { scenetest::UseSoftwareDriver(); }
    ~PreviewViews() override
    {
        for (CtwWidget* widget : m_widgets)
            delete widget;
        m_host.DestroyWindow();
    }
    void SetUp() override
    {
        m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    }

    // Views are stacked down the host, apart, so that each capture shows its own.
    template <class T>
    T* Make(int width, int height)
    {
        auto* view = new T;
        m_widgets.push_back(view);
        EXPECT_TRUE(view->Create(kChildVisible, &m_host, "", CtvRect(0, m_top, width, m_top + height), 1));
        m_top += height;
        return view;
    }

    win::testing::Driver driver;
    TestApplication app;

private:
    CWnd m_host;
    std::vector<CtwWidget*> m_widgets;
    int m_top = 0;
};

// The peak signal-to-noise ratio of two pictures of one size over their colour channels.
double Psnr(const win::Surface& a, const win::Surface& b)
{
    double sum = 0;
    int64_t count = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const uint32_t p = scenetest::At(a, x, y), q = scenetest::At(b, x, y);
            for (int shift : {0, 8, 16}) {
                const double d = static_cast<double>((p >> shift) & 0xFF) - static_cast<double>((q >> shift) & 0xFF);
                sum += d * d;
                ++count;
            }
        }
    }
    if (sum == 0)
        return INFINITY;
    return 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(count)));
}

TEST_F(PreviewViews, TheFieldOfViewAndTiltStayInsideTheTexture)
{
    auto* view = Make<CstimCylindricalView>(320, 160);
    ASSERT_TRUE(view->IsReady());
    const auto panorama = StripedPanorama();
    view->SetTexture(panorama.get());
    EXPECT_FLOAT_EQ(view->GetMaxFov(), 90);

    view->SetFov(120);
    EXPECT_FLOAT_EQ(view->GetFov(), 90);
    view->SetTilt(30);
    EXPECT_FLOAT_EQ(view->GetTilt(), 0);
    view->SetFov(5);
    EXPECT_FLOAT_EQ(view->GetFov(), 17);
    view->SetTilt(60);  // the top of the field meets the top of the texture
    EXPECT_FLOAT_EQ(view->GetTilt(), 45 - 8.5f);
    view->SetTilt(-200);
    EXPECT_FLOAT_EQ(view->GetTilt(), -(45 - 8.5f));

    // A full circle wraps the pan.
    EXPECT_TRUE(view->SetPan(190));
    EXPECT_FLOAT_EQ(view->GetPan(), -170);
    EXPECT_TRUE(view->SetPan(-185));
    EXPECT_FLOAT_EQ(view->GetPan(), 175);
}

TEST_F(PreviewViews, AnImageWithoutWidthOrHeightLeavesTheCylinderAsItWas)
{
    auto* view = Make<CstimCylindricalView>(320, 160);
    const auto panorama = StripedPanorama(720, 180);
    view->SetTexture(panorama.get());
    view->SetFov(60);
    const int builds = view->GetListBuilds();
    for (const auto& empty : {std::make_unique<CtvImageT<CtvColor>>(0, 100), std::make_unique<CtvImageT<CtvColor>>(100, 0)}) {
        view->SetTexture(empty.get());
        EXPECT_EQ(view->GetTexture(), panorama.get());
        EXPECT_FLOAT_EQ(view->GetMaxFov(), 90);
        EXPECT_FLOAT_EQ(view->GetFov(), 60);
        EXPECT_EQ(view->GetListBuilds(), builds);
    }
    // Without a texture the view clears to black and draws nothing.
    view->SetTexture(nullptr);
    view->InvalidateAll();
    driver.RunUntilIdle();
    const win::Surface picture = driver.Capture(view->m_hWnd);
    EXPECT_EQ(scenetest::At(picture, 160, 80), 0x000000u);
}

TEST_F(PreviewViews, APartialPanoramaPansBetweenItsEndsAndSwingsBack)
{
    // 240 x 180 wrapped over 120 degrees covers 90 degrees upright; a 2:1 window sees twice its
    // vertical field across.
    struct Case {
        float fov;  // vertical; the horizontal field is twice it
        float request;
        float pan;
        bool inside;
    };
    const Case cases[] = {
        {25, 100, 35, false},  // 50 degrees across: the right end holds at 60 - 25
        {25, -100, -35, false},
        {25, 20, 20, true},
        {65, 40, 0, true},  // 130 degrees across a range of 120: held at 0
    };
    auto* view = Make<CstimCylindricalView>(320, 160);
    const auto panorama = StripedPanorama(240, 180);
    view->SetTexture(panorama.get());
    view->SetPanRange(-60, 60);
    EXPECT_FALSE(view->IsFullCircle());
    EXPECT_FLOAT_EQ(view->GetMaxFov(), 90);
    for (const Case& c : cases) {
        view->SetFov(c.fov);
        EXPECT_FLOAT_EQ(view->GetHorizontalFov(), 2 * c.fov);
        EXPECT_EQ(view->SetPan(c.request), c.inside) << c.fov << " " << c.request;
        EXPECT_FLOAT_EQ(view->GetPan(), c.pan) << c.fov << " " << c.request;
    }

    // The rotation turns at 30 degrees a second, a degree a tick, and reverses at each end.
    view->SetFov(25);
    view->SetPan(33);
    view->SetSpin(true, 30);
    std::vector<float> pans;
    for (int tick = 0; tick < 4; ++tick) {
        driver.AdvanceTime(CstimCylindricalView::kSpinPeriod);
        pans.push_back(view->GetPan());
    }
    EXPECT_NEAR(pans[0], 34, 1e-3);
    EXPECT_NEAR(pans[1], 35, 1e-3);
    EXPECT_NEAR(pans[2], 35, 1e-3);  // met the end: held there, the spin turned round
    EXPECT_NEAR(pans[3], 34, 1e-3);
    EXPECT_DOUBLE_EQ(view->GetSpin(), -30);

    // A field of 180 degrees or more across a range of 120 does not turn at all.
    view->SetFov(90);
    view->SetSpin(true, 30);
    driver.AdvanceTime(5 * CstimCylindricalView::kSpinPeriod);
    EXPECT_FLOAT_EQ(view->GetPan(), 0);
    EXPECT_DOUBLE_EQ(view->GetSpin(), 30);
    view->SetSpin(false, 0);
}

TEST_F(PreviewViews, GrowingTheWindowKeepsTheScaleOfThePicture)
{
    auto* view = Make<CstimCylindricalView>(200, 200);
    const auto panorama = StripedPanorama(720, 180);
    view->SetTexture(panorama.get());
    view->SetFov(30);
    view->SetWindowPos(nullptr, 0, 0, 200, 400, SWP_NOZORDER);
    EXPECT_FLOAT_EQ(view->GetFov(), 60);
    // A height of 0 leaves the field and the viewport.
    view->SetWindowPos(nullptr, 0, 0, 200, 0, SWP_NOZORDER);
    EXPECT_FLOAT_EQ(view->GetFov(), 60);
    ASSERT_TRUE(view->MakeCurrent());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[3], 400);
}

TEST_F(PreviewViews, SplitTexturePiecesDrawTheSamePicture)
{
    const auto panorama = StripedPanorama();
    auto* whole = Make<LimitedCylinder>(320, 160);
    auto* split = Make<LimitedCylinder>(320, 160);
    split->limit = 64;
    GLint driverLimit = 0;
    ASSERT_TRUE(whole->MakeCurrent());
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &driverLimit);
    ASSERT_GE(driverLimit, 1024) << "the unsplit strips need 64 x 1024 texels";
    std::vector<win::Surface> pictures;
    for (LimitedCylinder* view : {whole, split}) {
        view->SetTexture(panorama.get());
        view->SetFov(60);
        view->SetPan(30);
        view->SetTilt(-10);
        view->InvalidateAll();
        driver.RunUntilIdle();
        pictures.push_back(driver.Capture(view->m_hWnd));
    }
    // 64 strips of 56 x 900 texels: one piece each, or 16 x 16 pieces of at most 64 texels.
    EXPECT_EQ(whole->GetPieceCount(), 64);
    EXPECT_EQ(split->GetPieceCount(), 64 * 256);
    scenetest::KeepCapture(pictures[0], "cylinder");
    scenetest::KeepCapture(pictures[1], "cylinder-split-64");
    const double psnr = Psnr(pictures[0], pictures[1]);
    EXPECT_GE(psnr, 30.0);
    RecordProperty("psnr", std::to_string(psnr));
    // The picture shows the panorama: the middle is neither black nor one flat colour.
    EXPECT_NE(scenetest::At(pictures[0], 100, 40), 0u);
    EXPECT_NE(scenetest::At(pictures[0], 100, 40), scenetest::At(pictures[0], 100, 120));
}

// A texture `degrees` across in bands of 10 degrees, six colours in turn, darker above a line a
// third of the way down: a horizon that the cylinder must keep level.
CtvColor BandColour(int band, bool upper)
{
    static const CtvColor colours[] = {{220, 40, 40}, {230, 200, 30}, {60, 190, 60},
                                       {40, 190, 200}, {50, 80, 220}, {200, 60, 200}};
    const CtvColor c = colours[band % 6];
    return upper ? CtvColor(c.r / 3, c.g / 3, c.b / 3) : c;
}

std::unique_ptr<CtvImageT<CtvColor>> BandedTexture(int width, int height, double degrees)
{
    auto image = std::make_unique<CtvImageT<CtvColor>>(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->Row(y)[x] = BandColour(static_cast<int>(x * degrees / width / 10), y < height / 3);
    return image;
}

// Where a pixel of the cylinder view looks, worked out from the camera alone: the texture column
// and row (fractions, row 0 at the top) and whether it is near enough to a band's edge or the
// horizon that filtering may blur it. Tilt 0.
struct TextureSpot {
    double u = -1, v = -1;
    bool onTheTexture = false, nearAnEdge = false;
};
TextureSpot LookAt(int px, int py, int width, int height, float fov, float pan, float panMin, float panMax,
                   float maxFov, int textureWidth, int textureHeight, double degreesPerBand)
{
    constexpr double kPi = 3.14159265358979323846;
    const double t = std::tan(fov * kPi / 360);
    const double right = (2 * (px + 0.5) / width - 1) * t * width / height;
    const double up = (1 - 2 * (py + 0.5) / height) * t;
    // The camera looks along +z with +y up, so its right is -x; the pan turns the cylinder.
    const double angle = pan + std::atan2(1.0, -right) * 180 / kPi - 90;
    const double onCylinder = up / std::hypot(right, 1.0);
    const double halfHeight = std::tan(maxFov * kPi / 360);
    TextureSpot spot;
    spot.u = (angle - panMin) / (panMax - panMin);
    spot.v = (halfHeight - onCylinder) / (2 * halfHeight);
    spot.onTheTexture = spot.u >= 0 && spot.u < 1 && spot.v >= 0 && spot.v < 1;
    const double column = spot.u * textureWidth, row = spot.v * textureHeight;
    const double bandWidth = textureWidth * degreesPerBand / (panMax - panMin);
    const double fromBandEdge = std::fabs(std::remainder(column, bandWidth));
    const double margin = 3;  // texels, and the texture pieces' resampling
    spot.nearAnEdge = fromBandEdge < margin || std::fabs(row - textureHeight / 3) < margin || column < margin ||
                      column > textureWidth - margin || row < margin || row > textureHeight - margin;
    return spot;
}

// The cylinder shows a panorama as a camera at its centre sees it: the whole turn, and a partial
// panorama wrapped over the angle it covers. Wrapped round the whole circle instead, a partial one
// comes out several times too wide and its horizon bends.
TEST_F(PreviewViews, ThePictureIsWrappedOverTheAngleItCovers)
{
    struct Case {
        const char* what;
        int textureWidth, textureHeight;
        float panMin, panMax;
        float fov, pan;
    };
    const Case cases[] = {
        {"a whole turn", 3600, 900, -180, 180, 60, 30},
        {"80 degrees", 800, 200, -40, 40, 20, 0},
        {"80 degrees, turned to its end", 800, 200, -40, 40, 20, 20},
        {"200 degrees", 2000, 400, -100, 100, 36, -50},
    };
    auto* view = Make<CstimCylindricalView>(320, 160);
    ASSERT_TRUE(view->IsReady());
    std::vector<std::unique_ptr<CtvImageT<CtvColor>>> textures;  // the view shows the last
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double degrees = c.panMax - c.panMin;
        textures.push_back(BandedTexture(c.textureWidth, c.textureHeight, degrees));
        view->SetPanRange(c.panMin, c.panMax);
        view->SetTexture(textures.back().get());
        EXPECT_FLOAT_EQ(view->GetMaxFov(), static_cast<float>(c.textureHeight * degrees / c.textureWidth));
        view->SetFov(c.fov);
        view->SetPan(c.pan);
        ASSERT_FLOAT_EQ(view->GetFov(), c.fov);
        ASSERT_FLOAT_EQ(view->GetPan(), c.pan);
        view->InvalidateAll();
        driver.RunUntilIdle();
        const win::Surface picture = driver.Capture(view->m_hWnd);
        scenetest::KeepCapture(picture, std::string("cylinder-") + std::to_string(static_cast<int>(degrees)));
        int checked = 0, wrong = 0;
        for (int py = 2; py < picture.Height(); py += 3) {
            for (int px = 2; px < picture.Width(); px += 3) {
                const TextureSpot spot = LookAt(px, py, picture.Width(), picture.Height(), c.fov, c.pan, c.panMin,
                                                c.panMax, view->GetMaxFov(), c.textureWidth, c.textureHeight, 10);
                if (spot.nearAnEdge || !spot.onTheTexture)
                    continue;
                const CtvColor expected = BandColour(static_cast<int>(spot.u * degrees / 10), spot.v < 1.0 / 3);
                const uint32_t shown = scenetest::At(picture, px, py);
                const int dr = static_cast<int>((shown >> 16) & 0xFF) - expected.r;
                const int dg = static_cast<int>((shown >> 8) & 0xFF) - expected.g;
                const int db = static_cast<int>(shown & 0xFF) - expected.b;
                ++checked;
                if (std::abs(dr) > 24 || std::abs(dg) > 24 || std::abs(db) > 24)
                    ++wrong;
            }
        }
        EXPECT_GT(checked, 2000);
        EXPECT_LE(wrong, checked / 200) << wrong << " of " << checked << " pixels show another part of the picture";
    }
}

// A partial panorama shot looking down holds its horizon above the middle of the picture. The
// eye is at the horizon's height, so the horizon shows as a straight line whichever way the view
// turns and tilts, at the height the tilt puts it; from the cylinder's middle it would bend.
TEST_F(PreviewViews, TheHorizonOffTheMiddleShowsStraight)
{
    constexpr int kWidth = 1200, kHeight = 500, kHorizonRow = 150;  // 120 degrees across
    auto texture = std::make_unique<CtvImageT<CtvColor>>(kWidth, kHeight, false);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            texture->Row(y)[x] = y < kHorizonRow ? CtvColor(40, 40, 90) : CtvColor(230, 230, 200);
    auto* view = Make<CstimCylindricalView>(320, 160);
    ASSERT_TRUE(view->IsReady());
    view->SetPanRange(-60, 60);
    view->SetTexture(texture.get());
    view->SetHorizon(static_cast<float>(kHorizonRow) / kHeight);
    struct Case {
        float pan, tilt, fov;
    };
    const Case cases[] = {{0, 0, 24}, {-30, -6, 24}, {25, -12, 30}, {10, 3, 20}};
    constexpr double kPi = 3.14159265358979323846;
    for (const Case& c : cases) {
        SCOPED_TRACE("pan " + std::to_string(c.pan) + ", tilt " + std::to_string(c.tilt));
        view->SetFov(c.fov);
        view->SetTilt(c.tilt);
        view->SetPan(c.pan);
        ASSERT_FLOAT_EQ(view->GetTilt(), c.tilt);
        view->InvalidateAll();
        driver.RunUntilIdle();
        const win::Surface picture = driver.Capture(view->m_hWnd);
        // The first light row of each column is where the horizon shows.
        int highest = picture.Height(), lowest = -1;
        for (int x = 0; x < picture.Width(); ++x) {
            int y = 0;
            while (y < picture.Height() && ((scenetest::At(picture, x, y) >> 8) & 0xFF) < 135)
                ++y;
            ASSERT_LT(y, picture.Height()) << "no horizon in column " << x;
            highest = std::min(highest, y);
            lowest = std::max(lowest, y);
        }
        EXPECT_LE(lowest - highest, 1) << "the horizon bends from row " << highest << " to row " << lowest;
        // Straight ahead it is in the middle; a tilt up puts it lower by the tangent of the tilt.
        const double expected = picture.Height() / 2.0 *
                                (1 + std::tan(c.tilt * kPi / 180) / std::tan(c.fov * kPi / 360));
        EXPECT_NEAR((highest + lowest) / 2.0, expected, 1.5);
    }
}

TEST_F(PreviewViews, APassiveImageViewNeitherScrollsNorPans)
{
    auto* view = Make<CstimImage2DView>(100, 100);
    const auto image = StripedPanorama(400, 300);
    view->SetImage(image.get());
    view->ScrollToContentPoint(CtvPoint(200, 150));
    const CtvPoint laidOut = view->GetScrollPosition();
    EXPECT_GT(laidOut.x, 0);
    view->SetInteractive(false);
    view->ScrollToContentPoint(CtvPoint(300, 250));
    view->PanBy(CtvPoint(-20, -20));
    EXPECT_EQ(view->GetScrollPosition().x, laidOut.x);
    EXPECT_EQ(view->GetScrollPosition().y, laidOut.y);
}

}  // namespace
}  // namespace app_test
