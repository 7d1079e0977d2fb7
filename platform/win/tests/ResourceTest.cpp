/*
 * Checks how resources are found, loaded and turned into strings, menus, icons and bitmaps, and
 * how resource scripts are compiled. The loading tests mostly read the test program's own
 * resources through a null module: some walk the raw bytes with ResourceBytes, Word, Dword and
 * TemplateText, others load an object and read back its size or pixels. Image files are put
 * together byte by byte, written to a temporary folder and loaded from there. The compiler tests
 * give script text to rc::ResourceScript and look at its error message or its resources.
 * Registered resource tables are shared by the whole process, so the test that adds one must take
 * it out again.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "GdiCanvas.h"
#include "ResourceScript.h"
#include "resources/resource.h"
#include "win/AtomicFile.h"
#include "win/TemporaryFolder.h"
#include "win/WinBitmap.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinError.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinPath.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinText.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

// What the tests compare of an icon or cursor. The default values, with a width of 0, also stand
// for a handle that GetIconInfo refuses.
struct IconFacts {
    int width = 0;
    int height = 0;
    POINT hotSpot{0, 0};
    bool isIcon = false;
};

// GetIconInfo hands out new bitmaps that the caller owns, so both must be deleted here or each
// call would leak them.
IconFacts ResourceDescribe(HICON icon)
{
    IconFacts facts;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return facts;
    BITMAP b{};
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof b, &b);
    // Without a colour bitmap the mask holds two images, one above the other, so its height is
    // halved: a 32 x 64 mask describes a 32 x 32 icon.
    facts = IconFacts{b.bmWidth, info.hbmColor ? b.bmHeight : b.bmHeight / 2,
                      POINT{static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)}, info.fIcon != 0};
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return facts;
}

// What the icon shows at (x, y), drawn at its own size over white (0x00RRGGBB).
uint32_t IconPixel(HICON icon, int x, int y)
{
    gdi_test::Canvas canvas(64, 64);
    // Zero width and height without DI_DEFAULTSIZE mean the icon's own size; DrawIcon would
    // stretch it to the system size. The point asked for must lie within the 64 x 64 canvas.
    DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    return canvas.at(x, y);
}

// Little-endian fields appended to a byte string, for the image files the tests make.
void Put16(std::string& out, uint32_t v)
{
    // Only the low 16 bits are kept: 0x1234 is stored as 34 12.
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v)
{
    // The low half goes first, so 0x00020001 becomes 01 00 02 00.
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutInfoHeader(std::string& out, int width, int height, int bits, int colours)
{
    // The header's own size: the fields written here add up to 40 bytes, and readers use this
    // value to find what follows.
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    // A positive height means the rows are stored from the bottom up, which is why both image
    // makers count their rows down.
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    for (int i = 0; i < 3; ++i)
        Put32(out, 0);  // compression, image size, horizontal resolution
    Put32(out, 0);  // vertical resolution
    // The number of colour table entries that follow the header; 0 with 24-bit pixels means there
    // is no table.
    Put32(out, static_cast<uint32_t>(colours));
    Put32(out, 0);
}

// An 8 x 8 icon in the classic form: 24-bit colour rows over a 1-bit AND mask. Columns 0-3 let the
// screen show (mask 1, colour black) but for (1, 1), which inverts it (mask 1, colour white);
// columns 4-7 are opaque red.
std::string ClassicIconFile()
{
    std::string image;
    PutInfoHeader(image, 8, 16, 24, 0);  // twice the height: colour, then mask
    for (int row = 7; row >= 0; --row)  // bottom-up
        for (int x = 0; x < 8; ++x) {
            // Rows are counted from the top here, although the bottom one is written first.
            const bool inverting = row == 1 && x == 1;
            // The value is written from its high byte down, so 0x0000FF gives the bytes 00 00 FF:
            // no blue, no green, full red. A row is 8 * 3 = 24 bytes, already a multiple of four,
            // and needs no padding.
            const uint32_t bgr = x >= 4 ? 0x0000FF : inverting ? 0xFFFFFF : 0;  // blue, green, red bytes
            image += static_cast<char>(bgr >> 16);
            image += static_cast<char>((bgr >> 8) & 0xFF);
            image += static_cast<char>(bgr & 0xFF);
        }
    // The highest bit is the leftmost pixel, so 0xF0 sets the mask for columns 0 to 3. Every row
    // is alike, so the bottom-up order does not matter here.
    for (int row = 0; row < 8; ++row)
        Put32(image, 0xF0);  // one byte of mask, padded to a word
    std::string file;
    Put16(file, 0);
    Put16(file, 1);  // an icon
    Put16(file, 1);  // one image
    file += std::string{8, 8, 0, 0};
    Put16(file, 1);
    Put16(file, 24);
    // 40 bytes of header, 192 of colour and 32 of mask: 264.
    Put32(file, static_cast<uint32_t>(image.size()));
    // The image starts after the 6-byte file header and this one 16-byte directory entry.
    Put32(file, 22);
    return file + image;
}

// An 8 x 8 one-bit checkerboard BMP whose colour table is white, then black.
std::string CheckerBmpFile()
{
    std::string dib;
    PutInfoHeader(dib, 8, 8, 1, 2);
    // White comes first, the reverse of the usual black then white, so a loader that copied the
    // bits without looking at the colours would give the inverted picture.
    Put32(dib, 0xFFFFFF);
    Put32(dib, 0x000000);
    for (int row = 7; row >= 0; --row)  // bottom-up; index 1 (black) on even columns of even rows
        Put32(dib, row % 2 == 0 ? 0xAA : 0x55);
    std::string file = "BM";
    // The 14 bytes of the file header count too: 14 + 40 + 8 + 32 = 94.
    Put32(file, static_cast<uint32_t>(14 + dib.size()));
    Put32(file, 0);
    // Where the pixels start: after the file header, the info header and two colours of four
    // bytes, at 62.
    Put32(file, 14 + 40 + 8);
    return file + dib;
}

uint32_t BitmapPixel(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A COLORREF has red in its low byte (0x00BBGGRR), unlike the 0x00RRGGBB of IconPixel and the
    // canvas, so expected values here are written with RGB().
    const COLORREF c = GetPixel(dc, x, y);
    // The bitmap has to leave the context before the caller can delete it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

// The test program's own resources (tests/resources/TestResources.rc, compiled at build time).
std::vector<uint8_t> ResourceBytes(LPCSTR name, LPCSTR type, HMODULE module = nullptr)
{
    HRSRC found = FindResourceA(module, name, type);
    if (!found)
        return {};
    // The locked pointer leads into the module's own data and is not freed; the bytes are copied
    // so that tests can compare and index them. A resource that is not found gives an empty vector
    // instead.
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    return std::vector<uint8_t>(data, data + SizeofResource(module, found));
}

// Little-endian read at any byte offset, aligned or not. Nothing checks the range, so callers must
// know that `at` and `at + 1` lie inside the data.
uint16_t Word(const std::vector<uint8_t>& d, size_t at) { return static_cast<uint16_t>(d[at] | (d[at + 1] << 8)); }
// The high word is widened to unsigned before the shift, so a set top bit, as in WS_POPUP, does
// not run into the sign of an int.
uint32_t Dword(const std::vector<uint8_t>& d, size_t at) { return Word(d, at) | (static_cast<uint32_t>(Word(d, at + 2)) << 16); }

// Reads a zero-terminated UTF-16 text or an ordinal of a template; moves `at` past it.
std::string TemplateText(const std::vector<uint8_t>& d, size_t& at)
{
    // The word 0xFFFF announces an ordinal in the next word: FF FF 80 00 gives "#128" and moves
    // `at` by four bytes.
    if (Word(d, at) == 0xFFFF) {
        const uint16_t ordinal = Word(d, at + 2);
        at += 4;
        return "#" + std::to_string(ordinal);
    }
    std::u16string text;
    for (; Word(d, at); at += 2)
        text.push_back(static_cast<char16_t>(Word(d, at)));
    // Steps over the terminator. An empty text is that one zero word, so `at` still moves by two.
    at += 2;
    return win::Utf16ToUtf8(text);
}

TEST(Resources, StringsLoadAsUtf8FromTheirBlocks)
{
    char buffer[64];
    struct Case {
        UINT id;
        const char* text;
    };
    const Case cases[] = {{IDS_HELLO, "Hello"},
                          {IDS_ACCENTED, "Aperçu\tde l'élément"},
                          {IDS_LAST_IN_BLOCK, "last \"quoted\" text"},
                          {IDS_OTHER_BLOCK, "elsewhere"}};
    for (const Case& c : cases) {
        // The result counts bytes without the terminator, so an accented letter counts as two,
        // just as strlen counts it.
        EXPECT_EQ(LoadStringA(nullptr, c.id, buffer, sizeof buffer), static_cast<int>(std::strlen(c.text))) << c.id;
        EXPECT_STREQ(buffer, c.text);
    }
    EXPECT_EQ(LoadStringA(nullptr, 102, buffer, sizeof buffer), 0);  // a gap in a block
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadStringA(nullptr, 9999, buffer, sizeof buffer), 0);
    char small[6];
    // Six bytes leave five for text. "Aper" takes four and "ç" needs two more, so the cut falls
    // before it.
    EXPECT_EQ(LoadStringA(nullptr, IDS_ACCENTED, small, sizeof small), 4);  // not half a "ç"
    EXPECT_STREQ(small, "Aper");
}

TEST(Resources, EachModuleFindsItsOwnTableByNameTypeAndNumber)
{
    // The program's module as the platform names it is the same table as "no module".
    HMODULE program = static_cast<HMODULE>(dlopen(nullptr, RTLD_LAZY));
    EXPECT_EQ(ResourceBytes(MAKEINTRESOURCEA(IDB_PATTERN), RT_BITMAP, program),
              ResourceBytes(MAKEINTRESOURCEA(IDB_PATTERN), RT_BITMAP));
    const std::vector<uint8_t> bitmap = ResourceBytes(MAKEINTRESOURCEA(IDB_PATTERN), RT_BITMAP);
    // 64 bytes are left: the 40-byte info header and two rows of four 24-bit pixels, 12 bytes
    // each.
    ASSERT_EQ(bitmap.size(), 78u - 14u);  // the file without its header
    EXPECT_EQ(Dword(bitmap, 0), 40u);
    EXPECT_EQ(Dword(bitmap, 4), 4u);
    // A name of the form "#400" means the number 400, the same as MAKEINTRESOURCEA(400).
    EXPECT_EQ(ResourceBytes("#400", RT_RCDATA).size(), 78u);  // the whole file
    EXPECT_EQ(ResourceBytes("named", RT_RCDATA), (std::vector<uint8_t>{1, 0, 2, 0, 0, 0, 'a', 'b'}));
    EXPECT_EQ(ResourceBytes("Skin", "texture").size(), 64u + 14u);

    EXPECT_EQ(FindResourceA(nullptr, "nothing", RT_RCDATA), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // The name exists, but no resource has this type, which is reported with its own error code;
    // above, the type was there and the name was not.
    EXPECT_EQ(FindResourceA(nullptr, "named", RT_HTML), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    // Made-up handles have to be recognised as unknown; using one as a pointer would read an
    // address that belongs to nothing.
    const HMODULE forged = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(FindResourceA(forged, "named", RT_RCDATA), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(static_cast<uintptr_t>(0x5678))), 0u);
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
}

TEST(Resources, AModuleWithTwoScriptsFindsTheResourcesOfBoth)
{
    // Static, because the table stays registered, and is searched, after the call that registers
    // it.
    static const unsigned char kData[] = {'h', 'i'};
    // Type 10 is RT_RCDATA and the two null pointers stand for names: this entry is known by its
    // numbers alone, type 10 and id 4321, with two bytes of data.
    static const win::ResourceEntry kEntries[] = {{nullptr, 10, nullptr, 4321, 0, kData, 2}};
    static const win::ResourceTable kTable{kEntries, 1};
    ASSERT_TRUE(win::RegisterModuleResources(&kTable, &kTable));
    ASSERT_TRUE(win::RegisterModuleResources(&kTable, &kTable)) << "registering again changes nothing";
    HRSRC added = FindResourceA(nullptr, MAKEINTRESOURCEA(4321), RT_RCDATA);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, added), 2u);
    char text[16] = {};
    EXPECT_EQ(LoadStringA(nullptr, IDS_HELLO, text, sizeof text), 5) << "the script's own table is still searched";
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(4322), RT_RCDATA), nullptr);

    // An unloading module takes its table out of the search; the module's other script stays.
    win::UnregisterModuleResources(&kTable);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(4321), RT_RCDATA), nullptr);
    // `added` was found before the table went, so this asks about a handle that has become stale.
    EXPECT_EQ(SizeofResource(nullptr, added), 0u) << "its entries are no resources any more";
    EXPECT_EQ(LoadStringA(nullptr, IDS_HELLO, text, sizeof text), 5);
}

TEST(Resources, DialogTemplatesHoldTheScriptsControls)
{
    const std::vector<uint8_t> d = ResourceBytes(MAKEINTRESOURCEA(IDD_SAMPLE), RT_DIALOG);
    // The fixed part of an extended template is 26 bytes long; the menu, class and title texts
    // follow it directly.
    ASSERT_GT(d.size(), 26u);
    EXPECT_EQ(Word(d, 0), 1);  // an extended template
    EXPECT_EQ(Word(d, 2), 0xFFFF);
    const uint32_t style = Dword(d, 12);
    EXPECT_EQ(style, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(Word(d, 16), 5);  // controls
    // Width and height in dialog units, not pixels.
    EXPECT_EQ(Word(d, 22), 228);
    EXPECT_EQ(Word(d, 24), 146);
    size_t at = 26;
    EXPECT_EQ(TemplateText(d, at), "");  // no menu
    EXPECT_EQ(TemplateText(d, at), "");  // the dialog class
    EXPECT_EQ(TemplateText(d, at), "Paramètres de porte");
    EXPECT_EQ(Word(d, at), 8);  // point size, weight, italic, charset, face
    at += 6;
    EXPECT_EQ(TemplateText(d, at), "MS Sans Serif");

    // One control as the template should hold it. The id is signed because a static text without
    // an id of its own has -1.
    struct Expected {
        uint32_t style, exStyle;
        int x, cx;
        int32_t id;
        const char* className;
        const char* text;
    };
    // The order is that of the script. The predefined classes are stored as ordinals: 128 a
    // button, 129 an edit field, 130 a static text.
    const Expected controls[] = {
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 171, 50, IDOK, "#128", "OK"},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 171, 50, IDCANCEL, "#128", "Annuler"},
        {WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 7, 30, -1, "#130", "Nom :"},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x80 /* ES_AUTOHSCROLL */, 0, 40, 120, IDC_NAME, "#129", ""},
        {WS_CHILD | WS_VISIBLE | 0x7 /* SS_BLACKFRAME */, WS_EX_CLIENTEDGE, 7, 150, IDC_PREVIEW, "#130", ""},
    };
    for (const Expected& c : controls) {
        // Each control starts on a multiple of four bytes from the start of the template: 45 moves
        // up to 48, and 48 stays. Without this step the texts, whose lengths vary, would put the
        // later fields out of place.
        at = (at + 3) & ~size_t{3};
        EXPECT_EQ(Dword(d, at + 4), c.exStyle) << c.text;
        EXPECT_EQ(Dword(d, at + 8), c.style) << c.text;
        EXPECT_EQ(Word(d, at + 12), c.x) << c.text;
        EXPECT_EQ(Word(d, at + 16), c.cx) << c.text;
        EXPECT_EQ(static_cast<int32_t>(Dword(d, at + 20)), c.id) << c.text;
        // The fixed part of a control is 24 bytes; its class, its text and the size of its
        // creation data come next.
        at += 24;
        EXPECT_EQ(TemplateText(d, at), c.className);
        EXPECT_EQ(TemplateText(d, at), c.text);
        EXPECT_EQ(Word(d, at), 0);  // no creation data
        at += 2;
    }
    // Nothing may be left over: a control too many, or padding after the last one, would show
    // here.
    EXPECT_EQ(at, d.size());
}

