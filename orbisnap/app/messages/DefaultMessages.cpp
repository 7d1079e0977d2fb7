// The program's built-in English texts, by message id.
#include "DefaultMessages.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "core/CtvMessageServer.h"
#include "core/CtvString.h"

namespace {

// Keeps the program's English texts in two compile-time tables sorted by id and hands them out in
// three ways: loaded into the message server, looked up singly, or written out as the text of a
// message file. The first table holds the texts a message file must have to count as complete; the
// second holds those it may lack. Static assertions check the order, the separation of the tables
// and the block sizes, so a bad edit stops the build. The server is the only state changed here,
// and the single lookup and the file text read the tables alone, whatever the server holds at the
// time.
struct DefaultMessage {
    // The key of the entry, used once across both tables. Its millions give the block that
    // CountBlock sorts it into: 5000012 belongs to block 5, while 100002 and 213000 both belong to
    // block 0.
    int id;
    // A string literal in every entry, never null, which leaves null free to mean "no such id" in
    // FindIn. It may hold line breaks, as the command texts do between their parts;
    // DefaultMessageFileText has to escape those.
    const char* text;  // UTF-8; "%s", "%d" and "%g" are filled by the caller
};

// Ascending by id, so that a text is found by binary search. Ids inside a block are not
// contiguous.
constexpr DefaultMessage kDefaultMessages[] = {
    // Framework commands and buttons
    {100000, "#\nExpands this button\nExpand"},
    {100001, "#\nCollapses this button\nCollapse"},
    {100002, "&OK"},
    {100003, "&Cancel"},
    {100004, "&Apply"},
    {100005, "Ready"},
    {100006, "Full screen toolbar\nShows or hides the full screen toolbar\nFull screen toolbar"},
    {100007, "&Full Screen\nToggles Full Screen mode on and off\nToggle Full Screen"},
    {100008, "&New\nCreate a new document\nNew"},
    {100009, "&Open...\nOpen an existing document\nOpen"},
    {100010, "&Close\nClose the active document\nClose"},
    {100011, "&Save\nSave the active document\nSave"},
    {100012, "Save &As...\nSave the active document with a new name\nSave As"},
    {100013, "Recent File\nOpen this document"},
    {100014, "#\nOpen this document"},
    {100015, "#\nOpen this document"},
    {100016, "#\nOpen this document"},
    {100017, "#\nOpen this document"},
    {100018, "#\nOpen this document"},
    {100019, "#\nOpen this document"},
    {100020, "#\nOpen this document"},
    {100021, "#\nOpen this document"},
    {100022, "#\nOpen this document"},
    {100023, "#\nOpen this document"},
    {100024, "#\nOpen this document"},
    {100025, "#\nOpen this document"},
    {100026, "#\nOpen this document"},
    {100027, "#\nOpen this document"},
    {100028, "#\nOpen this document"},
    {100029, "&Copy\nCopy the selection and put it on the Clipboard\nCopy"},
    {100030, "Cu&t\nCut the selection and put it on the Clipboard\nCut"},
    {100031, "&Paste\nInsert Clipboard contents\nPaste"},
    {100032, "&Undo\nUndo the last action\nUndo"},
    {100033, "&Redo\nRedo the previously undone action\nRedo"},
    {100034, "&ToolBar\nShow or hide the toolbar\nToggle ToolBar"},
    {100035, "&Status Bar\nShow or hide the status bar\nToggle StatusBar"},
    {100036, "&About...\nDisplay program information, version number and copyright\nAbout"},
    {100037, "E&xit\nQuits the application, prompts to save documents\nExit"},
    {100038, "Quit\nQuits the application, prompts to save documents\nQuit"},
    {100039, "&Yes"},
    {100040, "&No"},
    {100041, "&Ignore"},
    {100042, "&Retry"},
    {100043, "&Abort"},
    {100044, "Untitled"},
    {100045, "Choose a color:"},
    {100046, "&Delete\nErase the selection\nErase"},
    {100047, "Select &All\nSelect the entire document\nSelect All"},
    // Menu titles
    {150001, "&File"},
    {150002, "&Edit"},
    {150003, "&View"},
    {150004, "&Window"},
    {150005, "&Help"},
    // Image file dialog
    {200000, "Select image files to load"},
    {200001, "All supported image formats"},
    {200002, "All Files"},
    {200003, "Windows Bitmap"},
    {200004, "Cineon Files"},
    {200005, "JPEG"},
    {200006, "Maya Image Files"},
    {200007, "Portable Network Graphics"},
    {200008, "Portable Pixelmap"},
    {200009, "SGI Image Files"},
    {200010, "Softimage Picture Files"},
    {200011, "Truevision Targa"},
    {200012, "Tagged Image File Format"},
    {200013, "Macintosh PICT File Format"},
    {200014, "None"},
    {200015, "Even"},
    {200016, "Odd"},
    {200017, "# Frames"},
    {200018, "Display Image Info and Preview"},
    {200019, "Display Image Info"},
    {200020, "Width"},
    {200021, "Height"},
    {200022, "Depth (bits/channel)"},
    {200023, "Interlace type"},
    {200024, "&Set end"},
    {200025, "Select all"},
    {200026, "Unselect all"},
    {200027, "GIF File Format"},
    // QuickTime output set-up dialog
    {201000, "QuickTime Output Setup"},
    {201001, "Codec"},
    {201002, "Quality"},
    {201003, "Motion"},
    {201004, "Static"},
    {201005, "Tile Size"},
    {201006, "Width"},
    {201007, "Height"},
    {201008, "Window"},
    {201009, "Min"},
    {201010, "Default"},
    {201011, "Max"},
    {201012, "Pan"},
    {201013, "Tilt"},
    {201014, "FOV"},
    {201015, "Optimal Default FOV"},
    {201016, "Optimal Minimum FOV"},
    {201017, "Auto-Tiling"},
    {201018, "Preview..."},
    {201019, "Annotations..."},
    {201020, "Compression Settings"},
    {201021, "Rendering Quality"},
    {201022, "Tiling"},
    {201023, "Movie Settings"},
    {201024, "Pixel Zooming"},
    // JPEG options dialog
    {202000, "JPEG Options"},
    {202001, "Best Compression"},
    {202002, "Best Quality"},
    {202003, "No Smoothing"},
    {202004, "Maximum Smoothing"},
    {202005, "Progressive"},
    {202006, "Optimize Coding"},
    {202007, "Default"},
    {202008, "Image Quality"},
    {202009, "Smoothing"},
    // PNG options dialog
    {203000, "PNG Options"},
    {203001, "None"},
    {203002, "Best"},
    {203003, "Default"},
    {203004, "Compression Factor"},
    // QuickTime annotations dialog
    {204000, "QuickTime Annotations Options"},
    {204001, "Annotations"},
    // QuickTime codec dialog
    {205000, "QuickTime Output Setup"},
    {205001, "Codec"},
    {205002, "Minimum"},
    {205003, "Low"},
    {205004, "Normal"},
    {205005, "High"},
    {205006, "Maximum"},
    {205007, "Lossless"},
    {205008, "Options"},
    {205009, "Compression Quality"},
    // QuickTime preview dialog
    {206000, "QuickTime Preview Options"},
    {206001, "Fast Start Preview"},
    {206002, "Generate Preview"},
    {206003, "Gray"},
    {206004, "Blur"},
    {206005, "Import Preview"},
    {206006, "Quality Desc"},
    {206007, "Quality"},
    {206008, "Width"},
    {206009, "Codec"},
    {206010, "Compression Settings"},
    // Shockwave 3D options dialog
    {208000, "Shockwave 3D Options"},
    {208001, "Best Compression"},
    {208002, "Best Quality"},
    {208003, "Best Compression"},
    {208004, "Best Quality"},
    {208005, "Geometry Quality"},
    {208006, "Textures Quality"},
    {208007, "Default"},
    // Shockwave 3D compression dialog
    {209000, "Shockwave 3D Options"},
    {209001, "Best Compression"},
    {209002, "Best Quality"},
    {209003, "Compression Quality"},
    {209004, "Default"},
    // TGA options dialog
    {210000, "TGA Options"},
    {210001, "RLE Compression"},
    {210002, "Default"},
    // TIFF options dialog
    {211000, "TIFF Options"},
    {211001, "Compression"},
    {211002, "None"},
    {211003, "LZW"},
    {211004, "PackBits"},
    {211005, "Default"},
    // Progress
    {212000, "N/A"},
    {212001, "Cancelling..."},
    // Folder picker
    {213000, "Browse for Folder"},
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
    // Application
    {14000006, "%s has run out of memory. Aborting."},
    {14000007, "%s internal error. Aborting."},
    {14000008, "%d.%d.%d (Build %d)"},
    {14000009, "Saving current project to %s."},
    {14000010, "%s requires your attention at this time. Please bring it to the front."},
    {14000011, "%s exists. Do you want to overwrite?"},
    {14000012, "Looking for file %s"},
    {14000013, "Choose a file to save the preferences..."},
    {14000014, "Tarvell Preferences"},
    {14000015, "Error while saving preferences file. Please choose another location."},
    // Wizard: titles, questions, status texts, Help menu
    {20000001, "Load Images"},
    {20000002, "Loading Images..."},
    {20000003, "Rendering..."},
    {20000004, "Preparing shots..."},
    {20000005, "Stitching shots..."},
    {20000006, "Equalizing..."},
    {20000007, "Cylindrical Preview"},
    {20000009, "Help"},
    {20000010, "Quit"},
    {20000011, "Are you sure you want to quit?"},
    {20000012, "Are you sure you want to reset the project?"},
    {20000013, "Do you want to keep the same images and restart the process?"},
    {20000014, "Are you sure you want to cancel the current process?"},
    {20000015, "Please fill the reference and room fields before saving or publishing."},
    {20000016, "This panorama can not be closed automatically. Do you want to force the closing?"},
    {20000017, "This panorama could not be assembled. Please check that you have loaded the images in the right order."},
    {20000018, "This image already exists. Do you want to overwrite it?"},
    {20000019, "File saved successfully."},
    {20000020, "Error during file save."},
    {20000024, "File saved successfully to %s."},
    {20000026, "The first file size estimation needs the render to be performed which can take some time. Do you want to proceed?"},
    {20000027, "Unused images will be removed from project."},
    {20000028, "Tarvell Seamer Document"},
    {20000029, "Rendering in high quality may take several minutes depending on your computer and the panorama. Do you want to continue?"},
    {20000034, "Please make sure your images define a square or a rectangle."},
    {20000035, "Orbisnap"},
    {20000500, "Initializing"},
    {20000501, "Preparing shots (%d/%d)"},
    {20000502, "Stitching shots"},
    {20000503, "Adjusting focal length"},
    {20000504, "Fine tuning"},
    {20000505, "Rendering"},
    {20000600, "Contents"},
    {20000601, "About..."},
    // Welcome page
    {20001000, "Welcome!"},
    {20001003, "Next >"},
    {20001004, "A panorama is made of a series of images taken at the same level. It can be a full 360º panorama or only a partial panorama thus making an impressive wide photograph."},
    {20001005, "The mosaic mode is perfect to simulate a wide-angle lens and extend the capabilities of your camera by being able to assemble images not only horizontally but also vertically."},
    {20001006, "Break the A4 limit of your scanner by scanning big documents in multiple parts and then automatically assemble them!"},
    {20001012, "Move the cursor over the different icons and choose the type of project you want to run!"},
    {20001013, "Welcome to Orbisnap\nChoose Help > Contents to get details on how to shoot your pictures."},
    // Load pages
    {20002000, "Load Images"},
    {20002001, "Add"},
    {20002002, "Remove"},
    {20002003, "Reset"},
    {20002004, "Process >"},
    {20002005, "Rotate"},
    {20002006, "Load a panorama"},
    {20002007, "Select the images that make your panorama. Make sure to load them in the correct order."},
    {20002008, "Load a flat mosaic"},
    {20002009, "Select the images that make your mosaic then drag them in the available slots placing the images relatively one to the other. You can rotate the images if needed."},
    {20002010, "Sorry, you can only add %d images."},
    // Progress page
    {20003000, "Processing"},
    {20003001, "Cancel"},
    {20003002, "Please wait, your panorama is being assembled. You may cancel the process at any time."},
    // Review page
    {20004000, "Save"},
    {20004001, "Reference"},
    {20004002, "Room"},
    {20004003, "<< New"},
    {20004004, "Save"},
    {20004005, "Publish"},
    {20004006, "Switch between 2D and 3D views"},
    {20004007, "Flip panorama vertically"},
    {20004008, "Zoom In"},
    {20004009, "Zoom Out"},
    {20004010, "Reset Zoom"},
    {20004011, "< Next Pano"},
    {20004012, "Print"},
    {20004013, "Preview"},
    {20004014, "Export"},
    {20004015, "Export this project to Tarvell Seamer 3.5 and later versions"},
    {20004016, "Your panorama is ready to be published. Review it and press the Next button if you are satisfied with the result."},
    // About box
    {20005000, "About %s"},
    // Output page
    {20006000, "Save"},
    {20006001, "Low resolution to publish on the web"},
    {20006002, "High resolution for print"},
    {20006003, "Quality:"},
    {20006004, "Low"},
    {20006005, "Medium"},
    {20006006, "High"},
    {20006007, "Maximum"},
    {20006008, "small file"},
    {20006009, "large file"},
    {20006010, "Estimated file size:"},
    {20006011, "Download time:"},
    {20006012, "at"},
    {20006013, "28.8 Kbps"},
    {20006014, "56.6 Kbps"},
    {20006015, "128 Kbps"},
    {20006016, "512 Kbps"},
    {20006017, "1024 Kbps"},
    {20006018, "<- Hit this button to refresh the file size and download time"},
    {20006019, "View the panorama in a web browser"},
    {20006020, "Click the low resolution button to publish your panorama on the web or send it by mail. Otherwise to print your panorama on your personal printer or through an online lab, click the high resolution button."},
    {20006022, "Output a QuickTime panorama file instead of JPEG"},
    // Credit lines of the sample photographs shown during a stitch
    {20007000, "Sample photograph 1"},
    {20007001, "Sample photograph 2"},
    {20007002, "Sample photograph 3"},
    {20007003, "Sample photograph 4"},
    {20007004, "Sample photograph 5"},
    {20007005, "Sample photograph 6"},
    {20007006, "Sample photograph 7"},
    {20007007, "Sample photograph 8"},
};

// Texts the program gained after message files were made for it. A message file need not hold
// them: one that lacks any keeps its own texts and gets these in English.
constexpr DefaultMessage kLaterMessages[] = {
    // A stitch run that failed, by its cause
    {20000040, "This panorama could not be assembled."},
    {20000041, "This panorama could not be assembled: the photographs %s came out at the same place. Was one view photographed twice?"},
    {20000042, "This panorama could not be assembled: the matches between the photographs %s disagree with the places found for them."},
    {20000043, "This panorama could not be assembled: no matches hold these photographs to the others: %s."},
    {20000044, "This panorama could not be assembled: the photographs go round a full turn, but no image closes it between %s."},
    {20000045, "This panorama could not be assembled: no two of the photographs match. Neighbouring photographs must overlap."},
    {20000046, "This panorama could not be assembled: the focal length found fits no camera lens."},
    {20000047, "This panorama could not be assembled: %s are one and the same picture, and one picture alone makes no panorama."},
    {20000048, "This panorama could not be assembled: the photographs %s were placed one above the other, and a panorama is one row of photographs. Check that they are loaded in the order they were taken."},
    // Review page: the photographs a stitch left out
    {20004017, "The photograph %s could not be placed and is not in the panorama."},
    {20004018, "%d photographs could not be placed and are not in the panorama: %s."},
    {20004019, "Loaded twice: %s; the second is left out."},
    {20004020, "%s is a copy of %s and is left out."},
    // Output page: a file name given the extension of what the file holds
    {20006023, "%s already exists. Do you want to replace it?"},
};

// The built-in text of the id in the table, or null.
template <size_t N>
const char* FindIn(const DefaultMessage (&table)[N], int id)
{
    // The array comes by reference, so its length is part of the type and the end is known without
    // a count being passed. This pointer is also the search's answer when every id in the table is
    // smaller than the one asked for.
    const DefaultMessage* end = std::end(table);
    // Finds the first entry whose id is not below the one asked for, which need not be an equal
    // one. The result is only meaningful on a table in ascending order, which IsAscending asserts
    // for both tables below.
    const DefaultMessage* found = std::lower_bound(std::begin(table), end, id,
                                                   [](const DefaultMessage& message, int key) { return message.id < key; });
    // The test against the end comes first because that entry must not be read. The test for
    // equality is what turns a gap into null: asking for 4000023 lands on 4000024, the next id
    // present, and gives null, while 4000024 itself gives "Focal". An id above the last one, such
    // as 20007008 in the first table, stops at the end and gives null too.
    return found != end && found->id == id ? found->text : nullptr;
}

// Compares each entry with the one before it and is evaluated by the compiler, so it costs nothing
// at run time. FindIn relies on the answer: with one entry out of place, the binary search could
// miss ids that are in the table.
template <size_t N>
constexpr bool IsAscending(const DefaultMessage (&table)[N])
{
    // Starts at 1 because each step looks back at i - 1. Equal neighbours fail as well as falling
    // ones, so a duplicate id is refused: 100002 followed by 100002 gives false, 100002 followed
    // by 100003 goes on.
    for (size_t i = 1; i < N; ++i)
        if (table[i - 1].id >= table[i].id)
            return false;
    // Reached when no pair was out of order; a table of one entry has no pairs and passes.
    return true;
}
// A new text has to go in at its place by number, not at the end of its group of related texts, or
// the build stops here.
static_assert(IsAscending(kDefaultMessages));
// The second table is searched by the same FindIn and so needs the same order, though its ids jump
// between pages: 20000048 is followed by 20004017.
static_assert(IsAscending(kLaterMessages));

// Tells whether the two tables share no id. An id in both would have two texts, of which
// GetDefaultMessage would give only the first table's, and RegisterDefaultMessages would add both
// to the server under one number.
constexpr bool IsApart()
{
    // Compares every pair rather than walking the two sorted tables side by side. With 14 later
    // texts and 504 others that is about 7000 comparisons, all made by the compiler.
    for (const DefaultMessage& later : kLaterMessages)
        for (const DefaultMessage& message : kDefaultMessages)
            if (later.id == message.id)
                return false;
    // The ids may interleave as long as none is equal: 20000040 to 20000048 fall in the gap
    // between 20000035 and 20000500 of the first table.
    return true;
}
// When a text moves from the second table to the first, its old entry must go in the same edit, or
// this fails. The move also makes the text one that IsMessageTableComplete demands.
static_assert(IsApart());

// Counts the entries of the first table whose id, divided by a million, gives the block. The later
// texts are left out, so adding one of them changes none of the sizes asserted below.
constexpr int CountBlock(int block)
{
    // Stays 0 for a block with no entries, such as 3.
    int count = 0;
    // Integer division drops the rest of the id: 14000006 / 1000000 is 14 and 213000 / 1000000 is
    // 0. All ids below a million therefore fall together in block 0, whichever dialog they belong
    // to.
    for (const DefaultMessage& message : kDefaultMessages)
        if (message.id / 1000000 == block)
            ++count;
    // The whole table is walked for each block asked about, which is acceptable because the calls
    // are all in static assertions.
    return count;
}
// The size of each block, as a check of the transcription.
static_assert(CountBlock(0) == 169);  // the framework's commands, menus and dialogs
// The ids run from 1000000 to 1000016 without a gap, hence 17. Adding or removing a text means
// changing the number of its block here; an entry in a block that has no assertion would go
// uncounted.
static_assert(CountBlock(1) == 17);
static_assert(CountBlock(2) == 37);
// The ids end at 4000025, which would make 26, but 4000023 is not used, so the count is 25.
static_assert(CountBlock(4) == 25);
// From 5000000 to 5000088 with no gap. Some texts occur twice under different ids, such as
// "Initialized" at 5000031 and 5000034; they are separate entries and both count.
static_assert(CountBlock(5) == 89);
static_assert(CountBlock(6) == 21);
static_assert(CountBlock(9) == 33);
// This block starts at 14000006, not at 14000000, and runs to 14000015: ten texts.
static_assert(CountBlock(14) == 10);
// The second table's ids also divide to 20, but they are not part of these 103.
static_assert(CountBlock(20) == 103);

}  // namespace

