/*
 * Holds one shot: its image sequence, an optional overlay sequence, a mask, lookup tables and
 * camera parameters per frame. Field modes and pixel type choices are stored in the shot and
 * passed to sequences already open, so a later opening starts from the same values. A sphere or
 * cylinder shot can also yield a cube shot: its first frame is resampled into six faces, which are
 * written as temporary TIFF files and opened again as a sequence of six frames. That second shot
 * and its files belong to the source and go when the source's image is replaced or the source is
 * destroyed.
 */
#include "CtvShot.h"

#include <memory>

#include "image/CtvImage.h"
#include "image/CtvImageSequence.h"
#include "image/CtvImageT.h"
#include "framework/CtvIntTableMap.h"
#include "CtvMaskContour.h"
#include "image/CtvTIFFSaver.h"
#include "image/PanoramaResampling.h"
#include "Paths.h"
#include "win/WinFile.h"

namespace {

// The cube faces as the resampling delivers them, with the suffix of each face's file.
enum CubeFace { kFront, kLeft, kBack, kRight, kUp, kDown };
// Indexed by CubeFace, so the order must match both the enum and the letters in kCubeFacePattern:
// back is 2 in all three.
const char* const kCubeFaceSuffixes[CtvShot::kCubeFaceCount] = {"_f.tif", "_l.tif", "_b.tif",
                                                                 "_r.tif", "_u.tif", "_d.tif"};
// Faces are written, and deleted, in this order.
const CubeFace kCubeFaceFileOrder[CtvShot::kCubeFaceCount] = {kBack, kDown, kFront, kLeft, kRight, kUp};
// The cube shot's frame n reads the face at position n of the brackets.
constexpr char kCubeFacePattern[] = "_[flbrud].tif";

// An AVI film, or one file or numbered files; null when the first frame cannot be read.
CtvImageSequence* OpenSequence(const CtvString& file, int first, int last, int step, int fieldMode, int acceptedTypes)
{
    std::unique_ptr<CtvImageSequence> sequence;
    if (CtvImageSequence::IsAviFile(file))
        sequence = std::make_unique<CtvImageSequence>(file, fieldMode, acceptedTypes);
    else
        sequence = std::make_unique<CtvImageSequence>(file, first, last, step, fieldMode, acceptedTypes);
    // The sequence must be open before its size and first frame are asked for; on failure the
    // unique_ptr frees it.
    if (!sequence->IsOpen() || sequence->GetWidth() == 0 || sequence->GetHeight() == 0 ||
        !sequence->GetFrame(sequence->GetFirstFrame()))
        return nullptr;
    // The caller now owns the sequence.
    return sequence.release();
}

void RemoveFaceFile(const CtvString& name)
{
    DeleteFileA(name.ToStdString().c_str());  // a missing file is no error here
}

}  // namespace

CtvShot::CtvShot()
{
    SetDefaults();
}

CtvShot::~CtvShot()
{
    // Must run while cubeFaceBaseName is still there, since the file names are built from it.
    DeleteCubeFaces();
    delete mask;
    delete imageSequence;
    delete overlaySequence;
    if (lookupTables)
        lookupTables->Clear();
    delete lookupTables;
}

// Resets plain values only; the sequences, mask, tables and camera are left alone. A size or frame
// of -1 means not set yet.
void CtvShot::SetDefaults()
{
    kind = 0;
    width = -1;
    height = -1;
    bitsPerChannel = 0;
    firstFrame = -1;
    lastFrame = -1;
    step = 1;
    imageFile.Empty();
    imageTitle.Empty();
    fieldMode = 0;
    pixelTypeChoice = 10;
    cubeFaceBaseName.Empty();
    levelCount = 1;
    orientation = 0;
    row = 0;
    col = 0;
    zValue = 0;
    tfFlag = true;
    overlayFile.Empty();
    overlayFieldMode = 0;
    overlayMode = 0;
    overlayPixelTypeChoice = 10;
    mark = 0;
    scale = 1.0f;
}