TEST(Resources, MenusLoadWithTheirStates)
{
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDM_CONTEXT));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(popup), 3);
    char text[32];
    GetMenuStringA(popup, ID_FULL_SCREEN, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Full Screen");
    EXPECT_TRUE(GetMenuState(popup, ID_FULL_SCREEN, MF_BYCOMMAND) & MF_CHECKED);
    // A separator is asked for by position, since it has no command that would tell it apart.
    EXPECT_TRUE(GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(GetMenuState(popup, ID_TOOLBAR, MF_BYCOMMAND) & MF_GRAYED);
    // Destroys the popup along with the menu that holds it, so `popup` must not be used or
    // destroyed after this.
    DestroyMenu(menu);
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(999)), nullptr);

    const std::vector<uint8_t> keys = ResourceBytes(MAKEINTRESOURCEA(IDA_MAIN), RT_ACCELERATOR);
    // Two entries of eight bytes: flags, key, command and two bytes of padding. The second one
    // therefore starts at 8.
    ASSERT_EQ(keys.size(), 16u);
    EXPECT_EQ(Word(keys, 0), 0x09);  // VIRTKEY | CONTROL
    EXPECT_EQ(Word(keys, 2), 'O');
    EXPECT_EQ(Word(keys, 4), 57601);
    EXPECT_EQ(Word(keys, 8), 0x81);  // VIRTKEY, and the last entry
    EXPECT_EQ(Word(keys, 10), 0x72);
}

