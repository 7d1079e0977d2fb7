/*
 * Implements the macro model's public interface as a thin layer over one FeApiModel per object.
 * Reads turn a file or buffer into Windows-1252 text, convert it to UTF-8, parse it into a
 * separate model and swap that in only when parsing succeeds; writes take the same path backwards.
 * Setters change the stored values, and Berechne computes the sashes from them. Indexes out of
 * range are ignored by setters and answered with a neutral value by getters. The macro folder is
 * the one piece of state shared by all objects, and a mutex guards it.
 */
#include "HvWinMacro/CFeApi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "CompressedMacro.h"
#include "FileBytes.h"
#include "FeApiModel.h"
#include "win/AtomicFile.h"
#include "win/WinPath.h"
#include "win/WinText.h"

namespace {

// A larger value makes each listing of files slower, a smaller one makes GetFileInfos read more
// files a second time.
constexpr size_t kHeaderProbeBytes = 64 * 1024;  // the [Makro] section sits at the start

// Held for each access to g_makroPath, since SetMakroPath is static and may run while another
// thread resolves a name.
std::mutex g_makroPathMutex;
std::string g_makroPath;  // Windows path of the folder for bare file names

// The file a macro name stands for: a name without a folder lies in the macro folder.
bool MacroFilePath(const char* path, std::string& posix)
{
    if (!path || !*path)
        return false;
    std::string name(path);
    // Only a bare name gets the folder: with "C:\Makros" set, "a.afm" becomes "C:\Makros\a.afm".
    // "C:a.afm" has no slash but a colon in second place, so it stays as it is.
    if (name.find_first_of("\\/") == std::string::npos && !(name.size() >= 2 && name[1] == ':')) {
        std::lock_guard lock(g_makroPathMutex);
        if (!g_makroPath.empty())
            name = g_makroPath + "\\" + name;
    }
    return win::ToPosixPath(name, posix);
}

// Readers that need the full content pass `whole` as true; those that only look at the start pass
// false and make do with `limit` bytes.
std::optional<std::string> ReadBytes(const char* path, size_t limit, bool whole)
{
    std::string posix;
    if (!MacroFilePath(path, posix))
        return std::nullopt;
    return ReadFileBytes(posix, limit, whole);
}

// A path that cannot be resolved ends the expression early, so nothing is written and the result
// is false.
bool WriteBytes(const char* path, std::string_view bytes)
{
    std::string posix;
    return MacroFilePath(path, posix) && win::WriteFileAtomically(posix, bytes);
}

// Texts longer than the caller's 256 bytes are cut: 300 ASCII letters give 255 and the closing
// zero at out[255]. A null `out` is allowed.
void CopyOut(const std::string& text, char out[256])
{
    if (!out)
        return;
    const size_t length = win::Utf8CutLength(text, 255);
    std::memcpy(out, text.data(), length);
    out[length] = 0;
}

}  // namespace

// Compares the numbers exactly, without tolerance, so 6 and 6.0000001 differ. A field added to the
// struct has to be added here as well.
bool CFeApiWandOeffnungsParameter::operator==(const CFeApiWandOeffnungsParameter& o) const
{
    return GehrungLinks == o.GehrungLinks && GehrungRechts == o.GehrungRechts && Wert8 == o.Wert8 &&
           Wert16 == o.Wert16 && AnschlagOben == o.AnschlagOben && AnschlagUnten == o.AnschlagUnten &&
           AnschlagLinks == o.AnschlagLinks && AnschlagRechts == o.AnschlagRechts && Tiefe == o.Tiefe &&
           Reserve[0] == o.Reserve[0] && Reserve[1] == o.Reserve[1];
}

// Each object owns its model: copying duplicates the whole model, so changes to a copy do not
// reach the source.
CFeApi::CFeApi() : m_model(new FeApiModel) {}
CFeApi::CFeApi(const CFeApi& other) : m_model(new FeApiModel(*other.m_model)) {}
CFeApi::~CFeApi() { delete m_model; }

CFeApi& CFeApi::operator=(const CFeApi& other)
{
    // The contents are copied into the existing model; m_model itself stays the same pointer until
    // the destructor.
    if (this != &other)
        *m_model = *other.m_model;
    return *this;
}

