// One thumbnail made as a desktop thumbnail service asks for it: the shell extension loaded by
// name, the file's thumbnail handler found in the registry, bound and asked for a square picture,
// which is written as PNG.
#pragma once

#include <string>

namespace thumbnailer {

// Writes the thumbnail of `inputPath` (POSIX), `size` x `size` pixels, into `outputPath` as PNG,
// with the file's URI and modification time (Thumb::URI, Thumb::MTime) as every thumbnail cache
// entry has them. False with the reason in `error` when the shell extension's readers find no
// picture in the file (a file of another type, damaged, or without one), it has no handler or the
// picture cannot be written; `outputPath` is then left as it was, or empty when writing into it
// failed part-way.
//
// The handler is looked up in the registry the program sees. When no handler is registered there
// (first use, or a sandbox that hides the user's configuration folder), the shell extension is
// registered for this run only, in a registry the process keeps in memory: the run writes nothing
// but the thumbnail.
bool MakeThumbnail(const std::string& inputPath, const std::string& outputPath, int size, std::string& error);

}  // namespace thumbnailer