TEST(Resources, VersionInformationHasItsFixedPartAndTexts)
{
    const std::vector<uint8_t> v = ResourceBytes(MAKEINTRESOURCEA(IDV_VERSION), RT_VERSION);
    ASSERT_GT(v.size(), 92u);
    // The first word is the length of the whole block, nested parts included.
    EXPECT_EQ(Word(v, 0), v.size());
    EXPECT_EQ(Word(v, 2), 52);  // the fixed file information
    // Three words come before the key: the length, the value length and the type.
    size_t at = 6;
    EXPECT_EQ(TemplateText(v, at), "VS_VERSION_INFO");
    // The key takes 15 characters and a terminator, 32 bytes, so `at` is 38 here and moves up to
    // 40, where the fixed part starts. Its 52 bytes end at 92, the size checked at the top.
    at = (at + 3) & ~size_t{3};
    EXPECT_EQ(Dword(v, at), 0xFEEF04BDu);
    // The file version is two numbers with two parts each, the major part in the high word:
    // 0x00020001 is 2.1, and the next one is 0.7.
    EXPECT_EQ(Dword(v, at + 8), 0x00020001u);
    EXPECT_EQ(Dword(v, at + 12), 0x00000007u);
    const std::u16string product = u"Orbisnap";
    // The texts are stored as UTF-16, so the search is for the raw bytes of the name, two for each
    // character.
    const std::string bytes(v.begin(), v.end());
    EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(product.data()), product.size() * 2)),
              std::string::npos);
}