// Gives the server every built-in text, the later ones included. Unlike AddMissingLaterMessages it
// does not ask what the server already holds, so it suits a start from the built-in English rather
// than the filling of gaps in a loaded file.
void RegisterDefaultMessages()
{
    // The pointer is dereferenced at once, so the server has to exist by the time this is called.
    CtvMessageServer& server = *CtvMessageServer::GetInstance();
    // Each text is wrapped in a CtvString for the call, with its placeholders and line breaks
    // still as they stand in the table.
    for (const DefaultMessage& message : kDefaultMessages)
        server.Add(message.id, CtvString(message.text));
    // The order of the two loops has no effect on the result, since IsApart guarantees that no id
    // is added by both.
    for (const DefaultMessage& message : kLaterMessages)
        server.Add(message.id, CtvString(message.text));
}

// Fills the gaps of a server that already has its texts, for instance from an older message file,
// and leaves the texts it finds alone. It has to run after those texts are in: on an empty server
// it would find all 14 later texts missing and add them in English. It does nothing about gaps in
// the first table; IsMessageTableComplete is there to tell those.
void AddMissingLaterMessages()
{
    CtvMessageServer& server = *CtvMessageServer::GetInstance();
    // Only there because Lookup wants somewhere to put the text; what it receives is never read.
    CtvString text;
    // Each id is decided by itself, so a file that holds 20000040 but not 20000041 keeps its own
    // text for the first and gets the built-in one for the second.
    for (const DefaultMessage& message : kLaterMessages)
        if (!server.Lookup(message.id, text))
            server.Add(message.id, CtvString(message.text));
}

