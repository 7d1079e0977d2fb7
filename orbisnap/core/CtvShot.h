// One source photograph of a project, or a sequence of them: the image file read through an image
// sequence, the size and orientation of its images, the camera it was taken through (parameters
// per frame), an optional overlay image and mask, the colour lookup tables of the exposure
// equalisation, and the values the views and the project file keep for it.
//
// A shot whose image is a spherical or cylindrical panorama can be turned into six cube faces: it
// then owns an internal cube shot, outside the database (no name, no id), whose image sequence is
// the six face files.
#pragma once

#include "CtvCamera.h"
#include "CtvElementNamed.h"
#include "CtvString.h"

class CtvImage;
class CtvImageSequence;
class CtvIntTableMap;
class CtvMask;

class CtvShot : public CtvElementNamed {
public:
    // What the image shows; 0 is taken as a plane.
    enum : int {
        kPlane = 1,
        kCube = 2,  // an image sequence of six faces
        kSphere = 3,
        kCylinder = 4,
    };
    // Frames of the cube shot, in the order of the "_[flbrud].tif" pattern.
    static constexpr int kCubeFaceCount = 6;

    CtvShot();
    // Deletes the cube faces (shot and files), then the mask, the sequences and the lookup tables.
    ~CtvShot() override;
    CtvShot(const CtvShot&) = delete;
    CtvShot& operator=(const CtvShot&) = delete;

    // Every field back to its value after construction; owned objects are not freed here.
    void SetDefaults();

    // The mask of accepted pixel types (CtvImage type codes) that a pixel-type choice asks of an
    // image sequence.
    static int PixelTypeMask(int choice);

    // Image. The shot owns its image sequence; images it hands out belong to the sequence, and the
    // one returned last stays valid until the next one is asked for.
    //
    // Deletes the cube faces and the sequence, stores the arguments (and the title, when it is
    // still empty, from the file's name), then opens the file (an AVI film, or one file or
    // numbered files between first and last). False, and no sequence, when the first frame cannot
    // be read.
    bool SetImageSequence(const CtvString& file, int kind, int first, int last, int step);
    bool SetImage(const CtvString& file, int kind);  // frames 0 to 0, step 1
    CtvImage* GetImage(int frame);  // -1: the sequence's first frame; null without a sequence
    CtvImageSequence* GetImageSequence() const { return imageSequence; }
    void SetImageSize(int imageWidth, int imageHeight);
    void SetKind(int imageKind) { kind = imageKind; }
    void SetFrameRange(int first, int last, int step);
    // Handed to the sequence and along the chain of cube shots.
    void SetFieldMode(int mode);
    void SetPixelTypeChoice(int choice);
    // A default camera record under every frame from the first to the last (the step is not used),
    // for this shot and along its chain of cube shots.
    void CreateFrameCameras();

    // Overlay. With overlay mode 1 the overlay must have the shot's size.
    // False, and no overlay, when the file cannot be read or the overlay check fails.
    bool SetOverlayImage(const CtvString& file);
    // False, with the mode as it was, when the overlay check fails.
    bool SetOverlayMode(int mode);
    void SetOverlayFieldMode(int mode);
    void SetOverlayPixelTypeChoice(int choice);
    CtvImageSequence* GetOverlaySequence() const { return overlaySequence; }

    // Values kept for the views, the kernels and the project file.
    void SetLevelCount(int count) { levelCount = count; }
    void SetOrientation(int value) { orientation = value; }
    void SetOffset(double shotRow, double shotCol);
    void GetOffset(double& shotRow, double& shotCol) const;
    void SetPlacement(double value) { zValue = value; }
    void SetPlacementMode(bool flag) { tfFlag = flag; }
    void SetMark(int value) { mark = value; }
    void SetScale(float value) { scale = value; }
    // Deletes the lookup tables held so far and keeps these.
    void SetOwnedObject(CtvIntTableMap* tables);