int CtvShot::PixelTypeMask(int choice)
{
    // Choices 0 to 14 (10 aside) name single types and their combinations; any other choice takes
    // the 8-bit gray and RGB types.
    static constexpr int kMasks[15] = {1, 2, 4, 8, 16, 32, 9, 18, 36, 27, 3, 7, 24, 56, 63};
    // The range test comes before the lookup: choice 6 gives 9, the types 8 and 1 together, while
    // -1 or 15 takes the fallback.
    return choice >= 0 && choice < 15 ? kMasks[choice] : CtvImage::kGray8 | CtvImage::kRGB8;
}

// The kind, range and file name are stored before opening and stay even when the result is false;
// the size and depth change only once a sequence has opened.
bool CtvShot::SetImageSequence(const CtvString& file, int imageKind, int first, int last, int frameStep)
{
    DeleteCubeFaces();
    delete imageSequence;
    imageSequence = nullptr;

    kind = imageKind;
    SetFrameRange(first, last, frameStep);
    imageFile = file;
    // A title given earlier survives the opening of another file.
    if (imageTitle.IsEmpty())
        imageTitle = GetFileName(file);

    imageSequence = OpenSequence(file, first, last, frameStep, fieldMode, PixelTypeMask(pixelTypeChoice));
    if (!imageSequence)
        return false;
    SetImageSize(imageSequence->GetWidth(), imageSequence->GetHeight());
    const CtvImage* image = GetImage(-1);
    if (!image)
        return false;
    bitsPerChannel = image->GetBitsPerChannel();
    return true;
}

bool CtvShot::SetImage(const CtvString& file, int imageKind)
{
    // A single file is the range 0 to 0 with step 1.
    return SetImageSequence(file, imageKind, 0, 0, 1);
}

// Frame -1 stands for the sequence's first frame, whatever its number.
CtvImage* CtvShot::GetImage(int frame)
{
    if (!imageSequence)
        return nullptr;
    return imageSequence->GetFrame(frame == -1 ? imageSequence->GetFirstFrame() : frame);
}

void CtvShot::SetImageSize(int imageWidth, int imageHeight)
{
    width = imageWidth;
    height = imageHeight;
}

void CtvShot::SetFrameRange(int first, int last, int frameStep)
{
    firstFrame = first;
    lastFrame = last;
    step = frameStep;
}

void CtvShot::SetFieldMode(int mode)
{
    fieldMode = mode;
    if (imageSequence)
        imageSequence->SetFieldMode(mode);
    // The faces were opened with the old mode, so the cube shot has to follow.
    if (cubeShot)
        cubeShot->SetFieldMode(mode);
}

void CtvShot::SetPixelTypeChoice(int choice)
{
    pixelTypeChoice = choice;
    // The same mask a new sequence gets from the choice, so that changing the choice of an open
    // shot delivers what reopening it would.
    if (imageSequence)
        imageSequence->SetAcceptedTypes(PixelTypeMask(choice));
    if (cubeShot)
        cubeShot->SetPixelTypeChoice(choice);
}

// Gives default parameters to each frame number from first to last, both included and whatever the
// step, in this shot and then in its cube shot.
void CtvShot::CreateFrameCameras()
{
    for (CtvShot* shot = this; shot; shot = shot->cubeShot) {
        if (shot->firstFrame > shot->lastFrame)
            continue;
        for (int frame = shot->firstFrame;; ++frame) {
            // The end test stands after the work and before the increment, so a last frame of
            // INT_MAX cannot overflow the counter.
            shot->camera.Set(frame, CtvCameraParameters());
            if (frame == shot->lastFrame)
                break;
        }
    }
}

// Only mode 1 demands that the overlay has the shot's size; with either sequence absent there is
// nothing to compare.
bool CtvShot::OverlayCheckPasses() const
{
    if (overlayMode != 1 || !imageSequence || !overlaySequence)
        return true;
    return overlaySequence->GetWidth() == width && overlaySequence->GetHeight() == height;
}

