// "SHOT": one shot of a project, one photograph or rendered view (or image sequence): its id and
// name, the camera info describing its camera, the image size and rotation, its placement and
// offset, and as children its camera frames, its image plane and its mask plane.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CtvmlChildList.h"
#include "CxmlElement.h"

class CtvmlCameraFrame;
class CtvmlImagePlane;
class CtvmlMaskPlane;

class CtvmlShot : public CxmlElement {
public:
    static constexpr std::string_view kAttributeId = "i";
    static constexpr std::string_view kAttributeName = "n";
    static constexpr std::string_view kAttributeCameraInfoId = "ci";
    static constexpr std::string_view kAttributeWidth = "w";
    static constexpr std::string_view kAttributeHeight = "h";
    static constexpr std::string_view kAttributeOrientation = "vup";
    static constexpr std::string_view kAttributeZ = "z";
    static constexpr std::string_view kAttributeTf = "tf";
    static constexpr std::string_view kAttributeRow = "row";
    static constexpr std::string_view kAttributeColumn = "col";

    // Rotations applied to the shot's image.
    static constexpr int kOrientationNone = 1;
    static constexpr int kOrientation90Clockwise = 2;
    static constexpr int kOrientation180 = 3;
    static constexpr int kOrientation90CounterClockwise = 4;

    CtvmlShot();
    ~CtvmlShot() override;

    bool IsDefault() const override;  // false: a shot is always written
    // "w" and "h" always; the others when they differ from their defaults, "row" and "col"
    // rounded to three decimals.
    void WriteAttributes(CxmlFormatter& formatter) const override;

    // "n", "r90cw", "r180" or "r90ccw" for 1 to 4, else empty.
    static std::string_view OrientationKeyword(int orientation);
    // 1 to 4 for exactly those keywords; 1 (no rotation) for any other text.
    static int ParseOrientation(std::string_view keyword);

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The "i" of the camera info describing the shot's camera; 0 for none.
    int GetCameraInfoId() const { return m_cameraInfoId; }
    void SetCameraInfoId(int id) { m_cameraInfoId = id; }
    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    int GetHeight() const { return m_height; }
    void SetHeight(int height) { m_height = height; }
    int GetOrientation() const { return m_orientation; }
    void SetOrientation(int orientation) { m_orientation = orientation; }
    // Placement value and flag of the shot.
    double GetZ() const { return m_z; }
    void SetZ(double z) { m_z = z; }
    bool GetTf() const { return m_tf; }
    void SetTf(bool tf) { m_tf = tf; }
    // The shot's offset pair.
    double GetRow() const { return m_row; }
    void SetRow(double row) { m_row = row; }
    double GetColumn() const { return m_column; }
    void SetColumn(double column) { m_column = column; }

    CtvmlCameraFrame* AddCameraFrame();
    int GetCameraFrameCount() const { return m_cameraFrames.GetCount(); }
    // Throws std::out_of_range for an index not below the count.
    CtvmlCameraFrame* GetCameraFrame(int index) { return m_cameraFrames.Get(index); }
    const CtvmlCameraFrame* GetCameraFrame(int index) const { return m_cameraFrames.Get(index); }

    // The image plane and mask plane are the first ones added; later ones are children only.
    CtvmlImagePlane* AddImagePlane();
    CtvmlImagePlane* GetImagePlane() { return m_imagePlane.Get(); }
    const CtvmlImagePlane* GetImagePlane() const { return m_imagePlane.Get(); }
    CtvmlMaskPlane* AddMaskPlane();
    CtvmlMaskPlane* GetMaskPlane() { return m_maskPlane.Get(); }
    const CtvmlMaskPlane* GetMaskPlane() const { return m_maskPlane.Get(); }

private:
    int32_t m_id = 0;
    std::string m_name;
    int32_t m_cameraInfoId = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_orientation = kOrientationNone;
    double m_z = 0;
    bool m_tf = true;
    double m_row = 0;
    double m_column = 0;
    CtvmlChildList<CtvmlCameraFrame> m_cameraFrames;
    CtvmlFirstChild<CtvmlImagePlane> m_imagePlane;
    CtvmlFirstChild<CtvmlMaskPlane> m_maskPlane;
};
