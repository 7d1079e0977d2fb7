#include "FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unordered_map>

#include "DrawingObjects.h"
#include "win/WinSystem.h"

namespace win::gdi {

namespace {

// lfHeight 0 asks for the device's default size.
constexpr int kDefaultCharacterHeight = 12;

// Where Debian's fonts-wine puts the faces drawn to the classic faces' widths.
constexpr const char* kDefaultClassicFontFolder = "/usr/share/wine/fonts/";

std::mutex& FaceMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Guarded by FaceMutex.
std::string& ClassicFontFolder()
{
    static std::string folder = kDefaultClassicFontFolder;
    return folder;
}

std::map<std::string, std::weak_ptr<FontFace>>& RealizedFaces()
{
    static std::map<std::string, std::weak_ptr<FontFace>> faces;
    return faces;
}

std::set<std::string>& ReportedFaces()
{
    static std::set<std::string> reported;
    return reported;
}

struct Substitute {
    const char* face;
    // Files of kClassicFontFolder with the face's own advance widths (regular, bold), else null.
    const char* regularFile;
    const char* boldFile;
    // The installed families tried, best match first, when those files are not there (or, for a
    // bitmap face, not at the size asked for).
    const char* families[4];
};

// The classic faces the system's code names (and those of the stock fonts), and what stands in
// for them: files with the same widths where the machine has them, metric-compatible families
// next (Liberation for the Monotype faces), then what any machine has.
const Substitute kSubstitutes[] = {
    {"MS Sans Serif", "ms_sans_serif.ttf", nullptr, {"Liberation Sans", "Arimo", "DejaVu Sans", "sans-serif"}},
    {"Tahoma", "tahoma.ttf", "tahomabd.ttf", {"DejaVu Sans", "Liberation Sans", "Arimo", "sans-serif"}},
    {"Arial", nullptr, nullptr, {"Liberation Sans", "Arimo", "DejaVu Sans", "sans-serif"}},
    {"Small Fonts", nullptr, nullptr, {"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans", "sans-serif"}},
    {"System", nullptr, nullptr, {"DejaVu Sans", "Liberation Sans", "Arimo", "sans-serif"}},
    {"Courier New", nullptr, nullptr, {"Liberation Mono", "Cousine", "DejaVu Sans Mono", "monospace"}},
    {"Courier", nullptr, nullptr, {"Liberation Mono", "Cousine", "DejaVu Sans Mono", "monospace"}},
    {"Fixedsys", nullptr, nullptr, {"DejaVu Sans Mono", "Liberation Mono", "Cousine", "monospace"}},
    {"Terminal", nullptr, nullptr, {"DejaVu Sans Mono", "Liberation Mono", "Cousine", "monospace"}},
    {"Times New Roman", nullptr, nullptr, {"Liberation Serif", "Tinos", "DejaVu Serif", "serif"}},
};

// Letters a classic face file may draw with a copy of another glyph: the converted bitmap face
// lacked them and filled their places from look-alikes (Œ from Æ, Ÿ from Y at 8 points), or with
// one filler bar shared by ƒ, ˆ and ˜. A letter whose image is its model's is drawn from the
// face's fallback family; where the file draws it well (another size) its own glyph stays.
struct CopiedGlyph {
    char32_t letter;
    char32_t model;
};
constexpr CopiedGlyph kCopiedGlyphs[] = {
    {U'\u0152', U'\u00C6'},  // Œ, Æ
    {U'\u0153', U'\u00E6'},  // œ, æ
    {U'\u0178', U'Y'},        // Ÿ
    {U'\u0192', U'\u02C6'},  // ƒ, ˆ
    {U'\u02C6', U'\u02DC'},  // ˆ, ˜
    {U'\u02DC', U'\u0192'},  // ˜, ƒ
};

// A bitmap face's sizes: the character height a font asks for (-lfHeight) and the cell height
// (lfHeight > 0) of each strike, as the classic bitmap faces have them at 96 dpi.
struct BitmapSize {
    int characterHeight;
    int cellHeight;
};
constexpr BitmapSize kBitmapSizes[] = {{11, 13}, {13, 16}, {16, 20}};

const Substitute* SubstituteOf(const std::string& faceName);

// Says once per face, in the program's debug output, that its own file is missing.
// Called with FaceMutex held.
void ReportMissingFace(const Substitute& substitute, const std::string& family)
{
    if (!ReportedFaces().insert(substitute.face).second)
        return;
    const std::string line = std::string("fonts: \"") + substitute.face + "\" is not installed (" + ClassicFontFolder() +
                             substitute.regularFile + ", Debian package fonts-wine); text in it is drawn with " +
                             (family.empty() ? "the built-in face" : family) + " and is wider\n";
    OutputDebugStringA(line.c_str());
}

bool SameName(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) &&
           std::equal(a.begin(), a.end(), b, [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

const Substitute* SubstituteOf(const std::string& faceName)
{
    for (const Substitute& s : kSubstitutes)
        if (SameName(faceName, s.face))
            return &s;
    return nullptr;
}

int CharacterHeight(const LOGFONTA& font)
{
    if (font.lfHeight < 0)
        return font.lfHeight == INT32_MIN ? INT32_MAX : -font.lfHeight;
    return font.lfHeight == 0 ? kDefaultCharacterHeight : font.lfHeight;
}

// Every character a box half as wide as the character height: exact extents on any machine.
class FixedMetricFace : public FontFace {
public:
    explicit FixedMetricFace(const LOGFONTA& font)
    {
        const int height = std::clamp(CharacterHeight(font), 1, 4096);
        m_advance = std::max(1, height / 2);
        m_metrics.ascent = height * 3 / 4;
        m_metrics.descent = height - m_metrics.ascent;
        m_metrics.averageWidth = m_advance;
        m_metrics.maxWidth = m_advance;
        m_metrics.weight = font.lfWeight == 0 ? FW_NORMAL : font.lfWeight;
        m_metrics.italic = font.lfItalic != 0;
        m_metrics.underline = font.lfUnderline != 0;
        m_metrics.strikeOut = font.lfStrikeOut != 0;
        m_metrics.fixedPitch = true;
        m_metrics.strikeOutPosition = std::max(1, m_metrics.ascent / 2);
        m_metrics.family = kFixedMetricTestFace;
        // The box leaves a one-pixel gap to the next character and starts one row below the ascent.
        m_box.width = std::max(1, m_advance - 1);
        m_box.height = std::max(1, m_metrics.ascent - 1);
        m_box.top = m_box.height;
        m_box.pixels.assign(static_cast<size_t>(m_box.width) * m_box.height, 1);
        // Punctuation is only the box's bottom row, so that tests can tell "..." from letters.
        m_mark = m_box;
        m_mark.height = 1;
        m_mark.top = 1;
        m_mark.pixels.assign(static_cast<size_t>(m_mark.width), 1);
    }
    int Advance(char32_t) override { return m_advance; }
    const GlyphImage& Glyph(char32_t character) override
    {
        if (character <= 0x20)
            return m_empty;
        return character == '.' || character == ',' ? m_mark : m_box;
    }

private:
    int m_advance = 1;
    GlyphImage m_box;
    GlyphImage m_mark;
    GlyphImage m_empty;
};

FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

struct FoundFont {
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    std::string family;
};

bool FindFont(const std::vector<std::string>& families, bool bold, bool italic, FoundFont& found)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // The library's caches go at exit, so that leak checkers see only what is really lost.
    static const bool ready = FcInit() == FcTrue && std::atexit([] { FcFini(); }) == 0;
    if (!ready)
        return false;
    FcConfig* config = nullptr;  // the library's current configuration
    FcPattern* pattern = FcPatternCreate();
    for (const std::string& family : families)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        found.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &found.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &found.weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &found.slant);
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
            found.family = reinterpret_cast<const char*>(family);
    }
    FcPatternDestroy(match);
    return ok;
}

int Scale(long units, int characterHeight, int unitsPerEm)
{
    return static_cast<int>(std::lround(static_cast<double>(units) * characterHeight / unitsPerEm));
}

class FreeTypeFace : public FontFace {
public:
    static std::shared_ptr<FreeTypeFace> Open(const LOGFONTA& font)
    {
        if (!Library())
            return nullptr;
        const bool bold = font.lfWeight >= FW_SEMIBOLD;
        const bool italic = font.lfItalic != 0;
        const std::string name(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
        const Substitute* substitute = SubstituteOf(name);
        bool classicMissing = false;
        if (substitute && substitute->regularFile) {
            const bool boldFile = bold && substitute->boldFile;
            FoundFont classic;
            classic.file = ClassicFontFolder() + (boldFile ? substitute->boldFile : substitute->regularFile);
            classic.weight = boldFile ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
            classic.family = substitute->face;
            struct stat status {};
            classicMissing = stat(classic.file.c_str(), &status) != 0;
            if (!classicMissing) {
                // A bitmap face has only some sizes; the others come from the families below.
                if (auto made = FromFile(classic, font)) {
                    made->m_fallbackFont = font;
                    made->m_fallbackFamilies = SubstituteFamilies(name, font.lfPitchAndFamily);
                    return made;
                }
            }
        }
        FoundFont found;
        if (!FindFont(SubstituteFamilies(name, font.lfPitchAndFamily), bold, italic, found))
            return nullptr;
        if (classicMissing)
            ReportMissingFace(*substitute, found.family);
        return FromFile(found, font);
    }

    ~FreeTypeFace() override { FT_Done_Face(m_face); }

    int Advance(char32_t character) override { return Load(character).advance; }

    const GlyphImage& Glyph(char32_t character) override { return Load(character).image; }

private:
    struct Entry {
        GlyphImage image;
        int advance = 0;
    };

    static bool SameImage(const GlyphImage& a, const GlyphImage& b)
    {
        return a.width == b.width && a.height == b.height && a.left == b.left && a.top == b.top && a.pixels == b.pixels;
    }

    explicit FreeTypeFace(FT_Face face) : m_face(face) {}

    static std::shared_ptr<FreeTypeFace> FromFile(const FoundFont& found, const LOGFONTA& font)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(Library(), found.file.c_str(), found.index, &face) != 0)
            return nullptr;
        auto made = std::shared_ptr<FreeTypeFace>(new FreeTypeFace(face));
        const bool italic = font.lfItalic != 0;
        made->m_emboldenBy = font.lfWeight >= FW_SEMIBOLD && found.weight < FC_WEIGHT_DEMIBOLD ? 1 : 0;
        made->m_slant = italic && found.slant == FC_SLANT_ROMAN;
        if (!(FT_IS_SCALABLE(face) ? made->SetSize(font) : made->SelectStrike(font)))
            return nullptr;
        FontMetrics& m = made->m_metrics;
        m.weight = font.lfWeight == 0 ? FW_NORMAL : font.lfWeight;
        m.italic = italic;
        m.underline = font.lfUnderline != 0;
        m.strikeOut = font.lfStrikeOut != 0;
        m.family = found.family;
        return made;
    }