    // Mask.
    CtvMask* GetMask() const { return mask; }
    bool HasMask() const;  // a mask made of contours
    bool IsMaskEmptyAt(int frame) const;  // false without a mask
    CtvImage* BuildMask(int frame) const;  // a new image owned by the caller; null without a mask
    // A new contour mask of the shot's size and sample width, replacing (and deleting) the old one.
    void CreateMaskContour();

    // Cube faces. The cube shot of a cube shot is itself; of a sphere or cylinder, the internal
    // shot (made from the faces on first use, null when that fails); of a plane, null.
    CtvShot* GetCubeShot();
    // Resamples the first frame into six faces, writes them as TIFF files named after a fresh
    // temporary file, and makes the cube shot that reads them, in place of faces made before.
    // False, with nothing left behind, when any step fails.
    bool SaveCubeFaces();
    void DeleteCubeFaces();  // the cube shot and the six files
    const CtvString& GetCubeFaceBaseName() const { return cubeFaceBaseName; }

    CtvCamera& GetCamera() { return camera; }
    const CtvCamera& GetCamera() const { return camera; }
    int GetKind() const { return kind; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetBitsPerChannel() const { return bitsPerChannel; }
    int GetFirstFrame() const { return firstFrame; }
    int GetLastFrame() const { return lastFrame; }
    int GetStep() const { return step; }
    const CtvString& GetImageFile() const { return imageFile; }
    const CtvString& GetImageTitle() const { return imageTitle; }
    int GetFieldMode() const { return fieldMode; }
    int GetPixelTypeChoice() const { return pixelTypeChoice; }
    int GetLevelCount() const { return levelCount; }
    int GetOrientation() const { return orientation; }
    double GetPlacement() const { return zValue; }
    bool GetPlacementMode() const { return tfFlag; }
    const CtvString& GetOverlayFile() const { return overlayFile; }
    int GetOverlayFieldMode() const { return overlayFieldMode; }
    int GetOverlayMode() const { return overlayMode; }
    int GetOverlayPixelTypeChoice() const { return overlayPixelTypeChoice; }
    int GetMark() const { return mark; }
    // Whether the shot sits in one of the wizard's image slots; never stored.
    bool IsInSlot() const { return inSlot; }
    void SetInSlot(bool on) { inSlot = on; }
    CtvIntTableMap* GetOwnedObject() const { return lookupTables; }
    float GetScale() const { return scale; }

private:
    bool OverlayCheckPasses() const;
    CtvVect2<double> FaceCentre() const;  // of a cube shot's faces, in whole pixels

    int kind;  // 0 or kPlane .. kCylinder
    CtvCamera camera;
    int width;
    int height;
    int bitsPerChannel;  // of the first frame when the sequence was last opened: 8, 16 or 32
    int firstFrame;
    int lastFrame;
    int step;
    CtvString imageFile;  // a file name or a numbered pattern
    CtvString imageTitle;  // the first image file's name without its folder
    int fieldMode;  // 0 whole frames, 1 and 2 one field of interlaced video
    int pixelTypeChoice;
    CtvImageSequence* imageSequence = nullptr;  // owned
    CtvShot* cubeShot = nullptr;  // owned
    CtvString cubeFaceBaseName;  // empty while no face files exist
    int levelCount;  // resolution levels, as the project reader found them
    int orientation;  // 0 upright, 1 a quarter turn clockwise, 2 counter-clockwise, 3 a half turn
    double row;  // place in the shot strip, in cells; 0 is not placed
    double col;
    double zValue;  // "z" in the project file
    bool tfFlag;  // "tf" in the project file
    CtvString overlayFile;
    int overlayFieldMode;
    int overlayMode;
    int overlayPixelTypeChoice;
    CtvImageSequence* overlaySequence = nullptr;  // owned
    int mark;  // the group of connected shots the stitching gave the shot; 0 for none
    bool inSlot = false;
    CtvIntTableMap* lookupTables = nullptr;  // owned
    float scale;  // of the image plane
    CtvMask* mask = nullptr;  // owned
};
