// The failure records of thumbnail services: in $XDG_CACHE_HOME/thumbnails/fail/<service>/, a
// small PNG per file the service could not make a thumbnail of, naming the file (Thumb::URI, some
// services also its type, Thumb::Mimetype), so that it never tries that file again. GNOME's
// thumbnail factory records every file it had no thumbnailer for, or whose thumbnailer it could not
// start; installing the thumbnailer makes the records of the suite's files obsolete.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace thumbnailer {

// The files the thumbnailer takes: their MIME types and their name extensions (lower case, no dot).
struct FileTypes {
    std::vector<std::string> mimeTypes;
    std::vector<std::string> extensions;
};

// The types and globs ("*.ext") of a shared-mime-info package.
FileTypes TypesOfMimePackage(const std::string& package);

// Whether a record's text names a local file of those types, by its type or its name's extension
// (without regard to case, as the package's globs match).
bool RecordsFileOfTypes(const std::string& uri, const std::string& mimeType, const FileTypes& types);

// Removes, in every service's folder under `failFolder`, the records of local files of `types`;
// other records, and files that are no readable PNG, stay. Appends "removed <record> (<uri>)" to
// `removed` for each. False with the reason in `error` when a record cannot be removed.
bool ForgetFailures(const std::filesystem::path& failFolder, const FileTypes& types, std::vector<std::string>& removed,
                    std::string& error);

}  // namespace thumbnailer