    // A face of bitmaps only: the strike of the size asked for, if it has one.
    bool SelectStrike(const LOGFONTA& font)
    {
        for (const BitmapSize& size : kBitmapSizes) {
            const bool asked = font.lfHeight < 0 ? -font.lfHeight == size.characterHeight : font.lfHeight == size.cellHeight;
            if (!asked)
                continue;
            for (int i = 0; i < m_face->num_fixed_sizes; ++i) {
                if (m_face->available_sizes[i].height != size.cellHeight || FT_Select_Size(m_face, i) != 0)
                    continue;
                FontMetrics& m = m_metrics;
                m.ascent = static_cast<int>((m_face->size->metrics.ascender + 32) >> 6);
                m.descent = size.cellHeight - m.ascent;
                m.internalLeading = size.cellHeight - size.characterHeight;
                m.externalLeading = 0;
                m.averageWidth = Advance('x');
                m.maxWidth = Advance('W') + m_emboldenBy;
                m.fixedPitch = FT_IS_FIXED_WIDTH(m_face);
                m.outline = false;
                m.underlinePosition = std::max(1, m.descent / 2);
                m.underlineThickness = 1;
                m.strikeOutPosition = std::max(1, (m.ascent - m.internalLeading) / 2);
                return true;
            }
        }
        return false;
    }

