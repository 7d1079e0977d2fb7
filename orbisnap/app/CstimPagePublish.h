// Page 5: the stitched panorama, cropped and sharpened, in a flat view or wrapped on a cylinder,
// with zoom, flip and the switch between the two views. "Save" writes it as the host's bitmap
// and ends the wizard; "Next >" goes to the output page; "<< New" starts over.
#pragma once

#include <memory>

#include "CstimPage.h"
#include "core/CtvSubscriber.h"

class CstimCylindricalView;
class CstimImage2DView;
class CtvImage;
class CtwBitmapButton;
class CtwExtendedStatic;

class CstimPagePublish : public CstimPage, public CtvSubscriber {
public:
    static constexpr int kView2DId = 4000;
    static constexpr int kView3DId = 4001;
    static constexpr int kView3DFrameId = 4002;
    static constexpr int kZoomInId = 4003;
    static constexpr int kResetZoomId = 4004;
    static constexpr int kZoomOutId = 4005;
    static constexpr int kFlipId = 4006;
    static constexpr int kSwitchViewId = 4007;
    static constexpr int kNewId = 4012;
    static constexpr int kNextId = 4013;
    static constexpr int kSaveId = 4014;
    static constexpr int kLargestWidth = 4096;  // the host's bitmap is never larger
    static constexpr int kLargestHeight = 3072;
    static constexpr float kWidestField = 1000000;  // the cylinder limits it to what it can show
    static constexpr double kSpinSpeed = 5.0;  // degrees per second on first showing

    CstimPagePublish(int width, int height);
    ~CstimPagePublish() override;

    void CreateContent() override;
    void OnShow() override;
    void OnHide() override;
    using CstimPage::OnChildNotify;
    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
    void Notify(const CtvNotifier& notifier) override;

    // Takes the image; croppedWidth is what the crops took off a whole turn's width (0: the image
    // goes all round).
    virtual void SetPanorama(CtvImage* image, int croppedWidth);
    virtual void ClearPanorama();
    // Writes the panorama to the host's output path as a bitmap and ends the wizard; a write that
    // fails says so and leaves the wizard open.
    void Save();
    // The size the host's bitmap gets for a panorama of this size.
    static void GetSaveSize(int width, int height, int& saveWidth, int& saveHeight);

    CtvImage* GetImage() const { return m_image; }
    CtvImage* GetImage3D() const { return m_image3D; }
    CstimImage2DView* GetView2D() const { return m_view2D; }
    // The line under the panorama that names the photographs the stitch left out; hidden when it
    // placed them all.
    CtwExtendedStatic* GetLeftOutText() const { return m_leftOutText; }
    CstimCylindricalView* GetView3D() const { return m_view3D; }
    bool Is3D() const { return m_is3D; }

private:
    void Flip();
    void SwitchView();
    void Zoom(float fovFactor, bool in);
    void ResetZoom();
    void SetSwitchPicture(int bitmapId);

    CtvImage* m_image = nullptr;  // owned
    CtvImage* m_image3D = nullptr;  // owned unless it is m_image
    bool m_is3D = false;
    float m_horizon = 0.5f;  // on the panorama shown, a share of its height from the top
    bool m_firstSpin = true;
    CstimImage2DView* m_view2D = nullptr;  // children of the page
    CtwWidget* m_view3DFrame = nullptr;
    CstimCylindricalView* m_view3D = nullptr;  // a child of the frame
    CtwBitmapButton* m_switchButton = nullptr;
    CtwExtendedStatic* m_leftOutText = nullptr;  // a child of the page
};