// ---- Reading and writing ----

namespace {

// Why a macro file gave no bytes, in the words of the error texts.
std::string UnreadFile(const char* path)
{
    std::string posix;
    std::error_code error;
    // On failure file_size returns the largest possible number, which would pass for a file that
    // is too big; `error`, tested after the call, rules that out.
    if (MacroFilePath(path, posix) && std::filesystem::file_size(posix, error) > kMaxPlainMacroBytes && !error)
        return "le fichier d\xC3\xA9passe 16 Mo.";
    return "le fichier ne peut pas \xC3\xAAtre lu.";
}

// Shared end of the three readers. It parses into a model of its own, so text that does not parse
// leaves the current sashes and dimensions alone.
bool TakePlainMacro(FeApiModel& model, std::string_view windowsText)
{
    std::optional<FeApiModel> read = ParseMacroText(win::Windows1252ToUtf8(windowsText));
    if (!read)
        return model.FailRead("ce n'est pas une macro de fen\xC3\xAAtre ou de porte.");
    // Must come before the move, which would otherwise overwrite the caller's parameters with the
    // defaults of the freshly read model.
    read->parameters = model.parameters;  // the wall opening belongs to the caller, not the file
    model = std::move(*read);
    model.Compute();  // a macro that does not compute is still read; Berechne reports why
    return true;
}

}  // namespace

int CFeApi::ReadFromBuffer(int32_t length, unsigned char* bytes)
{
    // Bad arguments return 0 without setting an error text; text that does not parse does set one,
    // through TakePlainMacro.
    if (length <= 0 || !bytes || static_cast<size_t>(length) > kMaxPlainMacroBytes)
        return 0;
    return TakePlainMacro(*m_model, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)));
}

// Takes the bytes as plain text without looking for the compressed magic; IsFileCompressed tells a
// caller which of the two readers to use.
int CFeApi::ReadFromFile(const char* path)
{
    const std::optional<std::string> bytes = ReadBytes(path, kMaxPlainMacroBytes, true);
    if (!bytes)
        return m_model->FailRead(UnreadFile(path));
    return TakePlainMacro(*m_model, *bytes);
}

int CFeApi::ReadFromCompressedFile(const char* path)
{
    // The 16 MiB limit applies here to the compressed bytes; the size of the inflated text is a
    // matter for InflateMacro.
    const std::optional<std::string> bytes = ReadBytes(path, kMaxPlainMacroBytes, true);
    if (!bytes)
        return m_model->FailRead(UnreadFile(path));
    const std::optional<std::string> plain = InflateMacro(*bytes);
    if (!plain)
        return m_model->FailRead("la macro compress\xC3\xA9" "e est endommag\xC3\xA9" "e.");
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the "e" would become part of \xA9.
    return TakePlainMacro(*m_model, *plain);
}

// Reads no more than the magic's length. A file that cannot be read gives 0, just like a plain
// macro.
int CFeApi::IsFileCompressed(const char* path)
{
    const std::optional<std::string> bytes = ReadBytes(path, sizeof kCompressedMacroMagic, false);
    return bytes && HasCompressedMacroMagic(*bytes);
}

// Both outputs are cleared before any work, so a failed allocation leaves a null buffer of length
// 0. The bytes carry no closing zero; callers must go by the length.
int CFeApi::WriteToBuffer(int32_t* length, unsigned char** bytes) const
{
    if (!length || !bytes)
        return 0;
    *length = 0;
    *bytes = nullptr;
    const std::string text = win::Utf8ToWindows1252(WriteMacroText(*m_model));
    auto* buffer = static_cast<unsigned char*>(std::malloc(text.size()));
    if (!buffer)
        return 0;
    std::memcpy(buffer, text.data(), text.size());
    *bytes = buffer;
    *length = static_cast<int32_t>(text.size());
    return 1;
}

void CFeApi::FreeBuffer(unsigned char** bytes) const
{
    if (!bytes)
        return;
    // Matches the malloc in WriteToBuffer. Clearing the caller's pointer makes a second call do
    // nothing, as free accepts null.
    std::free(*bytes);
    *bytes = nullptr;
}

