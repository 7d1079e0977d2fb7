/*
 * Exercises a shot from its empty state through images, overlays, frame cameras, masks and lookup
 * tables to the cube shot derived from a panorama. Pictures are generated into temporary folders
 * and opened by their Windows paths, and the delivered size, pixel type and frames are then
 * compared. The cube tests follow one path: a sphere or cylinder image is resampled into six face
 * files in TMPDIR, which a second shot, owned by the first, reads as frames 0 to 5. An image must
 * be set before a cube shot can be asked for, and a new image or the end of the source shot takes
 * the face files away.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "image/CtvImageSequence.h"
#include "core/CtvMapIterator.h"
#include "image/CtvImageT.h"
#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"
#include "core/CtvMaskContour.h"
#include "core/CtvPolygon2D.h"
#include "core/CtvShot.h"
#include "CtvStringPrinter.h"
#include "image/tests/ImageTestSupport.h"
#include "image/PanoramaResampling.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

using namespace image_test;

// Compared with EXPECT_EQ, so it must be the very same double as the focal length of a default
// CtvCameraParameters.
constexpr double kDefaultFocal = 622.222;

int FrameCount(CtvCamera& camera)
{
    // Counts the stored parameter records, which need not agree with the shot's frame range.
    return CtvMapIterator<CtvCameraParameters>(&camera).GetCount();
}

std::set<std::string> ShotFilesIn(const win::TemporaryFolder& folder)
{
    // Bare file names in a set, so neither the folder's path nor the order of the directory
    // listing affects a comparison.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.PosixPath()))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(CtvShot, NewShotHasNoImageAndTheDefaultValues)
{
    CtvShot shot;
    EXPECT_EQ(shot.GetKind(), 0);
    EXPECT_EQ(shot.GetWidth(), -1);
    EXPECT_EQ(shot.GetHeight(), -1);
    EXPECT_EQ(shot.GetBitsPerChannel(), 0);
    EXPECT_EQ(shot.GetFirstFrame(), -1);
    EXPECT_EQ(shot.GetLastFrame(), -1);
    EXPECT_EQ(shot.GetStep(), 1);
    EXPECT_EQ(shot.GetScale(), 1.0f);
    EXPECT_TRUE(shot.GetPlacementMode());
    EXPECT_EQ(shot.GetPixelTypeChoice(), 10);
    EXPECT_EQ(shot.GetOverlayPixelTypeChoice(), 10);
    EXPECT_EQ(shot.GetLevelCount(), 1);
    EXPECT_EQ(shot.GetMark(), 0);
    // Started at -1 so that outputs left untouched would add up to -2 and fail.
    double row = -1, col = -1;
    shot.GetOffset(row, col);
    EXPECT_EQ(row + col, 0);
    EXPECT_EQ(shot.GetImage(-1), nullptr);
    EXPECT_EQ(shot.GetImageSequence(), nullptr);
    EXPECT_EQ(shot.GetOverlaySequence(), nullptr);
    EXPECT_EQ(shot.GetMask(), nullptr);
    EXPECT_FALSE(shot.HasMask());
    // False here does not mean that something is masked: without a mask there is simply nothing to
    // call empty. HasMask has to be asked as well.
    EXPECT_FALSE(shot.IsMaskEmptyAt(0));
    EXPECT_EQ(shot.BuildMask(0), nullptr);
    EXPECT_EQ(shot.GetCubeShot(), nullptr);  // kind 0 is a plane
    EXPECT_TRUE(shot.GetImageTitle().IsEmpty());
}

TEST(CtvShot, PixelTypeChoicesMapToMasksOfAcceptedTypes)
{
    // Choices 0 to 5 are single types, one bit each, and the later ones are unions of them: choice
    // 6 is 1 + 8 = 9, choice 10 is 1 + 2 = 3, and choice 14 is all six bits, 63.
    const int masks[] = {1, 2, 4, 8, 16, 32, 9, 18, 36, 27, 3, 7, 24, 56, 63};
    for (int choice = 0; choice < 15; ++choice)
        EXPECT_EQ(CtvShot::PixelTypeMask(choice), masks[choice]) << "choice " << choice;
    // Any choice outside 0 to 14 falls back to 3, the same mask as the default choice 10.
    for (int other : {-1, 15, 100})
        EXPECT_EQ(CtvShot::PixelTypeMask(other), 3) << "choice " << other;
}

TEST(CtvShot, ImageSetsTheSizeAndBitsPerChannelOfItsFirstFrame)
{
    win::TemporaryFolder folder;
    Convert("-size 64x48 gradient:red-blue '" + folder.Posix("photo.jpg") + "'");
    Convert("-size 40x30 gradient:red-blue -depth 16 '" + folder.Posix("deep.tif") + "'");
    struct Case {
        const char* file;
        int choice;
        int width, height, bits, pixelType;
    };
    // The 16-bit file appears twice to show that the bits per channel follow the accepted types,
    // not just the file: 8 under choice 10, 16 under choice 14.
    const Case cases[] = {
        {"photo.jpg", 10, 64, 48, 8, CtvImage::kRGB8},
        {"deep.tif", 10, 40, 30, 8, CtvImage::kRGB8},  // the default choice takes 8-bit types
        {"deep.tif", 14, 40, 30, 16, CtvImage::kRGB16},  // every type
    };
    for (const Case& c : cases) {
        CtvShot shot;
        // Set before the image, so that the sequence is opened with this choice.
        shot.SetPixelTypeChoice(c.choice);
        ASSERT_TRUE(shot.SetImage(folder.Windows(c.file), CtvShot::kPlane)) << c.file;
        EXPECT_EQ(shot.GetWidth(), c.width) << c.file;
        EXPECT_EQ(shot.GetHeight(), c.height) << c.file;
        EXPECT_EQ(shot.GetBitsPerChannel(), c.bits) << c.file;
        EXPECT_EQ(shot.GetKind(), CtvShot::kPlane);
        EXPECT_EQ(shot.GetFirstFrame(), 0);
        EXPECT_EQ(shot.GetLastFrame(), 0);
        EXPECT_EQ(shot.GetImageTitle(), CtvString(c.file));
        EXPECT_EQ(shot.GetImageFile(), CtvString(folder.Windows(c.file)));
        // The shot keeps the image it returns; it is not deleted here. For this one-frame shot -1
        // and 0 give the same object.
        const CtvImage* image = shot.GetImage(-1);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetPixelType(), c.pixelType) << c.file;
        EXPECT_EQ(shot.GetImage(0), image);
        EXPECT_EQ(shot.GetImage(1), nullptr);  // beyond the frames
    }
}

TEST(CtvShot, UnreadableImagesLeaveNoSequenceButNameTheTitle)
{
    win::TemporaryFolder folder;
    WriteWholeFile(folder.Posix("empty.jpg"), "");
    // The text starts like a JPEG file but has no picture data behind it, so it fails in decoding
    // rather than for being empty. The length of 26 is 4 marker bytes, 21 characters of text and
    // the closing zero byte.
    WriteWholeFile(folder.Posix("corrupt.jpg"), std::string("\xFF\xD8\xFF\xE0 not really a picture", 26));
    Convert("-size 8x8 xc:red '" + folder.Posix("good.png") + "'");
    for (const char* name : {"missing.jpg", "empty.jpg", "corrupt.jpg"}) {
        CtvShot shot;
        // Although the call fails, the title, file name and kind are kept, as the checks below
        // show. A caller therefore has to go by the result or by GetImageSequence, not by the file
        // name.
        EXPECT_FALSE(shot.SetImageSequence(folder.Windows(name), CtvShot::kSphere, 0, 0, 1)) << name;
        EXPECT_EQ(shot.GetImageSequence(), nullptr) << name;
        EXPECT_EQ(shot.GetImage(-1), nullptr) << name;
        EXPECT_EQ(shot.GetImageTitle(), CtvString(name));
        EXPECT_EQ(shot.GetImageFile(), CtvString(folder.Windows(name)));
        EXPECT_EQ(shot.GetKind(), CtvShot::kSphere);
        EXPECT_EQ(shot.GetCubeShot(), nullptr) << name;  // no image to make faces of

        // Only an empty title is filled in: a second image keeps the first title.
        EXPECT_TRUE(shot.SetImage(folder.Windows("good.png"), CtvShot::kPlane));
        EXPECT_EQ(shot.GetImageTitle(), CtvString(name));
        EXPECT_EQ(shot.GetWidth(), 8);
    }
}

TEST(CtvShot, OverlayModeOneDemandsTheShotsSize)
{
    win::TemporaryFolder folder;
    Convert("-size 64x48 xc:gray '" + folder.Posix("photo.png") + "'");
    Convert("-size 32x32 xc:white '" + folder.Posix("small.png") + "'");
    Convert("-size 64x48 xc:white '" + folder.Posix("same.png") + "'");
    CtvShot shot;
    ASSERT_TRUE(shot.SetImage(folder.Windows("photo.png"), CtvShot::kPlane));

    ASSERT_TRUE(shot.SetOverlayMode(1));  // no overlay yet: nothing to check
    // 32x32 against the shot's 64x48: the overlay is refused, yet its file name is remembered.
    EXPECT_FALSE(shot.SetOverlayImage(folder.Windows("small.png")));
    EXPECT_EQ(shot.GetOverlaySequence(), nullptr);
    EXPECT_EQ(shot.GetOverlayFile(), CtvString(folder.Windows("small.png")));
    EXPECT_TRUE(shot.SetOverlayImage(folder.Windows("same.png")));
    EXPECT_NE(shot.GetOverlaySequence(), nullptr);
    // A failed call does not keep the overlay that was there: the one from same.png is gone
    // afterwards.
    EXPECT_FALSE(shot.SetOverlayImage(folder.Windows("missing.png")));
    EXPECT_EQ(shot.GetOverlaySequence(), nullptr);

    ASSERT_TRUE(shot.SetOverlayMode(0));
    EXPECT_TRUE(shot.SetOverlayImage(folder.Windows("small.png")));
    // Here the mode gives way, not the overlay: switching to 1 with a 32x32 overlay loaded is
    // refused, and both mode 0 and the overlay stay.
    EXPECT_FALSE(shot.SetOverlayMode(1));
    EXPECT_EQ(shot.GetOverlayMode(), 0);
    EXPECT_NE(shot.GetOverlaySequence(), nullptr);
}

TEST(CtvShot, ChangingThePixelTypeChoiceOfAnOpenShotDeliversWhatReopeningItWould)
{
    win::TemporaryFolder folder;
    Convert("-size 40x30 gradient:red-blue -depth 16 '" + folder.Posix("deep.tif") + "'");
    CtvShot shot;
    ASSERT_TRUE(shot.SetImage(folder.Windows("deep.tif"), CtvShot::kPlane));
    // The image is fetched again after each change of choice, since the shot then delivers a
    // different pixel type. A pointer from before the change should not be relied on.
    EXPECT_EQ(shot.GetImage(-1)->GetPixelType(), CtvImage::kRGB8);
    shot.SetPixelTypeChoice(4);  // 16-bit RGB
    EXPECT_EQ(shot.GetImageSequence()->GetAcceptedTypes(), CtvImage::kRGB16);
    EXPECT_EQ(shot.GetImage(-1)->GetPixelType(), CtvImage::kRGB16);
    shot.SetPixelTypeChoice(10);  // back to the default: the 8-bit types
    EXPECT_EQ(shot.GetImageSequence()->GetAcceptedTypes(), CtvImage::kGray8 | CtvImage::kRGB8);
    EXPECT_EQ(shot.GetImage(-1)->GetPixelType(), CtvImage::kRGB8);
}

TEST(CtvShot, FrameCamerasAreDefaultsUnderEveryFrameOfTheRange)
{
    CtvShot shot;
    shot.CreateFrameCameras();  // frames -1 to -1: one record under the key -1
    EXPECT_TRUE(shot.GetCamera().HasParameters(-1));
    EXPECT_EQ(FrameCount(shot.GetCamera()), 1);

    CtvShot stepped;
    stepped.SetFrameRange(0, 3, 2);
    stepped.GetCamera().Set(1, CtvCameraParameters());
    // Gives frame 1 a focal length of 5, which the reset below must replace by the default.
    stepped.GetCamera().SetFocal(5, 1);
    stepped.CreateFrameCameras();  // every frame, whatever the step, and the old one reset
    // Frames 0, 1, 2 and 3 each get a record; following the step of 2 would give only 0 and 2.
    EXPECT_EQ(FrameCount(stepped.GetCamera()), 4);
    double focal = 0;
    for (int frame = 0; frame <= 3; ++frame) {
        ASSERT_TRUE(stepped.GetCamera().GetFocal(focal, frame)) << frame;
        EXPECT_EQ(focal, kDefaultFocal) << frame;
    }

    CtvShot backwards;
    backwards.SetFrameRange(3, 1, 1);
    backwards.CreateFrameCameras();
    // From 3 up to 1 there is no frame, so no record is made at all.
    EXPECT_EQ(FrameCount(backwards.GetCamera()), 0);
}

TEST(CtvShot, MaskIsMadeOfContoursAtTheShotsSize)
{
    win::TemporaryFolder folder;
    Convert("-size 30x25 xc:gray '" + folder.Posix("photo.png") + "'");
    CtvShot shot;
    ASSERT_TRUE(shot.SetImage(folder.Windows("photo.png"), CtvShot::kPlane));
    shot.CreateMaskContour();
    CtvMask* first = shot.GetMask();
    ASSERT_NE(first, nullptr);
    // From here on the pointer in first is dead and must not be used; the mask is fetched again
    // below.
    shot.CreateMaskContour();  // replaces the first, which is deleted (the leak checker watches)
    ASSERT_TRUE(shot.HasMask());
    // GetMask returns the base type. The cast holds because CreateMaskContour made this mask.
    auto* mask = static_cast<CtvMaskContour*>(shot.GetMask());
    EXPECT_EQ(mask->GetWidth(), 30);
    EXPECT_EQ(mask->GetHeight(), 25);
    EXPECT_EQ(mask->GetBitsPerSample(), 8);

    CtvPolygon2D square;
    // The corners of a square from 2 to 12 in both directions, well within the 30x25 mask.
    for (const auto& [x, y] : {std::pair{2, 2}, {12, 2}, {12, 12}, {2, 12}})
        square.AddNode(CtvVect2<double>(x, y));
    // The contour belongs to frame 0 only, so the mask has content there and is empty at frame 1.
    mask->AddContour(&square, 0x07000001, 0);
    EXPECT_FALSE(shot.IsMaskEmptyAt(0));
    EXPECT_TRUE(shot.IsMaskEmptyAt(1));
    // BuildMask hands over a new image, which the caller has to delete, unlike GetImage.
    std::unique_ptr<CtvImage> image(shot.BuildMask(0));
    ASSERT_NE(image, nullptr);
    // Row 5, column 5 lies inside the square and is therefore set to the full 255. The cast relies
    // on the mask having 8 bits per sample.
    EXPECT_EQ(static_cast<CtvImageT<Gray8>&>(*image).Row(5)[5].value, 255);
    // The polygon is a local declared after the shot and so is destroyed before it. Taking the
    // contour out first means the mask no longer has it by then.
    mask->RemoveContour(0x07000001, 0);
}

TEST(CtvShot, LookupTablesAreOwnedAndReplacedWhole)
{
    CtvShot shot;
    auto* first = new CtvIntTableMap;
    first->Set(0x01000002, new CtvIntTable(256, true));
    shot.SetOwnedObject(first);
    // Freeing the old tables before storing the new ones would destroy the very object passed in.
    // Reading a table through first afterwards shows that it is still alive.
    shot.SetOwnedObject(first);  // the same tables again: kept, not freed
    EXPECT_EQ(shot.GetOwnedObject(), first);
    EXPECT_NE(first->Get(0x01000002), nullptr);
    auto* second = new CtvIntTableMap;
    second->Set(0x01000003, new CtvIntTable(256, false));
    // The shot deletes the old map together with its table, so first must not be used after this.
    shot.SetOwnedObject(second);  // the first tables go (the leak checker watches)
    EXPECT_EQ(shot.GetOwnedObject(), second);
}

// Cube faces are written to the temporary folder, here one of the test's own.
class CubeFaces : public ::testing::Test {
protected:
    // The variable has to be set before a test asks for a cube shot, because the face files go
    // wherever TMPDIR points at that moment. Shots are locals of the test bodies, so they are
    // destroyed and remove their files before the fixture's folders go.
    CubeFaces() { m_environment.Set("TMPDIR", m_temporary.PosixPath().c_str()); }

    std::string Panorama(int width, int height)
    {
        // The file name holds the width only: a second panorama of the same width in one test
        // overwrites the first. The picture is written under a POSIX path, while the shot wants
        // the Windows form.
        return win::ToWindowsPath(MakePatternPicture(m_pictures, "pano" + std::to_string(width) + ".ppm", width,
                                                     height));
    }

    win::TemporaryFolder m_pictures;
    // Kept apart from the source pictures, so that a listing of this folder shows face files and
    // nothing else.
    win::TemporaryFolder m_temporary;
    win::testing::ScopedEnvironment m_environment;
};

TEST_F(CubeFaces, SphereShotWritesSixTiffFacesAndReadsThemAsItsCubeShot)
{
    const std::string panoramaFile = Panorama(1000, 500);
    // Held by pointer so that the test can delete the shot at the end and still look at the folder
    // afterwards.
    auto shot = std::make_unique<CtvShot>();
    ASSERT_TRUE(shot->SetImage(panoramaFile, CtvShot::kSphere));
    shot->CreateFrameCameras();
    CtvCameraParameters source;
    // Values that differ from the defaults, so that each one carried over to the face camera can
    // be told from one merely left at its default. They are stored under frame 0, the first frame.
    source.focal = 300;
    source.radialDistortion = 0.01;
    source.pixelRatio = 1.1;
    source.rotation = CtvMatrix33(0, 0, -1, 0, 1, 0, 1, 0, 0);
    source.centre = CtvVect3<double>(1, 2, 3);
    shot->GetCamera().SetParameters(source, 0);

    // The first call writes the faces and builds the cube shot. Later calls return the same
    // object, which belongs to the source shot and must not be deleted here.
    CtvShot* cube = shot->GetCubeShot();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetCubeShot(), cube);  // a cube shot is its own
    EXPECT_EQ(cube->GetKind(), CtvShot::kCube);

    // Named after a fresh "tvXXXX.TMP" of the temporary folder, whose placeholder is gone.
    const std::string base = shot->GetCubeFaceBaseName().ToStdString();
    const std::string stem = base.substr(base.rfind('\\') + 1);
    EXPECT_EQ(base.substr(0, base.rfind('\\')), m_temporary.WindowsPath());
    EXPECT_EQ(stem.substr(0, 2), "tv");
    EXPECT_EQ(stem.substr(stem.size() - 4), ".TMP");
    // One suffix for each face, in frame order: front, left, back, right, up, down. Comparing the
    // whole set also shows that no other file is left in the folder.
    const std::set<std::string> faceFiles{stem + "_f.tif", stem + "_l.tif", stem + "_b.tif",
                                          stem + "_r.tif", stem + "_u.tif", stem + "_d.tif"};
    EXPECT_EQ(ShotFilesIn(m_temporary), faceFiles);
    for (const std::string& file : faceFiles) {
        // An outside tool reads the files, so the size check does not depend on the program's own
        // TIFF reader. The error output is joined in so that a failure message shows it.
        const std::string info = RunTool("tiffinfo '" + m_temporary.Posix(file) + "' 2>&1");
        EXPECT_NE(info.find("Image Width: 318 Image Length: 318"), std::string::npos) << file << "\n" << info;
    }

    // Frames 0 to 5 are the faces front, left, back, right, up and down of the panorama, which is
    // 1000 / 2 pi = 159 pixels from its centre to a face: faces of 318 x 318.
    std::unique_ptr<CtvImage> loaded = LoadImageFile(panoramaFile);
    ASSERT_NE(loaded, nullptr);
    const CtvImageT<CtvColor> panorama(*loaded);
    CtvImageT<CtvColor>* faces[6] = {};
    // The expected faces are computed straight from the panorama with the same resampling.
    // SphereToCube allocates them, and the loop below takes each one over.
    SphereToCube(panorama, &faces[0], &faces[1], &faces[2], &faces[3], &faces[4], &faces[5], false);
    for (int frame = 0; frame < 6; ++frame) {
        std::unique_ptr<CtvImageT<CtvColor>> expected(faces[frame]);
        const CtvImage* image = cube->GetImage(frame);
        ASSERT_NE(image, nullptr) << frame;
        ASSERT_EQ(image->GetPixelType(), CtvImage::kRGB8);
        // The cast is valid only because the pixel type was just asserted to be RGB8.
        EXPECT_TRUE(SamePixels(*expected, static_cast<const CtvImageT<CtvColor>&>(*image))) << "frame " << frame;
    }
    EXPECT_EQ(cube->GetWidth(), 318);
    EXPECT_EQ(cube->GetFirstFrame(), 0);
    EXPECT_EQ(cube->GetLastFrame(), 5);

    // The face camera: the source's pose and lens, a focal length for 90 degrees and the
    // principal point in the middle.
    CtvCameraParameters face;
    ASSERT_TRUE(cube->GetCamera().GetParameters(face, 0));
    // A 90 degree view has half its width at tan 45 = 1 times the focal length, so half of 318
    // gives 159. The source's own 300 is not used on this first call.
    EXPECT_EQ(face.focal, 159);
    EXPECT_EQ(face.principalPoint.x, 159);
    EXPECT_EQ(face.principalPoint.y, 159);
    EXPECT_EQ(face.radialDistortion, source.radialDistortion);
    EXPECT_EQ(face.pixelRatio, source.pixelRatio);
    // One telling element stands for each of the rotation and the centre: -1 and 3 are what the
    // source camera was given.
    EXPECT_EQ(face.rotation.m02, -1);
    EXPECT_EQ(face.centre.z, 3);
    for (int frame = 1; frame < 6; ++frame)
        EXPECT_TRUE(cube->GetCamera().HasParameters(frame));

    // Asked again, the same cube shot takes the source's first-frame camera whole, centred.
    shot->GetCamera().SetFocal(500, 0);
    ASSERT_EQ(shot->GetCubeShot(), cube);
    ASSERT_TRUE(cube->GetCamera().GetParameters(face, 0));
    // Now the source's focal length is taken as it is, 500 rather than 159; only the principal
    // point is still put in the middle of the face.
    EXPECT_EQ(face.focal, 500);
    EXPECT_EQ(face.principalPoint.x, 159);

    // Field mode and pixel-type choice reach along the chain of cube shots, and so does
    // CreateFrameCameras, also past a source whose frames run backwards.
    shot->SetFieldMode(1);
    EXPECT_EQ(cube->GetFieldMode(), 1);
    EXPECT_EQ(cube->GetImageSequence()->GetFieldMode(), 1);
    shot->SetFieldMode(0);
    shot->SetPixelTypeChoice(14);
    EXPECT_EQ(cube->GetPixelTypeChoice(), 14);
    // Frames 3 to 1 give the source no frame to reset, but the call must still pass on to the cube
    // shot, whose focal length goes from 500 back to the default.
    shot->SetFrameRange(3, 1, 1);
    shot->CreateFrameCameras();
    ASSERT_TRUE(cube->GetCamera().GetFocal(face.focal, 0));
    EXPECT_EQ(face.focal, kDefaultFocal);

    // Deleting the shot deletes the cube shot and the faces.
    shot.reset();
    // The pointer in cube is dead by now as well, since the cube shot went with its owner.
    EXPECT_TRUE(ShotFilesIn(m_temporary).empty());
}

TEST_F(CubeFaces, NewImageOnTheSourceRemovesTheCubeShotAndItsFiles)
{
    CtvShot shot;
    ASSERT_TRUE(shot.SetImage(Panorama(1000, 500), CtvShot::kSphere));
    ASSERT_NE(shot.GetCubeShot(), nullptr);
    EXPECT_EQ(ShotFilesIn(m_temporary).size(), 6u);
    ASSERT_TRUE(shot.SaveCubeFaces());  // made again: the earlier faces go
    EXPECT_EQ(ShotFilesIn(m_temporary).size(), 6u);

    // Setting the image only discards the old cube shot, files and base name; new faces are not
    // written until GetCubeShot is called. The earlier cube pointer is no longer valid.
    ASSERT_TRUE(shot.SetImage(Panorama(700, 350), CtvShot::kSphere));
    EXPECT_TRUE(ShotFilesIn(m_temporary).empty());
    EXPECT_TRUE(shot.GetCubeFaceBaseName().IsEmpty());
    CtvShot* cube = shot.GetCubeShot();  // made again, from the new image
    ASSERT_NE(cube, nullptr);
    // 700 / 2 pi = 111.4, cut to 111, and a face is twice that: 222 pixels.
    EXPECT_EQ(cube->GetWidth(), 2 * 111);
    shot.DeleteCubeFaces();
    EXPECT_TRUE(ShotFilesIn(m_temporary).empty());
}

TEST_F(CubeFaces, ImageTooNarrowForAFaceLeavesNothingBehind)
{
    CtvShot shot;
    // 5 / 2 pi = 0.8, which is cut to 0. The image itself opens without trouble; only the making
    // of faces fails.
    ASSERT_TRUE(shot.SetImage(Panorama(5, 3), CtvShot::kSphere));  // 5 / 2 pi: no face pixel
    EXPECT_FALSE(shot.SaveCubeFaces());
    EXPECT_EQ(shot.GetCubeShot(), nullptr);
    EXPECT_TRUE(shot.GetCubeFaceBaseName().IsEmpty());
    // The temporary file that reserves the base name must be gone as well, not just the faces.
    EXPECT_TRUE(ShotFilesIn(m_temporary).empty());
}

TEST_F(CubeFaces, CylinderShotsHaveACubeShotAndPlanesNone)
{
    CtvShot cylinder;
    ASSERT_TRUE(cylinder.SetImage(Panorama(1000, 200), CtvShot::kCylinder));
    CtvShot* cube = cylinder.GetCubeShot();
    ASSERT_NE(cube, nullptr);
    // The face size comes from the width alone: 1000 gives 318 here as for the sphere, although
    // the picture is only 200 high.
    EXPECT_EQ(cube->GetWidth(), 318);

    CtvShot plane;
    ASSERT_TRUE(plane.SetImage(Panorama(1000, 200), CtvShot::kPlane));
    EXPECT_EQ(plane.GetCubeShot(), nullptr);
    // The six files are the cylinder's; asking the plane for a cube shot wrote none.
    EXPECT_EQ(ShotFilesIn(m_temporary).size(), 6u);
}

}  // namespace