    bool SetSize(const LOGFONTA& font)
    {
        const int unitsPerEm = m_face->units_per_EM > 0 ? m_face->units_per_EM : 2048;
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        // The cell GDI gives a font: the OS/2 table's Windows ascent and descent.
        long cellAscent = m_face->ascender, cellDescent = -m_face->descender;
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
            cellAscent = os2->usWinAscent, cellDescent = os2->usWinDescent;
        int characterHeight = CharacterHeight(font);
        // A positive height is the cell's: the cell is exactly that high, and the characters are
        // drawn at the largest whole size the cell holds, never larger.
        const bool cellAsked = font.lfHeight > 0;
        const double cellScale = cellAsked ? static_cast<double>(font.lfHeight) / (cellAscent + cellDescent) : 0;
        if (cellAsked)
            characterHeight = static_cast<int>(std::floor(cellScale * unitsPerEm + 1e-6));
        characterHeight = std::clamp(characterHeight, 1, 4096);
        int width = 0;
        if (font.lfWidth > 0 && os2 && os2->xAvgCharWidth > 0) {
            const double natural = static_cast<double>(os2->xAvgCharWidth) * characterHeight / unitsPerEm;
            width = std::clamp(static_cast<int>(std::lround(characterHeight * font.lfWidth / natural)), 1, 4096);
        }
        if (FT_Set_Pixel_Sizes(m_face, static_cast<FT_UInt>(width), static_cast<FT_UInt>(characterHeight)) != 0)
            return false;
        FontMetrics& m = m_metrics;
        m.ascent = Scale(cellAscent, characterHeight, unitsPerEm);
        m.descent = Scale(cellDescent, characterHeight, unitsPerEm);
        if (cellAsked) {
            m.ascent = static_cast<int>(std::lround(cellAscent * cellScale));
            m.descent = font.lfHeight - m.ascent;
        }
        m.internalLeading = std::max(0, m.ascent + m.descent - characterHeight);
        const long lineGap = os2 && os2->version != 0xFFFF ? os2->sTypoLineGap : 0;
        m.externalLeading = std::max(0, Scale(lineGap, characterHeight, unitsPerEm));
        m.averageWidth = os2 && os2->xAvgCharWidth > 0 ? Scale(os2->xAvgCharWidth, characterHeight, unitsPerEm) : Advance('x');
        if (width > 0)
            m.averageWidth = font.lfWidth;
        m.maxWidth = Scale(m_face->max_advance_width, characterHeight, unitsPerEm) + m_emboldenBy;
        m.fixedPitch = FT_IS_FIXED_WIDTH(m_face);
        m.underlinePosition = std::max(1, Scale(-m_face->underline_position, characterHeight, unitsPerEm));
        m.underlineThickness = std::max(1, Scale(m_face->underline_thickness, characterHeight, unitsPerEm));
        m.strikeOutPosition = os2 && os2->version != 0xFFFF ? Scale(os2->yStrikeoutPosition, characterHeight, unitsPerEm)
                                                            : m.ascent / 3;
        return true;
    }