int CFeApi::WriteToFile(const char* path) const
{
    return WriteBytes(path, win::Utf8ToWindows1252(WriteMacroText(*m_model)));
}

int CFeApi::WriteToCompressedFile(const char* path) const
{
    // Conversion to Windows-1252 comes before deflating because ReadFromCompressedFile inflates
    // first and converts afterwards.
    return WriteBytes(path, DeflateMacro(win::Utf8ToWindows1252(WriteMacroText(*m_model))));
}

void CFeApi::SetMakroPath(const char* folder)
{
    std::lock_guard lock(g_makroPathMutex);
    g_makroPath = folder ? folder : "";
    // MacroFilePath adds its own backslash, so "C:\Makros\" is stored as "C:\Makros". A null or
    // empty folder switches the prefix off.
    while (!g_makroPath.empty() && (g_makroPath.back() == '\\' || g_makroPath.back() == '/'))
        g_makroPath.pop_back();
}

namespace {

// The start of a macro file's plain text, at most `limit` bytes; `complete` tells whether it is the
// whole text.
std::optional<std::string> PlainMacroStart(const char* path, size_t limit, bool& complete)
{
    std::optional<std::string> bytes = ReadBytes(path, limit, false);
    if (bytes && HasCompressedMacroMagic(*bytes)) {
        // Only the start is inflated; the size checks look at the whole file.
        bytes = ReadBytes(path, kMaxPlainMacroBytes, true);
        bytes = bytes ? InflateMacro(*bytes, limit) : std::nullopt;
    }
    // A text of exactly `limit` bytes counts as incomplete, since more may follow: 65536 bytes
    // under the 64 KiB probe lead to a second read, 65535 do not.
    complete = bytes && bytes->size() < limit;
    return bytes;
}

}  // namespace

// Tries the first 64 KiB and goes on to the full size only if no header was found and the text was
// cut short. On failure `info` and `kind` keep their old contents; on success either may be null.
int CFeApi::GetFileInfos(const char* path, char info[256], int* kind)
{
    std::string designation;
    bool door = false;
    bool complete = false;
    std::optional<std::string> start = PlainMacroStart(path, kHeaderProbeBytes, complete);
    bool found = start && ReadMacroHeader(win::Windows1252ToUtf8(*start), complete, designation, door);
    if (!found && start && !complete) {
        // A first section longer than the probe: read on.
        start = PlainMacroStart(path, kMaxPlainMacroBytes, complete);
        found = start && ReadMacroHeader(win::Windows1252ToUtf8(*start), complete, designation, door);
    }
    if (!found)
        return 0;
    CopyOut(designation, info);
    if (kind)
        *kind = door ? 1 : 0;
    return 1;
}

// ---- Computation ----

void CFeApi::SetBreiteHoehe(CFeApiWandOeffnungsParameter& parameters, double width, double height)
{
    // Stores a copy, so later changes to the caller's struct have no effect until the next call.
    m_model->parameters = parameters;
    m_model->SetOpening(width, height);
}

// The parameters argument is ignored and not filled in; only the sizes are returned, and either
// pointer may be null.
void CFeApi::GetOeffMasze(CFeApiWandOeffnungsParameter&, double* width, double* height) const
{
    if (width)
        *width = m_model->width;
    if (height)
        *height = m_model->height;
}

int CFeApi::Berechne() { return m_model->Compute() ? 1 : 0; }
int CFeApi::GetErrorID() const { return m_model->errorId; }
void CFeApi::GetErrorMsg(char text[256]) const { CopyOut(m_model->errorText, text); }

// ---- Frame, sashes, bars, dimensions ----

namespace {

// The one place where sash indexes are checked. The pointer leads into the vector, so it must not
// be kept across a read, an assignment or DeleteFenster, which replace the sashes.
FeApiSash* SashAt(FeApiModel& model, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < model.sashes.size() ? &model.sashes[static_cast<size_t>(index)]
                                                                            : nullptr;
}

const FeApiDimension* DimensionAt(const FeApiModel& model, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < model.dimensions.size()
               ? &model.dimensions[static_cast<size_t>(index)]
               : nullptr;
}

}  // namespace