// Tells whether the server has a text for every id of the first table. The later texts are not
// asked for, so a message file made before them still counts as complete; AddMissingLaterMessages
// can then supply them. Only presence is tested: a text that differs from the built-in one, such
// as a translation, passes.
bool IsMessageTableComplete()
{
    const CtvMessageServer& server = *CtvMessageServer::GetInstance();
    // Receives each text in turn and is not looked at; the answer rests on what Lookup returns.
    CtvString text;
    // Stops at the first id the server lacks, so the answer tells that something is missing but
    // not which text or how many.
    return std::all_of(std::begin(kDefaultMessages), std::end(kDefaultMessages),
                       [&](const DefaultMessage& message) { return server.Lookup(message.id, text); });
}

// Gives the built-in English text of an id, or null when neither table has it, so a caller must
// test the result before using it. The pointer is to a string literal: it stays valid for the
// whole run and must not be freed. Placeholders such as "%s" are still in the text.
const char* GetDefaultMessage(int id)
{
    // For a later id this search ends on a neighbour and gives null: 20004017 lands on 20005000,
    // the next id in the first table.
    const char* text = FindIn(kDefaultMessages, id);
    // The second table is searched only when the first has nothing. As no id is in both, the order
    // decides the cost and not the answer.
    return text ? text : FindIn(kLaterMessages, id);
}

