// The program's built-in English texts, by message id.
#include "DefaultMessages.h"

#include <algorithm>
#include <iterator>

#include "core/CtvMessageServer.h"
#include "core/CtvString.h"

namespace {

struct DefaultMessage {
    int id;
    const char* text;  // UTF-8; "%s", "%d" and "%g" are filled by the caller
};

// Ascending by id, so that a text is found by binary search. Ids inside a block are not
// contiguous.
constexpr DefaultMessage kDefaultMessages[] = {
    // Core library: value checks, file load and save
    {1000000, "%s must be an integer greater or equal to %d."},
    {1000001, "%s must be greater than %g."},
    {1000002, "%s cannot be greater than %d."},
    {1000003, "%s must be less than %g."},
    {1000004, "%s must be an integer between %d and %d."},
    {1000005, "%s must be between %g and %g."},
    {1000006, "%s is a boolean value: must be 0 or 1."},
    {1000007, "Error during file load. Reverting to an empty document."},
    {1000008, "%s cannot be lower than %s"},
    {1000009, "%s cannot be greater than %s"},
    {1000010, "%s: This file exists with Read Only attributes. Please use another file name."},
    {1000011, "This file was written by a later version of the software. It should be compatible but some data could be lost."},
    {1000012, "This file was written by a later version of the software. It is unreadable by this version of this software."},
    {1000013, "The equalization data will not been loaded from this file. You should run the equalization process again."},
    {1000014, "Lose all changes since your last save?"},
    {1000015, "Cannot find the file %s\nPlease reinstall the application."},
    {1000016, "%s is a reserved keyword."},
    // Preferences and image-format names
    {2000000, "Border"},
    {2000001, "Blending factor"},
    {2000002, "Equalization"},
    {2000003, "Grid step"},
    {2000004, "Small"},
    {2000005, "Normal"},
    {2000006, "Large"},
    {2000007, "JPEG Image Quality"},
    {2000008, "JPEG Smoothing"},
    {2000009, "PNG Compression Factor"},
    {2000010, "Quality %d - Smoothing %d"},
    {2000011, "Optimized"},
    {2000012, "Progressive"},
    {2000013, "Compression %d"},
    {2000014, "Interlaced"},
    {2000015, "Uncompressed"},
    {2000016, "Compressed"},
    {2000017, "Compression: %s"},
    {2000018, "None"},
    {2000019, "LZW"},
    {2000020, "PackBits"},
    {2000021, "Quality %d"},
    {2000022, "Artist"},
    {2000023, "Author"},
    {2000024, "Copyright"},
    {2000025, "Creation Date"},
    {2000026, "Description"},
    {2000027, "Full Name"},
    {2000028, "Software"},
    {2000029, "URL Link"},
    {2000030, "Low"},
    {2000031, "Normal"},
    {2000032, "High"},
    {2000033, "Highest"},
    {2000034, "Flat"},
    {2000035, "On cylinder"},
    {2000036, "On sphere"},
    // Shot kernel
    {4000000, "Inconsistent Overlay Data"},
    {4000001, "Delete shot"},
    {4000002, "[UNDEFINED]"},
    {4000003, "Known"},
    {4000004, "Constant"},
    {4000005, "Variable"},
    {4000006, "Add image"},
    {4000007, "Delete image"},
    {4000008, "Add CameraDevice"},
    {4000009, "Delete CameraDevice"},
    {4000010, "Camera Settings Change"},
    {4000011, "Filmback Settings Change"},
    {4000012, "Camera Device Focal Settings Change"},
    {4000013, "Camera Device Disto Settings Change"},
    {4000014, "Overlay Settings Change"},
    {4000015, "Image Transformation Change"},
    {4000016, "0°"},
    {4000017, "90° CW"},
    {4000018, "90° CCW"},
    {4000019, "180°"},
    {4000020, "Flip Horizontally"},
    {4000021, "Flip vertically"},
    {4000022, "Camera Device PrincipalPoint Settings Change"},
    {4000024, "Focal"},
    {4000025, "Cannot delete camera device used by a shot"},
    // Mosaic kernel
    {5000000, "Cannot adjust image. Do you want to force the stitch at that position?"},
    {5000001, "Cannot adjust image: adjust manually."},
    {5000002, "Stitch Failed, Exiting Close Panorama mode."},
    {5000003, "Failed to compute the focal. Close Panorama mode will be cancelled."},
    {5000004, "Focal off range for a closed cylinder, could not set it."},
    {5000005, "Unable to find focal and distortion."},
    {5000006, "Add shot to stitch"},
    {5000007, "Add shots to stitch"},
    {5000008, "Remove shot from stitch"},
    {5000009, "Remove shots from stitch"},
    {5000010, "Stitch shot"},
    {5000011, "Stitch shots"},
    {5000012, "Force stitch of shot"},
    {5000013, "Force stitch of shots"},
    {5000014, "Unstitch shot"},
    {5000015, "Unstitch shots"},
    {5000016, "Prepare to delete shot"},
    {5000017, "Prepare to delete shots"},
    {5000018, "Close Panorama"},
    {5000019, "Front side"},
    {5000020, "Back side"},
    {5000021, "Left side"},
    {5000022, "Right side"},
    {5000023, "Top side"},
    {5000024, "Bottom side"},
    {5000025, "Rendering image"},
    {5000026, "Rendering cube"},
    {5000027, "Writing QuickTime file"},
    {5000028, "Writing Shockwave 3D file"},
    {5000029, "Focal Length"},
    {5000030, "Field of View"},
    {5000031, "Initialized"},
    {5000032, "Fixed"},
    {5000033, "Flat Stitch"},
    {5000034, "Initialized"},
    {5000035, "Fixed"},
    {5000036, "Cylindrical QTVR"},
    {5000037, "Cubic QTVR"},
    {5000038, "Shockwave 3D"},
    {5000039, "VRML"},
    {5000040, "Planar"},
    {5000041, "Cylindrical"},
    {5000042, "Cylindrical (closed)"},
    {5000043, "Cubical"},
    {5000044, "Spherical"},
    {5000045, "N/A"},
    {5000046, "Image added to stitch"},
    {5000047, "Image removed from stitch"},
    {5000048, "Image prepared for deletion"},
    {5000049, "Auto Adjust Cameras"},
    {5000050, "Change Focal & Distortion"},
    {5000051, "Change Focal"},
    {5000052, "Change Distortion"},
    {5000053, "Change Nothing"},
    {5000054, "Close All Links"},
    {5000055, "Close Panorama"},
    {5000056, "Equalize Stitch"},
    {5000057, "Stitch Image"},
    {5000058, "Unstitch Image"},
    {5000059, "%s is not writable."},
    {5000060, "Preparing..."},
    {5000061, "Error during file save, check that QuickTime Player is not open."},
    {5000062, "Insufficient memory. QuickTime export failed."},
    {5000063, "Unrecoverable error. QuickTime export failed."},
    {5000064, "Cleaning up"},
    {5000065, "Panorama conversion not supported"},
    {5000066, "http://"},
    {5000067, "ftp://"},
    {5000068, "mailto:"},
    {5000069, "(other)"},
    {5000070, "Same Window"},
    {5000071, "New Window"},
    {5000072, "Named Frame"},
    {5000073, "Same QT Plug-in"},
    {5000074, "New QT Player"},
    {5000075, "None"},
    {5000076, "Normal"},
    {5000077, "More"},
    {5000078, "Maximum"},
    {5000079, "Initial pan"},
    {5000080, "Initial tilt"},
    {5000081, "Initial FOV"},
    {5000082, "Unable to calibrate distortion"},
    {5000083, "or can be 0."},
    {5000084, "The value you entered yields to a focal length lesser than 10 mm. Due to legal issues, Seamer is not capable of stitching such images."},
    {5000085, "The estimated focal length is below 10mm. Due to legal issues, Seamer cannot handle focal lengths this small. The focal length has been set to 10mm."},
    {5000086, "Method 1"},
    {5000087, "Method 2"},
    {5000088, "Viewing Angle"},
    // Loading kernel
    {6000000, "Delete shot"},
    {6000001, "Delete shots"},
    {6000002, "Adding image %s"},
    {6000003, "Loading image file"},
    {6000004, "Preparing image"},
    {6000005, "Warning : only images of the same size will be loaded"},
    {6000006, "Warning : only images of the same pixel depth will be loaded"},
    {6000007, "Load shot %s"},
    {6000008, "Load %d shots"},
    {6000009, "Film Back Width"},
    {6000010, "Film Back Height"},
    {6000011, "An error occured while loading image file %s"},
    {6000012, "Left to Right"},
    {6000013, "Right to Left"},
    {6000014, "Focal Length"},
    {6000015, "Image Width"},
    {6000016, "Image Height"},
    {6000017, "Number of Images per Rows"},
    {6000018, "Tilt Angle"},
    {6000019, "Error when applying template."},
    {6000020, "Image missing or not enough images to use template."},
    // QuickTime settings
    {9000000, "Default Component"},
    {9000001, "Unknown codec"},
    {9000002, "Minimum"},
    {9000003, "Low"},
    {9000004, "Normal"},
    {9000005, "High"},
    {9000006, "Maximum"},
    {9000007, "Lossless"},
    {9000008, "Minimum Quality"},
    {9000009, "Low Quality"},
    {9000010, "Normal Quality"},
    {9000011, "High Quality"},
    {9000012, "Maximum Quality"},
    {9000013, "Lossless Quality"},
    {9000014, "Normal (50%)"},
    {9000015, "High (75%)"},
    {9000016, "Minimum Pan Angle"},
    {9000017, "Maximum Pan Angle"},
    {9000018, "Default Pan Angle"},
    {9000019, "Minimum Tilt Angle"},
    {9000020, "Maximum Tilt Angle"},
    {9000021, "Default Tilt Angle"},
    {9000022, "Minimum FOV Angle"},
    {9000023, "Maximum FOV Angle"},
    {9000024, "Default FOV Angle"},
    {9000025, "Minimum Pixel Zooming"},
    {9000026, "Default Pixel Zooming"},
    {9000027, "Window Width"},
    {9000028, "Window Height"},
    {9000029, "Tile Width"},
    {9000030, "Tile Height"},
    {9000031, "Auto-tile Size"},
    {9000032, "Preview Width"},
};

constexpr bool IsAscending()
{
    for (size_t i = 1; i < std::size(kDefaultMessages); ++i)
        if (kDefaultMessages[i - 1].id >= kDefaultMessages[i].id)
            return false;
    return true;
}
static_assert(IsAscending());

constexpr int CountBlock(int block)
{
    int count = 0;
    for (const DefaultMessage& message : kDefaultMessages)
        if (message.id / 1000000 == block)
            ++count;
    return count;
}
// The size of each block, as a check of the transcription.
static_assert(CountBlock(1) == 17);
static_assert(CountBlock(2) == 37);
static_assert(CountBlock(4) == 25);
static_assert(CountBlock(5) == 89);
static_assert(CountBlock(6) == 21);
static_assert(CountBlock(9) == 33);

}  // namespace

void RegisterDefaultMessages()
{
    CtvMessageServer& server = *CtvMessageServer::GetInstance();
    for (const DefaultMessage& message : kDefaultMessages)
        server.Add(message.id, CtvString(message.text));
}

bool IsMessageTableComplete()
{
    const CtvMessageServer& server = *CtvMessageServer::GetInstance();
    CtvString text;
    return std::all_of(std::begin(kDefaultMessages), std::end(kDefaultMessages),
                       [&](const DefaultMessage& message) { return server.Lookup(message.id, text); });
}

const char* GetDefaultMessage(int id)
{
    const DefaultMessage* end = std::end(kDefaultMessages);
    const DefaultMessage* found = std::lower_bound(std::begin(kDefaultMessages), end, id,
                                                   [](const DefaultMessage& message, int key) { return message.id < key; });
    return found != end && found->id == id ? found->text : nullptr;
}