// Only stores the number: the places given by GetFluegelLage stay those of the last computation
// until Berechne runs again.
void CFeApi::SetRahmenBreite(double width) { m_model->frameWidth = width; }
void CFeApi::SetRahmenDicke(double thickness) { m_model->frameThickness = thickness; }
double CFeApi::GetRahmenBreite() const { return m_model->frameWidth; }
double CFeApi::GetRahmenDicke() const { return m_model->frameThickness; }
int32_t CFeApi::GetAnzahlFluegel() const { return static_cast<int32_t>(m_model->sashes.size()); }

void CFeApi::GetFluegelName(int32_t sash, char name[256]) const
{
    const FeApiSash* s = SashAt(*m_model, sash);
    // An index out of range gives an empty name, so the caller's buffer is filled either way.
    CopyOut(s ? s->name : std::string(), name);
}

void CFeApi::SetFluegelRahmenBreite(int32_t sash, double value)
{
    if (FeApiSash* s = SashAt(*m_model, sash))
        s->frameWidth = value;
}
void CFeApi::SetFluegelRahmenDicke(int32_t sash, double value)
{
    if (FeApiSash* s = SashAt(*m_model, sash))
        s->frameThickness = value;
}
void CFeApi::SetFluegelZVersatz(int32_t sash, double value)
{
    if (FeApiSash* s = SashAt(*m_model, sash))
        s->depth = value;
}
void CFeApi::SetFluegelUeberschlag(int32_t sash, double value)
{
    if (FeApiSash* s = SashAt(*m_model, sash))
        s->overlap = value;
}
double CFeApi::GetFluegelRahmenBreite(int32_t sash) const
{
    const FeApiSash* s = SashAt(*m_model, sash);
    // 0 may be a stored value or an index out of range; compare with GetAnzahlFluegel to tell them
    // apart.
    return s ? s->frameWidth : 0;
}
double CFeApi::GetFluegelRahmenDicke(int32_t sash) const
{
    const FeApiSash* s = SashAt(*m_model, sash);
    return s ? s->frameThickness : 0;
}
// The second argument is ignored: the stored depth is returned whatever its value.
double CFeApi::GetFluegelZVersatz(int32_t sash, int) const
{
    const FeApiSash* s = SashAt(*m_model, sash);
    return s ? s->depth : 0;
}
double CFeApi::GetFluegelUeberschlag(int32_t sash) const
{
    const FeApiSash* s = SashAt(*m_model, sash);
    return s ? s->overlap : 0;
}
eFeApiFuellArten CFeApi::GetFluegelFuellungArt(int32_t sash) const
{
    const FeApiSash* s = SashAt(*m_model, sash);
    return s ? s->panel : eFeApiFuellungKeine;
}
eFeApiAnschlag CFeApi::GetFluegelAnschlag(int32_t sash) const
{
    const FeApiSash* s = SashAt(*m_model, sash);
    return s ? s->hinge : eFeApiAnschlagFest;
}
void CFeApi::SetFluegelAnschlag(int32_t sash, eFeApiAnschlag side)
{
    // The enum is an int32_t underneath and can carry a number such as 7. The range test drops
    // those, and relies on the sides being numbered 0 to 4 without gaps.
    if (FeApiSash* s = SashAt(*m_model, sash); s && side >= eFeApiAnschlagFest && side <= eFeApiAnschlagUnten)
        s->hinge = side;
}
int CFeApi::GetFluegelLage(int32_t sash, CFeApiFluegelLage* place) const
{
    const FeApiSash* s = SashAt(*m_model, sash);
    if (!s || !place)
        return 0;
    *place = s->placed;
    return 1;
}
int32_t CFeApi::GetAnzahlSprossen(int32_t sash, int vertical) const
{
    const FeApiSash* s = SashAt(*m_model, sash);
    return s ? (vertical ? s->verticalBars : s->horizontalBars) : 0;
}