TEST(Resources, IconsAndCursorsComeFromResourcesFilesAndTheSystem)
{
    win::testing::Driver driver;
    HICON big = LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_MAIN));
    EXPECT_EQ(ResourceDescribe(big).width, 32);
    EXPECT_EQ(IconPixel(big, 0, 0), 0x0000FFu);  // the blue 32 x 32 entry
    // Without LR_SHARED the caller owns the icon. The first DestroyIcon below therefore frees it,
    // and the second finds a handle that is no longer valid.
    HANDLE small = LoadImageA(nullptr, MAKEINTRESOURCEA(IDI_MAIN), IMAGE_ICON, 16, 16, 0);
    EXPECT_EQ(ResourceDescribe(static_cast<HICON>(small)).width, 16);
    EXPECT_EQ(IconPixel(static_cast<HICON>(small), 5, 5), 0xFF0000u);
    EXPECT_TRUE(DestroyIcon(static_cast<HICON>(small)));
    EXPECT_FALSE(DestroyIcon(static_cast<HICON>(small)));
    EXPECT_TRUE(DestroyIcon(big));  // shared: it stays
    EXPECT_EQ(ResourceDescribe(big).width, 32);

    HCURSOR pan = LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_PAN));
    const IconFacts cursor = ResourceDescribe(pan);
    EXPECT_FALSE(cursor.isIcon);
    EXPECT_EQ(cursor.hotSpot.x, 5);
    EXPECT_EQ(cursor.hotSpot.y, 7);

    const char* sourceDir = std::getenv("SUITE_TEST_SOURCE_DIR");
    // Must hold before the path is built, because a std::string cannot be made from a null
    // pointer.
    ASSERT_NE(sourceDir, nullptr);
    const std::string file = win::ToWindowsPath(std::string(sourceDir) + "/platform/win/tests/resources/icon.ico");
    HANDLE fromFile = LoadImageA(nullptr, file.c_str(), IMAGE_ICON, 24, 24, LR_LOADFROMFILE);
    EXPECT_EQ(ResourceDescribe(static_cast<HICON>(fromFile)).width, 24);  // scaled from the nearest entry
    EXPECT_EQ(IconPixel(static_cast<HICON>(fromFile), 0, 0), 0xFF0000u);
    EXPECT_EQ(LoadImageA(nullptr, "Z:\\no\\such.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
    // The same file is there and readable, but an icon file is not a bitmap.
    EXPECT_EQ(LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);

    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_EQ(arrow, LoadCursorA(nullptr, IDC_ARROW));  // the system's cursors are shared
    EXPECT_FALSE(ResourceDescribe(arrow).isIcon);
    EXPECT_NE(LoadIconA(nullptr, IDI_QUESTION), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(4242)), nullptr);
}

