// The thumbnail and icon handlers as a file manager meets them: the server loaded by name
// through the shell host, registered, and each handler found, created and bound through the
// registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "BitmapPixels.h"
#include "ShellFixtures.h"
#include "com/CComPtr.h"
#include "shell/FileManager.h"
#include "shell/ShellExtensions.h"
#include "shell_host/ShellHost.h"
#include "testsupport/RunTool.h"
#include "testsupport/WholeFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinModule.h"
#include "win/WinRegistry.h"
#include "win/WinResource.h"
#include "win/testing/OwnSettings.h"

namespace {

using shell::HandlerService;
using shell_fixtures::Pixels;
using shell_fixtures::PixelAt;
using shell_fixtures::PixelsOf;
using shell_fixtures::Rgb;

// A BMP file image of flat colours, from ImageMagick: `layout` is the part of its command line
// that draws the picture.
std::string FlatBmp(const std::string& layout)
{
    // TrueColor keeps ImageMagick from writing a palette for so few colours, and BMP3:- sends the
    // file to standard output. The messages of the tool are dropped so that they cannot mix with
    // the picture's bytes.
    return test_support::RunTool("convert " + layout + " -type TrueColor -compress none BMP3:- 2>/dev/null");
}
const std::string& RedBlue160x100()
{
    // +append sets the two halves side by side, 80 + 80 = 160 wide: red on the left, blue on the
    // right. The corners therefore tell whether the whole width was shown. Being static, the
    // picture is made once and shared by the tests of a run.
    static const std::string bmp = FlatBmp("-size 80x100 xc:#FF0000 -size 80x100 xc:#0000FF +append");
    return bmp;
}
const std::string& Green()
{
    static const std::string bmp = FlatBmp("-size 50x40 xc:#00FF00");
    return bmp;
}
const std::string& Red()
{
    static const std::string bmp = FlatBmp("-size 30x30 xc:#FF0000");
    return bmp;
}


// The pixels of an icon's colour bitmap, empty when there is no icon. GetIconInfo makes new
// bitmaps for the caller, so both the colour and the mask have to be deleted here; the icon itself
// stays the caller's.
Pixels IconPixels(HICON icon)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return {};
    Pixels pixels = PixelsOf(info.hbmColor);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

// Gives a test its own folder of files and a server loaded through the shell host. A test stores
// its settings, calls Start, and then asks for handlers by path; Stop checks that the server could
// be unloaded and lets the host go. The helpers that return pixels release the handler, bitmap or
// icon they used before they return, so they leave nothing behind that would keep the server in
// use.
class ShellHandlers : public ::testing::Test {
protected:
    // Runs after the test's body, when its local smart pointers have already released their
    // handlers.
    ~ShellHandlers() override { Stop(); }