int CFeApi::MitFaschen() const { return m_model->faschen ? 1 : 0; }
int32_t CFeApi::GetAnzahlZusatzMasze() const { return static_cast<int32_t>(m_model->dimensions.size()); }

void CFeApi::GetZMaszName(int32_t index, char name[256]) const
{
    const FeApiDimension* d = DimensionAt(*m_model, index);
    CopyOut(d ? d->name : std::string(), name);
}
double CFeApi::GetZMaszLaenge(int32_t index) const
{
    const FeApiDimension* d = DimensionAt(*m_model, index);
    return d ? d->length : 0;
}
int CFeApi::IsZMaszVertikal(int32_t index) const
{
    const FeApiDimension* d = DimensionAt(*m_model, index);
    // Width and free dimensions both give 0, as does an index out of range.
    return d && d->role == FeApiRole::Height ? 1 : 0;
}

void CFeApi::SetZMaszLaenge(int32_t index, double length)
{
    if (index < 0 || static_cast<size_t>(index) >= m_model->dimensions.size())
        return;
    FeApiDimension& d = m_model->dimensions[static_cast<size_t>(index)];
    d.length = length;
    // With an opening of 120 by 135, setting a width dimension to 150 calls SetOpening(150, 135),
    // which brings other dimensions of the same role along. A free dimension changes only itself.
    if (d.role == FeApiRole::Width)
        m_model->SetOpening(length, m_model->height);
    else if (d.role == FeApiRole::Height)
        m_model->SetOpening(m_model->width, length);
}

void CFeApi::SetZMaszLaengeMitName(int32_t nameIndex, double length)
{
    // The index counts distinct names, not dimensions: for Largeur, Hauteur, Largeur, index 0 sets
    // the first and third, and index 1 the second.
    std::vector<std::string> names;
    for (const FeApiDimension& d : m_model->dimensions)
        if (std::find(names.begin(), names.end(), d.name) == names.end())
            names.push_back(d.name);
    if (nameIndex < 0 || static_cast<size_t>(nameIndex) >= names.size())
        return;
    for (FeApiDimension& d : m_model->dimensions)
        if (d.name == names[static_cast<size_t>(nameIndex)])
            d.length = length;
    // The loop writes lengths without going through SetOpening, so the opening is brought into
    // line once, after all of them are set.
    m_model->SyncOpeningFromDimensions();
}

int CFeApi::IsBruestungVorgegeben() const { return m_model->sillPrescribed ? 1 : 0; }
double CFeApi::GetBruestungsHoehe() const { return m_model->sillHeight; }

int CFeApi::IsZMaszBreiteHoehe() const
{
    // Both roles must occur: two width dimensions and no height give 0.
    bool width = false, height = false;
    for (const FeApiDimension& d : m_model->dimensions) {
        width = width || d.role == FeApiRole::Width;
        height = height || d.role == FeApiRole::Height;
    }
    return width && height ? 1 : 0;
}

void CFeApi::GetFensterBezeichnung(char text[256]) const { CopyOut(m_model->designation, text); }
int CFeApi::IsTuer() const { return m_model->door ? 1 : 0; }

int32_t CFeApi::Get2DAbschnittInfos(CFeApi2DAbschnittInfo* sections) const
{
    const auto count = static_cast<int32_t>(m_model->sashes.size());
    // Callers ask for the count with null first, then pass an array with room for that many
    // records; its size is not checked here.
    if (!sections)
        return count;
    for (int32_t i = 0; i < count; ++i) {
        const CFeApiFluegelLage& place = m_model->sashes[static_cast<size_t>(i)].placed;
        // Width and height are differences of the placed edges: a sash from 10 to 60 gives Links
        // 10 and Breite 50. The door flag belongs to the macro, so all sections carry the same
        // one.
        sections[i] = {place.Links, place.Rechts - place.Links, place.Oben - place.Unten, m_model->door ? 1 : 0, i};
    }
    return count;
}

void CFeApi::DeleteFenster()
{
    // Saved because the new empty model replaces everything; as with a read, the wall opening's
    // parameters survive.
    const CFeApiWandOeffnungsParameter parameters = m_model->parameters;
    *m_model = FeApiModel();
    m_model->parameters = parameters;
}
