// The kernel that turns image files into shots and starts, opens and resets projects; it also
// holds the template, text and crop-border settings of its pages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/CtvString.h"
#include "kernel/CtvSubKernel.h"
#include "stitch/CtvComputationProgress_Itf.h"

class CmosKernel;
class CshotKernel;
class CtvCameraDevice;
class CtvDataControl;
class CtvShot;
class CtvStitch;

// Id block 6000000. A project in use always has one selected stitch and one selected camera
// device; every shot loaded shares them.
//
// Loading several files is one named undo group, each file one transaction: committed when the
// file became a shot, rolled back otherwise. The kernel reports through the progress interface,
// which only the object that joins it to the other kernels (the top kernel) implements.
class CstkSeamerKernel : public CtvSubKernel, public virtual CtvComputationProgress_Itf {
public:
    static constexpr int kRows = 7;

    // Group 6000001: rows of images around the viewpoint, written out as a project of placeholders.
    struct TemplateSettings {
        double focalLengthMm = 40.0;
        double radialDistortion = 0.0;
        double imageWidth = 640.0;  // whole pixels
        double imageHeight = 480.0;
        int32_t rowCount = 1;  // 1 to 7
        int32_t direction = 0;  // 0 left to right, 1 right to left
        int32_t imageRotation = 0;  // 0 none, 1 90 degrees clockwise, 2 counter-clockwise, 3 180
        int32_t imagesPerRow[kRows] = {1, 1, 1, 1, 1, 1, 1};
        double rowTilt[kRows] = {};  // degrees
    };
    // Group 6000002: held for the page that edits them.
    struct TextSettings {
        CtvString texts[3];
        bool flags[2] = {false, false};
    };
    // Group 6000003: borders masked off the shots, pixels.
    struct CropBorderSettings {
        int32_t cropTop = 0;
        int32_t cropLeft = 0;
        int32_t cropRight = 0;
        int32_t cropBottom = 0;
        bool sameForAllSides = false;
        bool allShots = false;
    };

    CstkSeamerKernel();
    ~CstkSeamerKernel() override;

    void SetKernels(CshotKernel* shotKernel, CmosKernel* mosaicKernel);

    void DeclareIds() override;
    void SetValue(CtvDataControl* control) override;
    void GetValue(CtvDataControl* control) override;
    void Execute(CtvDataControl* control) override;
    void UpdateCommand(CtvDataControl* control) override;
    void ApplyGroup(int groupId) override;
    void BeginGroup(int groupId) override;

    // Loads the files as shots in one undo group. A stop undoes the group and publishes
    // CstkLoadAbortedNotifier with the shots added and removed again.
    void LoadImages(const std::vector<CtvString>& files, int frame, bool asOverlay);
    // One file in its own transaction: the new shot's id; 0 when the file was refused; -1 when
    // stopped before the shot was added; minus the id when stopped after (the add is undone).
    int AddImage(const CtvString& path, int frame, bool asOverlay);

    CtvStitch* GetCurrentStitch();  // the one selected stitch, or null
    int GetCurrentCameraDeviceId();  // the one selected camera device, or -1
    CtvCameraDevice* GetCurrentCameraDevice();  // without one selected, the first of the project

    // Not undoable: the undo history, whose actions point at the stitch replaced, is cleared.
    void ResetStitch();
    void NewProject();
    bool OpenProject(const CtvString& path);
    virtual bool ShotLoaded(CtvShot* shot, CtvString readPath, CtvString storedPath, CtvString storedName);
    virtual void InitNewShot(CtvShot* shot);
    virtual bool IsSixteenBitProject() { return m_sixteenBitImages; }

    // Operations on the settings.
    void LockFilmBack();
    void UnlockFilmBack();
    void SetFlatSize(int width, int height);
    void SetText(int index, const CtvString& text);  // index 1 to 3, both copies
    bool HasAllTexts() const;
    void ApplyCropBorders();
    bool WriteTemplateProject(const CtvString& path);
    bool SaveAsTemplate(const CtvString& path);
    bool ApplyTemplate(const CtvString& templateFile, const CtvString& outputPath, const CtvString& firstImage);
    void ApplyEqualizationScale();
    void NotifyStitchValues();
    bool IsNotClosing();

    const TemplateSettings& GetTemplateSettings() const { return m_liveTemplate; }
    const CropBorderSettings& GetCropBorderSettings() const { return m_liveCrop; }

    // The focal length (millimetres) that a first shot assumes for its camera; 40 until set.
    void SetDefaultFocal(double millimetres) { m_defaultFocalMm = millimetres; }
    double GetDefaultFocal() const { return m_defaultFocalMm; }

protected:
    void SetSixteenBitImages(bool on) { m_sixteenBitImages = on; }
    // The shots' size levels after an open: one level for all, or a new project when two differ.
    bool MakeLevelCountsAgree();

private:
    // A shot ready to read its image, on any thread; made on the kernel's.
    std::unique_ptr<CtvShot> NewShot(bool asOverlay);
    // AddImage of a shot whose image was read already (`read`: whether that succeeded).
    int AddReadShot(const CtvString& path, std::unique_ptr<CtvShot> shot, bool read, bool asOverlay);
    CtvShot* FirstShot();
    CtvCameraDevice* FirstShotDevice();
    // Pixels per millimetre times the focal length a first shot assumes; 0 without a device.
    double DefaultFocal(int width, int height);
    void PromptInformation(int messageId, const CtvString& name = CtvString());
    void NotifyValues(std::initializer_list<int> ids);
    void SetFilmBack(CtvDataControl& control);
    void SetTemplateValue(CtvDataControl& control);
    void SetCropValue(CtvDataControl& control);
    void UpdateDeleteCommand(CtvDataControl& control);
    // The edit copy's four borders read back from the first selected shot's mask.
    void ReadCropBorders();

    CshotKernel* m_shotKernel = nullptr;  // not owned
    CmosKernel* m_mosaicKernel = nullptr;  // not owned
    TemplateSettings m_editTemplate;
    TextSettings m_editTexts;
    CropBorderSettings m_editCrop;
    bool m_sixteenBitImages = false;
    bool m_warnSizeMismatch = false;
    bool m_warnDepthMismatch = false;
    bool m_filmBackLocked = false;
    int32_t m_flatWidth = 0;
    int32_t m_flatHeight = 0;
    double m_defaultFocalMm = 40.0;
    TemplateSettings m_liveTemplate;
    TextSettings m_liveTexts;
    CropBorderSettings m_liveCrop;
};