    const Entry& Load(char32_t character)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_glyphs.find(character);
        if (it != m_glyphs.end())
            return it->second;
        return m_glyphs.emplace(character, Drawn(character)).first->second;
    }

    // A character the file lacks or draws with a copy of another is the fallback family's, with
    // its advance; one no family has gets the fallback's missing-glyph box. Called with m_mutex.
    Entry Drawn(char32_t character)
    {
        const FT_UInt index = FT_Get_Char_Index(m_face, character);
        if (index != 0 || !Fallback()) {
            Entry own = Render(character, index);
            if (!CopiedFromAnother(character, own.image) || !Fallback())
                return own;
        }
        return Fallback()->Load(character);
    }

    bool CopiedFromAnother(char32_t character, const GlyphImage& image)
    {
        if (m_fallbackFamilies.empty())
            return false;
        for (const CopiedGlyph& copied : kCopiedGlyphs)
            if (copied.letter == character) {
                const FT_UInt model = FT_Get_Char_Index(m_face, copied.model);
                return model != 0 && SameImage(image, Render(copied.model, model).image);
            }
        return false;
    }

    // The face of the fallback family, opened at the first character that needs it; null for a
    // face that is its own fallback, or when no family is installed. Called with m_mutex.
    FreeTypeFace* Fallback()
    {
        if (m_fallbackFamilies.empty())
            return nullptr;
        if (!m_fallbackTried) {
            m_fallbackTried = true;
            FoundFont found;
            if (FindFont(m_fallbackFamilies, m_fallbackFont.lfWeight >= FW_SEMIBOLD, m_fallbackFont.lfItalic != 0, found))
                m_fallback = FromFile(found, m_fallbackFont);
        }
        return m_fallback.get();
    }

    Entry Render(char32_t character, FT_UInt index)
    {
        Entry entry;
        if (FT_Load_Glyph(m_face, index, FT_LOAD_TARGET_MONO) != 0)
            return entry;
        FT_GlyphSlot slot = m_face->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (m_slant) {
                FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
                FT_Outline_Transform(&slot->outline, &shear);
            }
            if (m_emboldenBy)
                FT_Outline_EmboldenXY(&slot->outline, 64 * m_emboldenBy, 0);
        }
        entry.advance = static_cast<int>((slot->advance.x + 32) >> 6) + m_emboldenBy;
        if (character == ' ' || FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
            return entry;
        const FT_Bitmap& bitmap = slot->bitmap;
        GlyphImage& image = entry.image;
        // A face of bitmaps is made bold by drawing each glyph again one pixel to the right.
        const int widen = slot->format == FT_GLYPH_FORMAT_BITMAP ? m_emboldenBy : 0;
        const int sourceWidth = static_cast<int>(bitmap.width);
        image.width = sourceWidth + widen;
        image.height = static_cast<int>(bitmap.rows);
        image.left = slot->bitmap_left;
        image.top = slot->bitmap_top;
        image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
        for (int y = 0; y < image.height; ++y) {
            const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(bitmap.pitch) * y;
            for (int x = 0; x < sourceWidth; ++x) {
                const bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) : row[x] >= 128;
                if (!on)
                    continue;
                for (int d = 0; d <= widen; ++d)
                    image.pixels[static_cast<size_t>(y) * image.width + x + d] = 1;
            }
        }
        return entry;
    }

    FT_Face m_face;
    int m_emboldenBy = 0;
    bool m_slant = false;
    // For a classic face's own file: the families its missing letters come from, and the font
    // they are opened at.
    std::vector<std::string> m_fallbackFamilies;
    LOGFONTA m_fallbackFont{};
    bool m_fallbackTried = false;
    std::shared_ptr<FreeTypeFace> m_fallback;
    std::mutex m_mutex;
    std::unordered_map<char32_t, Entry> m_glyphs;
};