TEST(Resources, ALoadedIconDrawsThroughItsMask)
{
    win::TemporaryFolder folder;
    // The file is written by its Posix path and loaded by its Windows path; both name the same
    // file in the folder.
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("classic.ico"), ClassicIconFile()));
    HICON icon = static_cast<HICON>(LoadImageA(nullptr, folder.Windows("classic.ico").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr);
    gdi_test::Canvas canvas(32, 32, 0x00FF00);
    ASSERT_TRUE(DrawIcon(canvas.dc(), 0, 0, icon));  // at the system size: every pixel four times
    // 8 pixels fill 32, so (2, 2) shows icon pixel (0, 0), (20, 2) shows (5, 0) and (5, 5) shows
    // (1, 1). There white inverts the green background: 0x00FF00 becomes 0xFF00FF.
    EXPECT_EQ(canvas.at(2, 2), 0x00FF00u) << "the mask keeps the background";
    EXPECT_EQ(canvas.at(20, 2), 0xFF0000u) << "opaque red";
    EXPECT_EQ(canvas.at(5, 5), 0xFF00FFu) << "a white pixel over the mask inverts";
    EXPECT_TRUE(DestroyIcon(icon));

    // Files that end early or say they are something else give nothing.
    const std::string whole = ClassicIconFile();
    // 5 bytes end within the file header. 30 and 60 end within the image's info header, which runs
    // from 22 to 62.
    for (size_t length : {size_t{5}, size_t{30}, size_t{60}}) {
        ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("cut.ico"), whole.substr(0, length)));
        EXPECT_EQ(LoadImageA(nullptr, folder.Windows("cut.ico").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr)
            << length << " bytes";
    }
}