    // Loads and registers the server; settings stored before are what it reads.
    void Start()
    {
        m_host.emplace(m_report);
        ASSERT_TRUE(m_host->Load()) << m_report.str();
        ASSERT_EQ(m_host->Register(), S_OK);
        // This handle adds no reference to the module, so it is of use only until Stop; the next
        // Start fetches it again.
        server = GetModuleHandleA("HvShlExt.dll");
    }
    // Every object must be released by now.
    void Stop()
    {
        // Nothing to do when the test did not call Start, or has already called Stop itself, as
        // the one that loads the server twice does.
        if (!m_host)
            return;
        EXPECT_EQ(m_host->CheckUnload(), S_OK);
        m_host.reset();
    }
    static void StoreSetting(const char* name, DWORD value)
    {
        HKEY key = nullptr;
        // Opens the key when it exists and creates it otherwise, so that several settings can be
        // stored one after another.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Ternwick\\Shell Extensions", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }

    std::string File(const std::string& name, const std::string& bytes)
    {
        // Written under the POSIX name and handed back under the Windows name, which is the form
        // the handlers are bound with. Writing the same name again replaces the file, as the loop
        // over the design modes does.
        test_support::WriteWholeFile(m_files.Posix(name), bytes);
        return m_files.Windows(name);
    }
    std::string FilesFolder() const { return m_files.WindowsPath(); }
    std::string Folder(const std::string& name)
    {
        std::filesystem::create_directories(m_files.Posix(name));
        return m_files.Windows(name);
    }

    CComPtr<IExtractImage> Image(const std::string& path)
    {
        // Stays empty when the binding fails. The failure is recorded but does not end the test,
        // so a caller that goes on has to look at the pointer first.
        CComPtr<IExtractImage> image;
        EXPECT_EQ(shell::BindHandler(path, HandlerService::Thumbnail, IID_IExtractImage,
                                     reinterpret_cast<void**>(&image)),
                  S_OK)
            << path;
        return image;
    }
    CComPtr<IExtractIconA> Icon(const std::string& path)
    {
        CComPtr<IExtractIconA> icon;
        EXPECT_EQ(shell::BindHandler(path, HandlerService::Icon, IID_IExtractIconA, reinterpret_cast<void**>(&icon)),
                  S_OK)
            << path;
        return icon;
    }
    // The thumbnail the handler gives at width x height.
    Pixels Thumbnail(const std::string& path, int width, int height)
    {
        CComPtr<IExtractImage> image = Image(path);
        if (!image)
            return {};
        char16_t location[MAX_PATH];
        DWORD priority = 0, flags = 0;
        const SIZE size{width, height};
        // GetLocation has to come before Extract: it is the call that tells the handler the size,
        // and Extract takes none.
        EXPECT_EQ(image->GetLocation(location, MAX_PATH, &priority, &size, 32, &flags), S_OK) << path;
        HBITMAP bitmap = nullptr;
        EXPECT_EQ(image->Extract(&bitmap), S_OK) << path;
        Pixels pixels = PixelsOf(bitmap);
        // The bitmap belongs to the caller, and its pixels have been copied by now.
        if (bitmap)
            DeleteObject(bitmap);
        return pixels;
    }
    // The large icon (and the small one) at the sizes given.
    Pixels IconOf(const std::string& path, UINT sizes = 32 | (16 << 16), Pixels* small = nullptr)
    {
        CComPtr<IExtractIconA> icon = Icon(path);
        if (!icon)
            return {};
        HICON large = nullptr, smallIcon = nullptr;
        // The low word of `sizes` is the large icon's size and the high word the small one's: 32 |
        // (16 << 16) asks for 32 and 16. Both icons are taken even when `small` is null, and both
        // are destroyed below.
        EXPECT_EQ(icon->Extract("", 0, &large, &smallIcon, sizes), S_OK) << path;
        Pixels pixels = IconPixels(large);
        if (small)
            *small = IconPixels(smallIcon);
        DestroyIcon(large);
        DestroyIcon(smallIcon);
        return pixels;
    }
    Pixels Resource(UINT bitmapId) const
    {
        // Read from the loaded server, so a fallback is compared with the very picture the server
        // carries. Start must have run.
        HBITMAP bitmap = LoadBitmapA(server, MAKEINTRESOURCEA(bitmapId));
        Pixels pixels = PixelsOf(bitmap);
        DeleteObject(bitmap);
        return pixels;
    }
    Pixels FixedIcon(UINT iconId) const
    {
        // With zero sizes, LR_DEFAULTSIZE loads the icon at the system's icon size. The icon is
        // not loaded as a shared one, so it is destroyed after use.
        HICON icon = static_cast<HICON>(LoadImageA(server, MAKEINTRESOURCEA(iconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
        Pixels pixels = IconPixels(icon);
        DestroyIcon(icon);
        return pixels;
    }

    HMODULE server = nullptr;

private:
    // Order matters here: the host is built on m_report, so it is declared after it and destroyed
    // before it, and before the settings and the files.
    win::TemporaryFolder m_files;
    win::testing::OwnSettings m_settings;
    std::ostringstream m_report;
    std::optional<shell_host::ShellHost> m_host;
};

std::string ObjectWith(const std::string& bmp)
{
    // An empty `bmp` makes an object file without a thumbnail, which the icon test uses to reach
    // the fixed icon.
    shell_fixtures::ObjectContent object;
    object.name = "Chaise";
    object.thumbnail = bmp;
    return shell_fixtures::ObjectFile(object);
}

std::string ProjectWith(const std::string& picture1, const std::string& picture2, bool scene = false)
{
    // An empty string leaves that picture out. `scene` is set for the .wds files and left false
    // for the .hvp ones.
    shell_fixtures::ProjectContent project;
    project.scene = scene;
    project.picture1 = picture1;
    project.picture2 = picture2;
    return shell_fixtures::ProjectFile(project);
}

TEST_F(ShellHandlers, ThumbnailsAreEachFilesPictureStretchedToExactlyTheSizeAsked)
{
    Start();
    const std::string folder = Folder("Salon");
    const std::string red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255), green = Rgb(0, 255, 0);
    struct Case {
        std::string path;
        std::string topLeft, bottomRight;
    };
    // salon.dir and Salon.dir differ only in case and hold different pictures. The folder Salon
    // must show red and blue, from the file spelled like it; green would mean that the other one
    // was picked.
    const Case cases[] = {
        {File("chaise.hvo", ObjectWith(RedBlue160x100())), red, blue},
        {File("chaise.lmo", ObjectWith(RedBlue160x100())), red, blue},
        {File("salon.dir", shell_fixtures::DirFile(Green(), "Salon")), green, green},
        {File("Salon.dir", shell_fixtures::DirFile(RedBlue160x100(), "Salon")), red, blue},
        {folder, red, blue},  // the folder shows the .dir file beside it
        {File("maison.hvp", ProjectWith("", Green())), green, green},
        {File("piece.wds", ProjectWith(Red(), "", true)), red, red},
    };
    for (const Case& c : cases) {
        // The second size is far from the shape of any of the pictures, so keeping the proportions
        // would leave a border or give another size.
        for (const SIZE size : {SIZE{96, 96}, SIZE{40, 7}}) {
            const Pixels pixels = Thumbnail(c.path, size.cx, size.cy);
            ASSERT_EQ(pixels.width, size.cx) << c.path;
            ASSERT_EQ(pixels.height, size.cy) << c.path;
            // Corners hold the picture: it is stretched, not letter-boxed.
            EXPECT_EQ(PixelAt(pixels, 0, 0), c.topLeft) << c.path;
            EXPECT_EQ(PixelAt(pixels, size.cx - 1, size.cy - 1), c.bottomRight) << c.path;
        }
    }
}

TEST_F(ShellHandlers, ProjectPicturesFollowTheDesignModeAndFallBackToTheClassPicture)
{
    const std::string red = Rgb(255, 0, 0), green = Rgb(0, 255, 0);
    struct Case {
        const char* name;
        std::string picture1, picture2;
        std::string designMode1, designMode0;  // the colour shown; empty: the fallback
    };
    // With both pictures, mode 1 shows the second (green) and mode 0 the first (red). With only
    // one, that one is shown in either mode, and with none the class's own picture.
    const Case cases[] = {
        {"both.hvp", Red(), Green(), green, red},
        {"first.hvp", Red(), "", red, red},
        {"second.hvp", "", Green(), green, green},
        {"none.hvp", "", "", "", ""},
    };
    for (DWORD mode : {1u, 0u}) {
        // Has to come before Start, because the server works with the settings stored by then.
        // Loading it anew for each mode lets the second value count.
        StoreSetting("ShowDesignMode", mode);
        Start();
        const Pixels fallback = Resource(233);
        ASSERT_EQ(fallback.width, 176);
        for (const Case& c : cases) {
            const std::string path = File(c.name, ProjectWith(c.picture1, c.picture2));
            const std::string& colour = mode ? c.designMode1 : c.designMode0;
            // Asked at the fallback's own size, 176 x 176, so that stretching changes nothing and
            // the whole picture can be compared byte by byte. For a flat colour, one pixel in the
            // middle is enough.
            const Pixels pixels = Thumbnail(path, 176, 176);
            if (colour.empty())
                EXPECT_EQ(pixels.rgb, fallback.rgb) << c.name << " mode " << mode;
            else
                EXPECT_EQ(PixelAt(pixels, 88, 88), colour) << c.name << " mode " << mode;
        }
        // A scene without pictures has a fallback of its own; so do unreadable files.
        EXPECT_EQ(Thumbnail(File("none.wds", ProjectWith("", "", true)), 120, 120).rgb, Resource(240).rgb);
        EXPECT_EQ(Thumbnail(File("broken.hvo", "not an object"), 120, 120).rgb, Resource(219).rgb);
        // Ends this round's server with the unload check before the next round's Start puts a new
        // host in its place.
        Stop();
    }
}

TEST_F(ShellHandlers, GetLocationNamesTheFileAndAnswersAsynchronousRequestsWithPending)
{
    Start();
    const std::string object = File("chaise.hvo", ObjectWith(RedBlue160x100()));
    CComPtr<IExtractImage> image = Image(object);
    ASSERT_TRUE(image);
    char16_t location[MAX_PATH];
    // An arbitrary value that the handler is expected to leave alone, checked after the call.
    DWORD priority = 7;
    const SIZE size{64, 64};

    DWORD flags = IEIFLAG_ASYNC | IEIFLAG_ASPECT;
    // Pending is an answer, not a failure: the name is filled in all the same, and asking again
    // without the asynchronous bit gives S_OK.
    EXPECT_EQ(image->GetLocation(location, MAX_PATH, &priority, &size, 32, &flags), E_PENDING);
    EXPECT_EQ(flags, IEIFLAG_ASPECT) << "only the asynchronous bit is cleared";
    EXPECT_EQ(priority, 7u);
    // Widens the path byte by byte, which matches UTF-16 only while the path is plain ASCII.
    EXPECT_EQ(std::u16string(location), std::u16string(object.begin(), object.end()));
    flags = IEIFLAG_ASPECT;
    EXPECT_EQ(image->GetLocation(location, MAX_PATH, &priority, &size, 32, &flags), S_OK);
    EXPECT_EQ(flags, IEIFLAG_ASPECT);

    // One pointer is null in each call. These refusals leave the size given earlier in force, as
    // the extractions below still come out 64 wide.
    EXPECT_EQ(image->GetLocation(nullptr, MAX_PATH, &priority, &size, 32, &flags), E_INVALIDARG);
    EXPECT_EQ(image->GetLocation(location, MAX_PATH, nullptr, &size, 32, &flags), E_INVALIDARG);
    EXPECT_EQ(image->GetLocation(location, MAX_PATH, &priority, &size, 32, nullptr), E_INVALIDARG);
    EXPECT_EQ(image->GetLocation(location, MAX_PATH, &priority, nullptr, 32, &flags), E_INVALIDARG);
    EXPECT_EQ(image->Extract(nullptr), E_INVALIDARG);

    // Extracting again reads the file afresh, at the size last asked.
    for (int round = 0; round < 2; ++round) {
        HBITMAP bitmap = nullptr;
        ASSERT_EQ(image->Extract(&bitmap), S_OK);
        const Pixels pixels = PixelsOf(bitmap);
        EXPECT_EQ(pixels.width, 64);
        // The last pixel lies in the right half of the stretched picture, hence blue.
        EXPECT_EQ(PixelAt(pixels, 63, 63), Rgb(0, 0, 255));
        DeleteObject(bitmap);
    }

    // A buffer too short for the name is left as it was beyond its end, and the call fails.
    char16_t shortBuffer[8];
    std::fill(std::begin(shortBuffer), std::end(shortBuffer), u'#');
    // The handler is told of 4 characters in a buffer of 8, so the elements 4 to 7 must still hold
    // the #.
    EXPECT_EQ(image->GetLocation(shortBuffer, 4, &priority, &size, 32, &flags), E_FAIL);
    EXPECT_EQ(std::u16string(shortBuffer, 8).substr(4), u"####");
}

TEST_F(ShellHandlers, FolderThumbnailNeedsAFittingDirFileBesideTheFolder)
{
    Start();
    const std::string bare = Folder("Cuisine");
    const std::string described = Folder("Salon");
    File("Salon.dir", shell_fixtures::DirFile(Green(), "Salon"));
    // A folder whose .dir name would pass MAX_PATH, though the file is there.
    const std::string longName(255 - FilesFolder().size(), 'x');
    // The folder's path is the temporary folder, a separator and 255 less that folder's length:
    // 256 bytes in all, which fits MAX_PATH. With .dir it comes to 260, leaving no room for the
    // NUL.
    const std::string stem = Folder(longName);
    char16_t location[MAX_PATH];
    DWORD priority = 0, flags = 0;
    const SIZE size{32, 32};

    // Binding succeeds even for a folder without a .dir file; the refusal comes only when the
    // location is asked.
    EXPECT_EQ(Image(bare)->GetLocation(location, MAX_PATH, &priority, &size, 32, &flags), E_FAIL);
    CComPtr<IExtractImage> image = Image(described);
    ASSERT_EQ(image->GetLocation(location, MAX_PATH, &priority, &size, 32, &flags), S_OK);
    const std::string dir = described + ".dir";
    EXPECT_EQ(std::u16string(location), std::u16string(dir.begin(), dir.end()));
    // Asking twice must not add the extension twice: a name ending in .dir.dir would not be found.
    EXPECT_EQ(image->GetLocation(location, MAX_PATH, &priority, &size, 32, &flags), S_OK) << "asked again";

    ASSERT_GE(stem.size(), 256u);
    ASSERT_LT(stem.size(), static_cast<size_t>(MAX_PATH));
    File(longName + ".dir", shell_fixtures::DirFile(Green(), "x"));
    // The .dir file has just been written, so only the length of its name is left as the reason
    // for the refusal.
    EXPECT_EQ(Image(stem)->GetLocation(location, MAX_PATH, &priority, &size, 32, &flags), E_FAIL);
}

TEST_F(ShellHandlers, IconIsMadeAtTheLargeSizeAndHandedOutAsFreshCopiesInBothSlots)
{
    Start();
    const std::string object = File("chaise.hvo", ObjectWith(RedBlue160x100()));
    CComPtr<IExtractIconA> icon = Icon(object);
    ASSERT_TRUE(icon);
    for (int round = 0; round < 2; ++round) {
        HICON large = nullptr, small = nullptr;
        // Asks for 48 and 16, yet the checks below expect the 48-pixel picture in both slots,
        // under two different handles.
        ASSERT_EQ(icon->Extract("", 0, &large, &small, 48 | (16 << 16)), S_OK);
        ASSERT_NE(large, small) << "the shell destroys both";
        const Pixels largePixels = IconPixels(large);
        EXPECT_EQ(largePixels.width, 48);
        EXPECT_EQ(largePixels.height, 48);
        EXPECT_EQ(IconPixels(small).rgb, largePixels.rgb) << "the icon made is the small one too";
        EXPECT_EQ(PixelAt(largePixels, 0, 0), Rgb(255, 0, 0));
        EXPECT_EQ(PixelAt(largePixels, 47, 47), Rgb(0, 0, 255));
        // The handler keeps its own icons: the copies go, and the next round still works.
        EXPECT_TRUE(DestroyIcon(large));
        EXPECT_TRUE(DestroyIcon(small));
    }

    HICON small = nullptr;
    EXPECT_EQ(icon->Extract("", 0, nullptr, nullptr, 32), S_FALSE);
    // Without a large slot no new icon is made, so the 32 asked for here has no effect and the 48
    // wide one from the rounds above comes back.
    ASSERT_EQ(icon->Extract("", 0, nullptr, &small, 32), S_OK);
    EXPECT_EQ(IconPixels(small).width, 48) << "the icon made last";
    DestroyIcon(small);
}

TEST_F(ShellHandlers, IconsShowTheFixedIconWithoutAPictureOfTheFile)
{
    Start();
    const Pixels objectIcon = FixedIcon(203);
    // Makes sure that icon 203 really loads. Two icons that both failed would give empty pixels,
    // and those would compare equal below.
    ASSERT_EQ(objectIcon.width, 32);
    struct Case {
        std::string path;
        UINT fixedIcon;
    };
    const Case cases[] = {
        {File("broken.hvo", "not an object"), 203},
        {File("bare.hvo", ObjectWith("")), 203},
        {File("broken.dir", "BM"), 203},
        {File("none.hvp", ProjectWith("", "")), 232},
        {File("none.wds", ProjectWith("", "", true)), 241},
    };
    for (const Case& c : cases) {
        Pixels small;
        // Equal bytes also mean equal size: the fixed icon is handed out as it is, not stretched
        // to the 48 asked for, and the small slot gets the same one.
        EXPECT_EQ(IconOf(c.path, 48 | (16 << 16), &small).rgb, FixedIcon(c.fixedIcon).rgb) << c.path;
        EXPECT_EQ(small.rgb, FixedIcon(c.fixedIcon).rgb) << c.path;
    }
}

TEST_F(ShellHandlers, FolderDescriptionIconCarriesTheMarkAtItsLowerLeft)
{
    Start();
    const Pixels mark = Resource(220);
    ASSERT_EQ(mark.width, 11);
    const Pixels icon = IconOf(File("salon.dir", shell_fixtures::DirFile(Green(), "Salon")), 32);
    ASSERT_EQ(icon.width, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The mark is 11 pixels square and sits in the lower left corner: columns 0 to 10 and
            // rows 21 to 31, as 32 - 11 = 21. Row 21 of the icon is row 0 of the mark, and outside
            // it the picture must be untouched.
            const bool marked = x < 11 && y >= 21;
            EXPECT_EQ(PixelAt(icon, x, y), marked ? PixelAt(mark, x, y - 21) : Rgb(0, 255, 0)) << x << ", " << y;
        }
}

TEST_F(ShellHandlers, IconLocationIsAskedOnlyForTheShellAndNamesOnlyFolderDescriptions)
{
    Start();
    const std::string dir = File("Salle \u00E0 manger.dir", shell_fixtures::DirFile(Green(), "x"));
    const std::string object = File("chaise.hvo", ObjectWith(Green()));
    char file[MAX_PATH];
    // Starts at a value other than the expected 0, so that a handler that does not write the index
    // is noticed.
    int index = 5;
    UINT flags = 0;
    CComPtr<IExtractIconA> dirIcon = Icon(dir);
    ASSERT_TRUE(dirIcon);

    EXPECT_EQ(dirIcon->GetIconLocation(GIL_FORSHELL, file, MAX_PATH, &index, &flags), S_OK);
    EXPECT_EQ(std::string(file), dir);
    EXPECT_EQ(index, 0);
    // Together these tell the shell to get the icon from Extract instead of loading it from the
    // named file, to treat each file's icon as its own, and not to keep it in its cache.
    EXPECT_EQ(flags, GIL_NOTFILENAME | GIL_PERINSTANCE | GIL_DONTCACHE);
    EXPECT_EQ(dirIcon->GetIconLocation(0, file, MAX_PATH, &index, &flags), S_OK);
    // Plain requests and those for the shell are served; asking for the open form or for an
    // asynchronous answer is refused, even combined with GIL_FORSHELL.
    EXPECT_EQ(dirIcon->GetIconLocation(GIL_OPENICON, file, MAX_PATH, &index, &flags), E_FAIL);
    EXPECT_EQ(dirIcon->GetIconLocation(GIL_FORSHELL | GIL_ASYNC, file, MAX_PATH, &index, &flags), E_FAIL);
    EXPECT_EQ(dirIcon->GetIconLocation(GIL_FORSHELL, file, MAX_PATH, nullptr, &flags), E_INVALIDARG);
    EXPECT_EQ(dirIcon->GetIconLocation(GIL_FORSHELL, file, MAX_PATH, &index, nullptr), E_INVALIDARG);

    // A short buffer takes what fits before the two-byte character, terminated, and no more.
    const size_t accent = dir.find("\u00E0");
    char shortBuffer[MAX_PATH];
    std::fill(std::begin(shortBuffer), std::end(shortBuffer), '#');
    // The accented letter takes two bytes. With accent + 2 bytes there is room for the text before
    // it, its first byte and the NUL, but half a letter must not be written: the NUL goes to index
    // `accent`, and the byte at `length` stays a #.
    const UINT length = static_cast<UINT>(accent + 2);  // room for the first byte of the character
    ASSERT_EQ(dirIcon->GetIconLocation(GIL_FORSHELL, shortBuffer, length, &index, &flags), S_OK);
    EXPECT_EQ(std::string(shortBuffer), dir.substr(0, accent));
    EXPECT_EQ(shortBuffer[length], '#');

    std::fill(std::begin(file), std::end(file), '#');
    // For an object file the call succeeds but names nothing. The # written before it shows that
    // the empty string was really stored.
    EXPECT_EQ(Icon(object)->GetIconLocation(GIL_FORSHELL, file, MAX_PATH, &index, &flags), S_OK);
    EXPECT_EQ(file[0], '\0');
}

TEST_F(ShellHandlers, WithoutPreviewsIconsAreFixedWhileThumbnailsShowThePicture)
{
    // Must be stored before Start, like the design mode. It governs the icons alone: the same
    // files go on to give their pictures as thumbnails.
    StoreSetting("ShowPreviews", 0);
    Start();
    const std::string object = File("chaise.hvo", ObjectWith(RedBlue160x100()));
    const std::string project = File("maison.hvp", ProjectWith(Red(), Green()));
    const std::string scene = File("piece.wds", ProjectWith(Red(), Green(), true));
    const std::string dir = File("salon.dir", shell_fixtures::DirFile(Green(), "Salon"));
    EXPECT_EQ(IconOf(object).rgb, FixedIcon(203).rgb);
    EXPECT_EQ(IconOf(dir).rgb, FixedIcon(203).rgb);
    EXPECT_EQ(IconOf(project).rgb, FixedIcon(232).rgb);
    EXPECT_EQ(IconOf(scene).rgb, FixedIcon(241).rgb);
    EXPECT_EQ(PixelAt(Thumbnail(object, 32, 32), 0, 0), Rgb(255, 0, 0));
    // This test stores no ShowDesignMode, and the second picture, green, is shown, as with mode 1.
    EXPECT_EQ(PixelAt(Thumbnail(project, 32, 32), 0, 0), Rgb(0, 255, 0));
    EXPECT_EQ(PixelAt(Thumbnail(dir, 32, 32), 0, 0), Rgb(0, 255, 0));
}

}  // namespace