// The former overlay is closed first and does not come back on failure, while overlayFile keeps
// the new name. With a 4000 x 2000 shot, a 2000 x 1000 overlay is refused in mode 1 and accepted
// in mode 0.
bool CtvShot::SetOverlayImage(const CtvString& file)
{
    delete overlaySequence;
    overlaySequence = nullptr;
    overlayFile = file;
    overlaySequence = OpenSequence(file, 0, 0, 1, overlayFieldMode, PixelTypeMask(overlayPixelTypeChoice));
    if (!overlaySequence)
        return false;
    if (!OverlayCheckPasses()) {
        delete overlaySequence;
        overlaySequence = nullptr;
        return false;
    }
    return true;
}

bool CtvShot::SetOverlayMode(int mode)
{
    const int previous = overlayMode;
    // The check reads the member, so the new mode is set first and taken back if it fails.
    overlayMode = mode;
    if (OverlayCheckPasses())
        return true;
    overlayMode = previous;
    return false;
}

void CtvShot::SetOverlayFieldMode(int mode)
{
    overlayFieldMode = mode;
    if (overlaySequence)
        overlaySequence->SetFieldMode(mode);
}

void CtvShot::SetOverlayPixelTypeChoice(int choice)
{
    overlayPixelTypeChoice = choice;
    if (overlaySequence)
        overlaySequence->SetAcceptedTypes(PixelTypeMask(choice));
}

void CtvShot::SetOffset(double shotRow, double shotCol)
{
    row = shotRow;
    col = shotCol;
}

void CtvShot::GetOffset(double& shotRow, double& shotCol) const
{
    shotRow = row;
    shotCol = col;
}

// The shot takes ownership of the tables; null just drops the present ones.
void CtvShot::SetOwnedObject(CtvIntTableMap* tables)
{
    // Without this return, passing the present tables again would delete them and keep a dangling
    // pointer.
    if (tables == lookupTables)
        return;
    if (lookupTables)
        lookupTables->Clear();
    delete lookupTables;
    lookupTables = tables;
}

bool CtvShot::HasMask() const
{
    // Only a contour mask counts here; BuildMask works with a mask of another kind too.
    return mask && mask->GetKind() == CtvMask::kContourMask;
}

bool CtvShot::IsMaskEmptyAt(int frame) const
{
    // False also when there is no mask at all.
    return mask && mask->IsEmptyAt(frame);
}

CtvImage* CtvShot::BuildMask(int frame) const
{
    return mask ? mask->BuildMask(frame) : nullptr;
}

void CtvShot::CreateMaskContour()
{
    // Takes the shot's present size and depth, so an image should be opened first. The new mask is
    // built before the old one goes, so an exception leaves the old one in place.
    auto* contourMask = new CtvMaskContour(width, height, bitsPerChannel);
    delete mask;
    mask = contourMask;
}

// A cube shot is its own answer, and kinds other than sphere and cylinder have none. The faces are
// made on the first call and kept for later ones.
CtvShot* CtvShot::GetCubeShot()
{
    if (kind == kCube)
        return this;
    if (kind != kSphere && kind != kCylinder)
        return nullptr;
    if (!cubeShot)
        return SaveCubeFaces() ? cubeShot : nullptr;
    // The source's camera may have changed since the faces were made.
    CtvCameraParameters parameters;
    if (camera.GetParameters(parameters, firstFrame))
        cubeShot->camera.Set(cubeShot->firstFrame, parameters);
    cubeShot->camera.SetPrincipalPoint(cubeShot->FaceCentre(), cubeShot->firstFrame);
    return cubeShot;
}

CtvVect2<double> CtvShot::FaceCentre() const
{
    // Integer division: a width of 1001 gives 500, not 500.5.
    return CtvVect2<double>(width / 2, height / 2);
}

