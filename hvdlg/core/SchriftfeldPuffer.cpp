/*
 * Converts a title block between its in-memory form and the byte buffer the host stores. Writing
 * takes two calls: one gives the size, the other fills a buffer of exactly that many bytes, and
 * both build the same Windows-1252 blocks first. Reading checks the tag and the sum of the stored
 * lengths before it splits a block, then fills a separate form and hands it over once the checks
 * have passed. No state is kept between calls.
 */
#include "hvdlg/core/SchriftfeldPuffer.h"

#include <cstring>
#include <limits>

#include "win/ByteOrder.h"
#include "win/WinText.h"

namespace hvdlg {

namespace {

// Nine characters and the closing zero.
constexpr size_t kTagGroesse = 10;
// The index is the version number the reader reports, so the order matters.
constexpr const char* kTags[] = {"SF-V01.00", "SF-V01.01", "SF-V01.02"};
// Entries 8 to 10 of the integer row: 10 + 4 * 8 = 42, then 46 and 50. The reader uses these
// offsets, the writer reaches the same places through the order of its header array, so both must
// change together.
constexpr size_t kDatumLaengeOffset = 42, kTextLaengeOffset = 46, kMakroLaengeOffset = 50;

std::vector<std::string> TextBlock(const SchriftfeldSpeicherform& form)
{
    // Kind 5 gives three texts even when some are empty, so its block has at least 3 bytes;
    // another kind gives one text and at least 1 byte.
    if (form.art == kSchriftfeldVaverArt)
        return {win::Utf8ToWindows1252(form.vaverTexte[0]), win::Utf8ToWindows1252(form.vaverTexte[1]),
                win::Utf8ToWindows1252(form.vaverTexte[2])};
    return {win::Utf8ToWindows1252(form.freiText)};
}

// The block's bytes: each text followed by its zero.
int64_t BlockLaenge(const std::vector<std::string>& texts)
{
    // Summed in 64 bits so that the range check in Groesse sees the true length.
    int64_t length = 0;
    for (const std::string& text : texts)
        length += static_cast<int64_t>(text.size()) + 1;
    return length;
}

// An empty vector is an absent block of length 0, while a vector holding one empty text is a
// present block of length 1.
struct Bloecke {
    std::vector<std::string> datum, text, makro;
};

Bloecke BlockTexte(const SchriftfeldSpeicherform& form)
{
    Bloecke blocks;
    if (form.mitDatum)
        blocks.datum = {win::Utf8ToWindows1252(form.datum)};
    blocks.text = TextBlock(form);
    if (form.mitMakro)
        blocks.makro = {win::Utf8ToWindows1252(form.makroDatei)};
    return blocks;
}

// A free text "Plan" with neither date nor macro takes 54 + 5 = 59 bytes.
int64_t Groesse(const Bloecke& blocks)
{
    const int64_t size = static_cast<int64_t>(kSchriftfeldKopfGroesse) + BlockLaenge(blocks.datum) +
                         BlockLaenge(blocks.text) + BlockLaenge(blocks.makro);
    // Every length is a 32-bit field, and so is the size the host asks for.
    if (BlockLaenge(blocks.datum) > std::numeric_limits<int32_t>::max() ||
        BlockLaenge(blocks.text) > std::numeric_limits<int32_t>::max() || size > std::numeric_limits<int32_t>::max())
        return -1;
    return size;
}

// Splits a block into `count` zero-terminated texts; false when one of them does not end inside it.
bool TeileBlock(const uint8_t* block, size_t length, size_t count, std::vector<std::string>& texts)
{
    // With count 3, the six bytes A 0 B C 0 0 give "A", "BC" and an empty text. Texts are
    // appended, so the caller clears the vector between blocks.
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        // Once the block is used up there is nothing left to search, and a text still expected
        // counts as missing.
        const void* zero = at < length ? std::memchr(block + at, 0, length - at) : nullptr;
        if (!zero)
            return false;
        const size_t end = static_cast<size_t>(static_cast<const uint8_t*>(zero) - block);
        texts.push_back(win::Windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(block + at), end - at)));
        at = end + 1;
    }
    return true;
}

// A name of a file in the logo folder, and nothing that reaches beyond it.
bool IstDateiName(const std::string& name)
{
    // The colon is refused because it can name a drive without any slash. An empty name passes.
    return name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..";
}

}  // namespace

int64_t SchriftfeldPufferGroesse(const SchriftfeldSpeicherform& form) { return Groesse(BlockTexte(form)); }

