/*
 * Turns a catalogue text and a list of typed values into one finished string, checking the text
 * before any of it reaches snprintf. Parse cuts a text into literals and conversions, Letters
 * reduces it to its conversion letters for comparison, Fits matches it against the arguments, and
 * Fill formats piece by piece. FormatCatalogueMessage runs these steps on the server's text first
 * and on the built-in one second. Fill does no checking of its own, so it must only follow a
 * successful Fits on the same pieces and arguments.
 */
#include "CatalogueMessage.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages/DefaultMessages.h"
#include "core/CtvMessageServer.h"

namespace {

// In the order of the alternatives of MessageArgument, whose index tells its kind.
enum class Kind { kInteger, kReal, kText };

// Offsets into the parsed text rather than a copy, so they are meaningful only together with that
// same text.
struct Conversion {
    size_t start;  // of the '%'
    size_t length;  // up to and including the conversion character
    char letter;
    Kind kind;
};

struct Piece {
    std::string literal;  // text before the conversion, "%%" already made "%"
    std::optional<Conversion> conversion;
};

// The text cut before each conversion; nullopt when a conversion is not one the catalogue takes.
std::optional<std::vector<Piece>> Parse(std::string_view text)
{
    // The last piece is always the open one that takes literals, and it never holds a conversion.
    // "Shot %d of %s" gives "Shot " with d, " of " with s, and an empty piece.
    std::vector<Piece> pieces(1);
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            pieces.back().literal += text[i++];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            pieces.back().literal += '%';
            i += 2;
            continue;
        }
        const size_t start = i++;
        while (i < text.size() && std::strchr("-+ #0", text[i]))
            ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        bool precision = false;
        if (i < text.size() && text[i] == '.') {
            precision = true;
            ++i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                ++i;
        }
        // The text ended inside a conversion, as in "100 %".
        if (i >= text.size())
            return std::nullopt;
        const char letter = text[i++];
        Kind kind;
        if (letter == 'd' || letter == 'i')
            kind = Kind::kInteger;
        else if (std::strchr("fFeEgG", letter))
            kind = Kind::kReal;
        else if (letter == 's' && !precision)  // a cut could split a character
            kind = Kind::kText;
        else
            return std::nullopt;  // '*', '$', lengths, pointers, counts...
        // For "%5.2f" the length is 5, from the percent sign through the f.
        pieces.back().conversion = Conversion{start, i - start, letter, kind};
        pieces.emplace_back();
    }
    return pieces;
}

// Flags, width and precision are left out, so a translation may turn "%g" into "%.2f" only if the
// letter stays: "%.2g" matches, "%.2f" does not.
std::vector<char> Letters(const std::vector<Piece>& pieces)
{
    std::vector<char> letters;
    for (const Piece& piece : pieces)
        if (piece.conversion)
            letters.push_back(piece.conversion->letter);
    return letters;
}

// Walks conversions and arguments side by side. "%d of %s" with one argument fails at the second
// conversion; with three it fails at the final comparison, because one is left over.
bool Fits(const std::vector<Piece>& pieces, std::initializer_list<MessageArgument> arguments)
{
    const MessageArgument* argument = arguments.begin();
    for (const Piece& piece : pieces) {
        if (!piece.conversion)
            continue;
        if (argument == arguments.end())
            return false;
        // Relies on Kind and the variant listing int, double and text in the same order; reorder
        // them together.
        const size_t index = argument->Get().index();
        if (index != static_cast<size_t>(piece.conversion->kind))
            return false;
        ++argument;
    }
    return argument == arguments.end();
}

// Formats twice, first only to measure. Empty output and a formatting error both append nothing.
template <class Value>
void AppendFormatted(std::string& out, const std::string& conversionText, Value value)
{
    const int length = std::snprintf(nullptr, 0, conversionText.c_str(), value);
    if (length <= 0)
        return;
    // One extra byte for the terminating null: "%04d" with 7 measures 4, writes into 5 and is
    // trimmed back to "0007".
    std::string formatted(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(formatted.data(), formatted.size(), conversionText.c_str(), value);
    formatted.resize(static_cast<size_t>(length));
    out += formatted;
}

// The pieces filled with the arguments, which Fits has matched to them.
CtvString Fill(std::string_view text, const std::vector<Piece>& pieces, std::initializer_list<MessageArgument> arguments)
{
    std::string out;
    const MessageArgument* argument = arguments.begin();
    for (const Piece& piece : pieces) {
        out += piece.literal;
        if (!piece.conversion)
            continue;
        // snprintf needs a null-terminated format holding just this one conversion, hence the
        // copy.
        const std::string conversionText(text.substr(piece.conversion->start, piece.conversion->length));
        const auto& value = argument->Get();
        if (const int* integer = std::get_if<int>(&value))
            AppendFormatted(out, conversionText, *integer);
        else if (const double* real = std::get_if<double>(&value))
            AppendFormatted(out, conversionText, *real);
        else
            AppendFormatted(out, conversionText, std::get<CtvString>(value).ToStdString().c_str());
        ++argument;
    }
    return CtvString(out);
}

}  // namespace

CtvString FormatCatalogueMessage(int id, std::initializer_list<MessageArgument> arguments)
{
    CtvString serverText;
    if (!CtvMessageServer::GetInstance()->Lookup(id, serverText))
        return CtvString();
    const std::string server = serverText.ToStdString();
    const char* builtIn = GetDefaultMessage(id);

    const std::optional<std::vector<Piece>> serverPieces = Parse(server);
    // A null built-in text must not reach Parse, which would build a string_view from it.
    const std::optional<std::vector<Piece>> builtInPieces =
        builtIn ? Parse(builtIn) : std::optional<std::vector<Piece>>();
    // When a built-in text exists but does not parse, this is false and the fallback below fails
    // too, so the result is empty.
    const bool serverKeepsConversions =
        serverPieces && (!builtIn || (builtInPieces && Letters(*serverPieces) == Letters(*builtInPieces)));
    if (serverKeepsConversions && Fits(*serverPieces, arguments))
        return Fill(server, *serverPieces, arguments);
    if (builtInPieces && Fits(*builtInPieces, arguments))
        return Fill(builtIn, *builtInPieces, arguments);
    return CtvString();
}