std::string FaceKey(const LOGFONTA& font)
{
    std::string key(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    key += '|' + std::to_string(font.lfHeight) + '|' + std::to_string(font.lfWidth) + '|' + std::to_string(font.lfWeight) +
           '|' + std::to_string(font.lfItalic) + std::to_string(font.lfUnderline) + std::to_string(font.lfStrikeOut) + '|' +
           std::to_string(font.lfPitchAndFamily);
    return key;
}

}  // namespace

std::vector<std::string> SubstituteFamilies(const std::string& faceName, BYTE pitchAndFamily)
{
    if (const Substitute* s = SubstituteOf(faceName))
        return std::vector<std::string>(std::begin(s->families), std::end(s->families));
    std::vector<std::string> families;
    if (!faceName.empty())
        families.push_back(faceName);
    const BYTE family = pitchAndFamily & 0xF0;
    if (family == FF_ROMAN)
        families.insert(families.end(), {"Liberation Serif", "DejaVu Serif", "serif"});
    else if (family == FF_MODERN || (pitchAndFamily & 0x03) == FIXED_PITCH)
        families.insert(families.end(), {"Liberation Mono", "DejaVu Sans Mono", "monospace"});
    else
        families.insert(families.end(), {"Liberation Sans", "DejaVu Sans", "sans-serif"});
    return families;
}

std::shared_ptr<FontFace> RealizeFont(const LOGFONTA& font)
{
    const std::string key = FaceKey(font);
    std::lock_guard lock(FaceMutex());
    if (auto existing = RealizedFaces()[key].lock())
        return existing;
    std::shared_ptr<FontFace> face;
    if (SameName(std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)), kFixedMetricTestFace))
        face = std::make_shared<FixedMetricFace>(font);
    else
        face = FreeTypeFace::Open(font);
    if (!face) {
        // No installed font at all: text still measures and draws, in boxes.
        LOGFONTA fallback = font;
        std::strncpy(fallback.lfFaceName, kFixedMetricTestFace, LF_FACESIZE - 1);
        face = std::make_shared<FixedMetricFace>(fallback);
    }
    RealizedFaces()[key] = face;
    return face;
}

std::shared_ptr<FontFace> Font::Face()
{
    if (!m_face)
        m_face = RealizeFont(logical);
    return m_face;
}

}  // namespace win::gdi

namespace win {

void SetClassicFontFolder(const std::string& posixFolder)
{
    std::lock_guard lock(gdi::FaceMutex());
    if (posixFolder.empty())
        gdi::ClassicFontFolder() = gdi::kDefaultClassicFontFolder;
    else
        gdi::ClassicFontFolder() = posixFolder.back() == '/' ? posixFolder : posixFolder + "/";
    // Faces already realized keep drawing the fonts that hold them; new ones look again.
    gdi::RealizedFaces().clear();
    gdi::ReportedFaces().clear();
}

}  // namespace win