bool CtvShot::SaveCubeFaces()
{
    DeleteCubeFaces();  // faces made before would be lost track of
    if (!imageSequence)
        return false;
    std::unique_ptr<CtvImageT<CtvColor>> faces[kCubeFaceCount];
    const int frame = imageSequence->GetFirstFrame();
    if (const CtvImage* image = imageSequence->GetFrame(frame)) {
        // Starts as nulls, so a face that was not delivered is caught by the check below.
        CtvImageT<CtvColor>* made[kCubeFaceCount] = {};
        {
            // The resampling reads 8-bit RGB; the sequence may deliver another type.
            std::unique_ptr<CtvImageT<CtvColor>> converted;
            const CtvImageT<CtvColor>* panorama = nullptr;
            if (image->GetPixelType() == CtvImage::kRGB8) {
                // The cast relies on the pixel type just tested.
                panorama = static_cast<const CtvImageT<CtvColor>*>(image);
            } else {
                converted = std::make_unique<CtvImageT<CtvColor>>(*image);
                panorama = converted.get();
            }
            if (kind == kCylinder)
                CylinderToCube(*panorama, &made[kFront], &made[kLeft], &made[kBack], &made[kRight], &made[kUp],
                               &made[kDown]);
            else
                SphereToCube(*panorama, &made[kFront], &made[kLeft], &made[kBack], &made[kRight], &made[kUp],
                             &made[kDown], false);
        }
        // From here the faces are freed on every way out.
        for (int i = 0; i < kCubeFaceCount; ++i)
            faces[i].reset(made[i]);
        // Released only now, because an RGB panorama is the sequence's own frame and not a copy.
        imageSequence->ReleaseFrame(frame);
    }
    // A panorama too narrow for a face pixel gives empty faces: nothing to write.
    for (const auto& face : faces)
        if (!face || face->GetWidth() == 0 || face->GetHeight() == 0)
            return false;

    // The faces are named after a fresh temporary file, whose placeholder goes at once.
    cubeFaceBaseName = CreateTempFileName(CtvString());
    if (cubeFaceBaseName.IsEmpty())
        return false;
    RemoveFaceFile(cubeFaceBaseName);

    // One failed face does not stop the others; whatever was written is removed at the end.
    bool saved = true;
    CtvTIFFSaver saver;
    for (CubeFace face : kCubeFaceFileOrder)
        if (!saver.Save(faces[face].get(), cubeFaceBaseName + CtvString(kCubeFaceSuffixes[face])))
            saved = false;

    if (saved) {
        cubeShot = new CtvShot;
        // Both must be set before SetImageSequence, which opens the files with them.
        cubeShot->fieldMode = fieldMode;
        cubeShot->pixelTypeChoice = pixelTypeChoice;
        saved = cubeShot->SetImageSequence(cubeFaceBaseName + CtvString(kCubeFacePattern), kCube, 0,
                                           kCubeFaceCount - 1, 1);
        if (saved) {
            // Has to come before the camera is set below, since it would overwrite those
            // parameters with defaults.
            cubeShot->CreateFrameCameras();
            // The face camera takes the source's pose and lens; each face spans 90 degrees.
            CtvCameraParameters parameters;
            camera.GetParameters(parameters, firstFrame);
            // Half of 90 degrees has a tangent of 1, so the focal length is half the face: 512 for
            // a face of 1024 pixels.
            parameters.focal = cubeShot->height * 0.5;
            parameters.principalPoint = cubeShot->FaceCentre();
            parameters.flag = false;
            cubeShot->camera.Set(cubeShot->firstFrame, parameters);
        }
    }
    // Also drops a cube shot that could not open and empties the base name, so the next
    // GetCubeShot starts afresh.
    if (!saved)
        DeleteCubeFaces();
    return saved;
}

void CtvShot::DeleteCubeFaces()
{
    // The cube shot goes before its files, so its sequence is closed when they are deleted. Its
    // own destructor comes through here too, but with an empty base name, and removes nothing.
    delete cubeShot;
    cubeShot = nullptr;
    // With an empty base the names would be bare ones such as "_b.tif", and files of that name in
    // the current directory would be deleted.
    if (cubeFaceBaseName.IsEmpty())
        return;
    for (CubeFace face : kCubeFaceFileOrder)
        RemoveFaceFile(cubeFaceBaseName + CtvString(kCubeFaceSuffixes[face]));
    cubeFaceBaseName.Empty();
}