TEST(Resources, BitmapsLoadFromResourcesAndFiles)
{
    HBITMAP pattern = LoadBitmapA(nullptr, MAKEINTRESOURCEA(IDB_PATTERN));
    ASSERT_NE(pattern, nullptr);
    BITMAP b{};
    ASSERT_EQ(GetObjectA(pattern, sizeof b, &b), static_cast<int>(sizeof b));
    EXPECT_EQ(b.bmWidth, 4);
    EXPECT_EQ(b.bmHeight, 2);
    EXPECT_EQ(b.bmBitsPixel, 32) << "made for the screen";
    EXPECT_EQ(BitmapPixel(pattern, 3, 1), RGB(0, 255, 0));
    DeleteObject(pattern);

    HANDLE section = LoadImageA(nullptr, MAKEINTRESOURCEA(IDB_PATTERN), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    DIBSECTION dib{};
    // The full size comes back only for a DIB section; an ordinary bitmap fills no more than a
    // BITMAP.
    ASSERT_EQ(GetObjectA(section, sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBmih.biBitCount, 24) << "the picture's own depth";
    EXPECT_EQ(BitmapPixel(static_cast<HBITMAP>(section), 0, 0), RGB(0, 255, 0));
    DeleteObject(section);
    HANDLE stretched = LoadImageA(nullptr, MAKEINTRESOURCEA(IDB_PATTERN), IMAGE_BITMAP, 8, 6, 0);
    ASSERT_EQ(GetObjectA(stretched, sizeof b, &b), static_cast<int>(sizeof b));
    EXPECT_EQ(b.bmWidth, 8);
    EXPECT_EQ(b.bmHeight, 6);
    // The far corner of the 8 x 6 picture comes from source pixel (3, 1), found green above: 7 * 4
    // / 8 = 3 and 5 * 2 / 6 = 1.
    EXPECT_EQ(BitmapPixel(static_cast<HBITMAP>(stretched), 7, 5), RGB(0, 255, 0));
    DeleteObject(stretched);
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(4242)), nullptr);
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(IDI_MAIN)), nullptr) << "an icon, not a bitmap";

    // A one-bit file becomes a monochrome bitmap by its colours, fit for a pattern brush.
    win::TemporaryFolder folder;
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("checker.bmp"), CheckerBmpFile()));
    HBITMAP checker = static_cast<HBITMAP>(
        LoadImageA(nullptr, folder.Windows("checker.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(checker, nullptr);
    ASSERT_EQ(GetObjectA(checker, sizeof b, &b), static_cast<int>(sizeof b));
    EXPECT_EQ(b.bmBitsPixel, 1);
    // A monochrome brush paints its 0 bits in the text colour and its 1 bits in the background
    // colour, black and white by default. The file's black, index 1, must therefore have been
    // turned into 0 bits for this picture to come out.
    HBRUSH brush = CreatePatternBrush(checker);
    gdi_test::Canvas canvas(8, 2);
    const RECT all{0, 0, 8, 2};
    FillRect(canvas.dc(), &all, brush);
    EXPECT_EQ(canvas.Picture(0x000000), "#.#.#.#.\n.#.#.#.#\n");
    DeleteObject(brush);
    DeleteObject(checker);

    const std::string whole = CheckerBmpFile();
    // One byte less, 93 of 94. It is only padding of the last stored row, but the data is
    // incomplete all the same.
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("cut.bmp"), whole.substr(0, whole.size() - 1)));
    EXPECT_EQ(LoadImageA(nullptr, folder.Windows("cut.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

TEST(Resources, MappedBitmapsTakeTheButtonColoursOrTheGivenOnes)
{
    // With no map given, the standard replacements apply; `standard` lists them in the order of
    // the picture's four pixels.
    HBITMAP mapped = CreateMappedBitmap(nullptr, IDB_BUTTONS, 0, nullptr, 0);
    ASSERT_NE(mapped, nullptr);
    const int standard[] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(BitmapPixel(mapped, x, 0), GetSysColor(standard[x])) << "pixel " << x;
    DeleteObject(mapped);

    // From white to red. The pixel at x = 3 is the white one, and the grey at x = 1 matches no
    // entry.
    COLORMAP map{RGB(255, 255, 255), RGB(255, 0, 0)};
    mapped = CreateMappedBitmap(nullptr, IDB_BUTTONS, 0, &map, 1);
    EXPECT_EQ(BitmapPixel(mapped, 3, 0), RGB(255, 0, 0));
    EXPECT_EQ(BitmapPixel(mapped, 1, 0), RGB(128, 128, 128)) << "colours the map does not name stay";
    DeleteObject(mapped);
    EXPECT_EQ(CreateMappedBitmap(nullptr, 4242, 0, nullptr, 0), nullptr);
}

TEST(ResourceCompiler, ScriptsWithFaultsAreRefusedWithTheirLine)
{
    struct Case {
        const char* script;
        // Looked for anywhere in the error text, so a case checks the line number only where its
        // message starts with ":3:" or the like.
        const char* message;
    };
    const Case cases[] = {
        {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", IDC_NOWHERE, 0, 0, 5, 5\nEND\n", ":3: unknown symbol IDC_NOWHERE"},
        {"STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", ":4: string 1 is defined twice"},
        {"1 MENU\nBEGIN\n POPUP \"x\"\n BEGIN\n END\nEND\n", "a menu level is empty"},
        {"1 BITMAP \"missing.bmp\"\n", "cannot read the file \"missing.bmp\""},
        {"1 MENUEX\nBEGIN\nEND\n", ":1: the resource type MENUEX is not supported"},
        {"1 TOOLBAR 16, 15\nBEGIN\n BUTTON 0\nEND\n", ":3: a tool bar button needs a command"},
        {"1 TOOLBAR 16, 15\nBEGIN\n MENUITEM 5\nEND\n", "a tool bar holds BUTTON and SEPARATOR items"},
        {"1 TOOLBAR 0, 15\nBEGIN\nEND\n", "button size must be positive"},
        {"#include \"absent.h\"\n", ":1: cannot find the included file \"absent.h\""},
        {"#ifdef X\n", "#if without #endif"},
        {"STRINGTABLE\nBEGIN\n 1 \"open\n", "has no closing quote"},
    };
    for (const Case& c : cases) {
        // A new script for each case, so that no error or definition carries over from the one
        // before.
        rc::ResourceScript script;
        EXPECT_FALSE(script.CompileText(c.script, ".", {})) << c.script;
        EXPECT_NE(script.Error().find(c.message), std::string::npos) << script.Error();
    }
}

TEST(ResourceCompiler, DefinitionsConditionsAndStyleArithmetic)
{
    rc::ResourceScript script;
    // NEXT becomes 100 + 2 = 102. BASE is defined, so the branch with #error must be skipped
    // without being acted on, and NOT takes WS_VISIBLE out of the style again.
    ASSERT_TRUE(script.CompileText("#define BASE 100\n"
                                   "#define NEXT (BASE + 2)\n"
                                   "#ifndef BASE\n#error not taken\n#else\n"
                                   "STRINGTABLE BEGIN NEXT \"two\" END\n"
                                   "#endif\n"
                                   "7 DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP | WS_VISIBLE | NOT WS_VISIBLE\nBEGIN\nEND\n",
                                   ".", {}))
        << script.Error();
    ASSERT_EQ(script.Resources().size(), 2u);
    // The dialog comes first although the script starts with the strings, so the position in
    // Resources() does not follow the script's order.
    const rc::Resource& dialog = script.Resources()[0];
    EXPECT_EQ(dialog.typeId, 5);
    EXPECT_EQ(dialog.id, 7);
    EXPECT_EQ(Dword(dialog.data, 0), WS_POPUP);  // a classic template starts with its style
    const rc::Resource& strings = script.Resources()[1];
    // Strings are kept in blocks of 16 numbered from 1, so 102 falls into block 7, at place 6.
    // Each empty string before it is one zero word, which puts the length of "two" at byte 12.
    EXPECT_EQ(strings.id, 102 / 16 + 1);
    EXPECT_EQ(Word(strings.data, 2 * (102 % 16)), 3);  // "two", after six empty strings
    EXPECT_NE(script.GenerateSource().find("win::RegisterModuleResources"), std::string::npos);
}

TEST(ResourceCompiler, IncludedScriptsBringTheirStatementsAndFindTheirFiles)
{
    // A module's script gathers one script per folder; each names its files beside itself, and a
    // file made by the build is found in a search folder.
    win::TemporaryFolder folder;
    std::filesystem::create_directories(folder.Posix("part"));
    std::filesystem::create_directories(folder.Posix("built"));
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("part/part.rc"), "#define ONLY_A_NAME 9\n"
                                                                       "3 RCDATA \"beside.bin\"\n"
                                                                       "4 RCDATA \"made.bin\"\n"));
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("part/beside.bin"), "ab"));
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("built/made.bin"), "xyz"));
    // A resource statement in a header, which must not be compiled: if it were, there would be a
    // fourth resource.
    ASSERT_TRUE(win::WriteFileAtomically(folder.Posix("part/names.h"), "5 RCDATA \"beside.bin\"\n"));
    rc::ResourceScript script;
    // ONLY_A_NAME is defined inside the included script and used out here, so its definitions have
    // to outlast the include.
    ASSERT_TRUE(script.CompileText("#include \"part/part.rc\"\n#include \"part/names.h\"\n"
                                   "STRINGTABLE BEGIN ONLY_A_NAME \"n\" END\n",
                                   folder.PosixPath(), {folder.Posix("built")}))
        << script.Error();
    ASSERT_EQ(script.Resources().size(), 3u) << "a header brings only its definitions";
    // beside.bin exists only in part/, so this is found beside the script that names it, not
    // beside the outer text; made.bin exists only in the search folder.
    EXPECT_EQ(script.Resources()[0].data, (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_EQ(script.Resources()[1].data, (std::vector<uint8_t>{'x', 'y', 'z'}));
    // Type 6 is a string table, here the one from the outer text.
    EXPECT_EQ(script.Resources()[2].typeId, 6);
}

}  // namespace