// Builds the text of a message file from both tables, one line per message: the id, a space, the
// text, a line break. The message whose id equals `skip` is left out, which yields a file lacking
// exactly that one; an id that is in neither table leaves nothing out. The lines come in ascending
// order of id, with the later texts merged in among the others, because the ids are counted
// through rather than the tables copied one after the other.
std::string DefaultMessageFileText(int skip)
{
    std::string text;
    // Appends the messages with ids from `first` up to but not including `last`. It works on
    // `text` and `skip` by reference, so successive calls extend the same string, and the order of
    // the calls is the order of the lines.
    auto writeRange = [&](int first, int last) {
        // Tries every number in the range, present or not. This merges the two tables without a
        // sort, at the price of some 96000 lookups over all the ranges, each a short binary search
        // or two.
        for (int id = first; id < last; ++id) {
            // Goes through both tables, so 20000035 is followed by 20000040 from the second table
            // and later by 20000500 from the first.
            const char* message = GetDefaultMessage(id);
            // Most numbers in a range have no text and end here. The skipped id is dropped before
            // anything is written, so it leaves no empty line behind.
            if (!message || id == skip)
                continue;
            // The first space ends the id; spaces after it belong to the text. Message 100002
            // becomes the line "100002 &OK".
            text += std::to_string(id) + " ";
            // A line break inside a text is written as a backslash and an n, since a real one
            // would end the message's line early: 100010 becomes "100010 &Close\nClose the active
            // document\nClose" on a single line. Nothing else is escaped, and no text in the
            // tables holds a backslash of its own that could be mistaken for this. Copying byte by
            // byte keeps UTF-8 characters whole, because the line-break byte never occurs inside a
            // longer sequence.
            for (const char* c = message; *c; ++c)
                text += *c == '\n' ? std::string("\\n") : std::string(1, *c);
            // The one real line break of the message; the last message gets it too.
            text += "\n";
        }
    };
    // The blocks the table's ids lie in: the framework's, then each component's.
    for (const auto& [first, last] : {std::pair{100000, 101000}, std::pair{150000, 151000}, std::pair{200000, 214000}})
        writeRange(first, last);
    // The blocks above 0 that the assertions count, each given its first 10000 numbers: component
    // 14 covers 14000000 to 14009999. A text in a new block, or numbered past that span, would
    // still be found by GetDefaultMessage but would not appear in the file text until a range here
    // covers it. The list must stay ascending for the lines to do so.
    for (int component : {1, 2, 4, 5, 6, 9, 14, 20})
        writeRange(component * 1000000, component * 1000000 + 10000);
    return text;
}
