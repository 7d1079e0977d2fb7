/*
 * Finds and deletes the thumbnail failure records that concern a given set of file types. The set
 * is taken from the text of a MIME package by a plain search for attributes, not by an XML parser.
 * Each candidate file then passes checks of growing cost: kind, size and name first, then its PNG
 * text, then the match by type or extension. Folders that cannot be read are passed over, whereas
 * a record that matches but cannot be deleted stops the run.
 */
#include "FailureRecords.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

#include "win/FileUriList.h"
#include "win/PngText.h"

namespace thumbnailer {

namespace {

// Records are 1 x 1 pictures of a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kLargestRecord = 64 * 1024;

// Folds ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through
// unchanged.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// The values of one attribute in the order they appear, as the package writes them: name="value".
std::vector<std::string> AttributeValues(const std::string& text, const std::string& name)
{
    std::vector<std::string> values;
    // The leading space keeps a longer name from matching: a search for type does not stop at
    // mime-type="...". An attribute that follows a line break or tab is not found.
    const std::string opening = " " + name + "=\"";
    for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
        const size_t start = at + opening.size();
        const size_t end = text.find('"', start);
        if (end == std::string::npos)
            break;
        values.push_back(text.substr(start, end - start));
    }
    return values;
}

std::string ReadRecord(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

FileTypes TypesOfMimePackage(const std::string& package)
{
    FileTypes types;
    types.mimeTypes = AttributeValues(package, "type");
    // Only patterns that start with "*." become extensions: "*.ABC" is kept as "abc", while a
    // pattern such as "readme*" is dropped.
    for (const std::string& pattern : AttributeValues(package, "pattern"))
        if (pattern.rfind("*.", 0) == 0)
            types.extensions.push_back(Lower(pattern.substr(2)));
    return types;
}

bool RecordsFileOfTypes(const std::string& uri, const std::string& mimeType, const FileTypes& types)
{
    const auto path = win::PosixPathOfFileUri(uri);
    if (!path)
        return false;  // a file of another machine: no thumbnailer of the desktop's takes it
    if (std::find(types.mimeTypes.begin(), types.mimeTypes.end(), mimeType) != types.mimeTypes.end())
        return true;
    // Only the part after the last dot counts, so Scene.old.ABC is compared as "abc". A name
    // without a dot never matches here.
    const std::string name = std::filesystem::path(*path).filename().string();
    const size_t dot = name.rfind('.');
    return dot != std::string::npos &&
           std::find(types.extensions.begin(), types.extensions.end(), Lower(name.substr(dot + 1))) !=
               types.extensions.end();
}

bool ForgetFailures(const std::filesystem::path& failFolder, const FileTypes& types, std::vector<std::string>& removed,
                    std::string& error)
{
    // Iterated with error codes throughout: a folder that cannot be read is skipped, never thrown.
    std::error_code failed;
    // A default-constructed iterator is the end marker for both loops. A missing fail folder sets
    // the error code at once, so nothing is visited and the result is true.
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator service(failFolder, failed); !failed && service != end;
         service.increment(failed)) {
        // Separate from the outer error code, so that one unreadable service folder does not end
        // the walk over the others.
        std::error_code unreadable;
        if (!service->is_directory(unreadable))
            continue;
        for (std::filesystem::directory_iterator record(service->path(), unreadable); !unreadable && record != end;
             record.increment(unreadable)) {
            std::error_code entry;
            // When the size cannot be read, file_size returns the largest possible value, which
            // exceeds the limit, so such a file is skipped too.
            if (!record->is_regular_file(entry) || record->file_size(entry) > kLargestRecord ||
                record->path().extension() != ".png")
                continue;
            const auto text = win::ReadPngText(ReadRecord(record->path()));
            if (!text || !text->contains("Thumb::URI"))
                continue;
            const std::string& uri = text->at("Thumb::URI");
            const auto type = text->find("Thumb::Mimetype");
            // A record without a type passes an empty string, which leaves the decision to the
            // extension in the URI.
            if (!RecordsFileOfTypes(uri, type == text->end() ? "" : type->second, types))
                continue;
            if (std::filesystem::remove(record->path(), entry); entry) {
                error = "cannot remove " + record->path().string() + ": " + entry.message();
                return false;
            }
            removed.push_back("removed " + record->path().string() + " (" + uri + ")");
        }
    }
    return true;
}

}  // namespace thumbnailer