bool SchreibeSchriftfeldPuffer(const SchriftfeldSpeicherform& form, uint8_t* buffer, size_t size)
{
    // Converted once, so the size check, the stored lengths and the copied bytes all come from the
    // same texts.
    const Bloecke blocks = BlockTexte(form);
    const int64_t needed = Groesse(blocks);
    // The negative answer must be ruled out before the cast to unsigned.
    if (!buffer || needed < 0 || static_cast<uint64_t>(needed) != size)
        return false;
    std::memset(buffer, 0, kTagGroesse);
    std::memcpy(buffer, kTags[2], std::strlen(kTags[2]));
    // The order is the stored layout: entry i lands at byte 10 + 4 * i, and the eleventh ends at
    // byte 54, where the blocks begin.
    const int32_t header[] = {form.art,
                              form.schattiert,
                              form.bezeichnungen,
                              form.bitmaps,
                              form.trennlinien,
                              form.rahmen,
                              static_cast<int32_t>(form.flags),
                              form.unsichtbar,
                              static_cast<int32_t>(BlockLaenge(blocks.datum)),
                              static_cast<int32_t>(BlockLaenge(blocks.text)),
                              static_cast<int32_t>(BlockLaenge(blocks.makro))};
    for (size_t i = 0; i < std::size(header); ++i)
        win::WriteLittleEndian32(buffer + kTagGroesse + 4 * i, static_cast<uint32_t>(header[i]));
    uint8_t* at = buffer + kSchriftfeldKopfGroesse;
    for (const std::vector<std::string>* block : {&blocks.datum, &blocks.text, &blocks.makro})
        for (const std::string& text : *block) {
            std::memcpy(at, text.data(), text.size());
            at += text.size();
            *at++ = 0;
        }
    return true;
}

bool LiesSchriftfeldPuffer(const uint8_t* buffer, size_t size, SchriftfeldSpeicherform& form, std::string& error)
{
    if (!buffer || size < kSchriftfeldKopfGroesse) {
        error = "shorter than the 54-byte header";
        return false;
    }
    // The tag is compared as a text: the bytes after its zero do not matter.
    const std::string tag(reinterpret_cast<const char*>(buffer), strnlen(reinterpret_cast<const char*>(buffer), kTagGroesse));
    // A tag with no zero in its ten bytes is ten characters long and matches none of the
    // nine-character tags, so this stays -1.
    int32_t version = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (tag == kTags[i])
            version = i;
    if (version < 0) {
        error = "unknown version tag";
        return false;
    }
    auto integer = [&](size_t offset) { return static_cast<int32_t>(win::ReadLittleEndian32(buffer + offset)); };
    // A negative length counts as 0, so it cannot make up for another length that is too large.
    auto present = [](int32_t length) { return length > 0 ? static_cast<int64_t>(length) : int64_t{0}; };
    const int64_t dateLength = present(integer(kDatumLaengeOffset));
    const int64_t textLength = present(integer(kTextLaengeOffset));
    const int64_t macroLength = present(integer(kMakroLaengeOffset));
    // Summed in 64 bits: three lengths near 2^31 must not wrap round to the size given.
    if (static_cast<int64_t>(kSchriftfeldKopfGroesse) + dateLength + textLength + macroLength !=
        static_cast<int64_t>(size)) {
        error = "the size differs from the header's lengths";
        return false;
    }
    // Filled apart from the caller's form, which thus stays untouched when a later block is
    // refused.
    SchriftfeldSpeicherform read;
    read.version = version;
    read.art = integer(10);
    read.schattiert = integer(14);
    read.bezeichnungen = integer(18);
    read.bitmaps = integer(22);
    read.trennlinien = integer(26);
    read.rahmen = integer(30);
    read.flags = static_cast<uint32_t>(integer(34));
    read.unsichtbar = integer(38);

    const uint8_t* at = buffer + kSchriftfeldKopfGroesse;
    std::vector<std::string> texts;
    if (dateLength > 0) {
        if (!TeileBlock(at, static_cast<size_t>(dateLength), 1, texts)) {
            error = "the date does not end inside its block";
            return false;
        }
        read.mitDatum = true;
        read.datum = texts[0];
        // Advances by the stored length, not by the end of the text, so bytes after the zero are
        // skipped.
        at += dateLength;
    }
    texts.clear();
    if (textLength > 0) {
        const bool vaver = read.art == kSchriftfeldVaverArt;
        if (!TeileBlock(at, static_cast<size_t>(textLength), vaver ? 3 : 1, texts)) {
            error = "a text does not end inside its block";
            return false;
        }
        read.mitText = true;
        if (vaver)
            for (int i = 0; i < 3; ++i)
                read.vaverTexte[i] = texts[static_cast<size_t>(i)];
        else
            read.freiText = texts[0];
        at += textLength;
    }
    texts.clear();
    // For kind 5 a macro block counts towards the size but its bytes are not read.
    if (macroLength > 0 && read.art != kSchriftfeldVaverArt) {
        if (!TeileBlock(at, static_cast<size_t>(macroLength), 1, texts)) {
            error = "the macro file name does not end inside its block";
            return false;
        }
        if (!IstDateiName(texts[0])) {
            error = "the macro file name names a folder";
            return false;
        }
        read.mitMakro = true;
        read.makroDatei = texts[0];
    }
    form = std::move(read);
    return true;
}

}  // namespace hvdlg
