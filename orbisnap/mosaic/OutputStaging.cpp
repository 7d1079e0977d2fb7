/*
 * Keeps a list of final names with their staging names, which Stage fills and Commit or Discard
 * empties. Stage only works out names; whether a file was really written is seen on disk later.
 * Commit picks the written files, checks their final names, renames, and then either removes the
 * backups or undoes the renames. After either outcome the list is empty, so the destructor finds
 * nothing left to discard.
 */
#include "detail/OutputStaging.h"

#include <cstdio>
#include <sys/stat.h>

#include "core/Paths.h"
#include "win/WinPath.h"

namespace {

bool Exists(const std::string& path)
{
    // lstat does not follow links, so even a dangling link counts as existing.
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

bool OutputStagingIsRegularFile(const std::string& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

OutputStaging::~OutputStaging() { Discard(); }

CtvString OutputStaging::Stage(const CtvString& finalPath)
{
    if (finalPath.IsEmpty())
        return finalPath;
    // A second entry for one path would make Commit move the file it had just placed aside as the
    // earlier one, then fail for want of a staging file.
    for (const Entry& entry : m_entries)
        if (entry.finalPath == finalPath)
            return MakeStagingName(finalPath);
    Entry entry;
    entry.finalPath = finalPath;
    const CtvString staging = MakeStagingName(finalPath);
    if (!win::ToPosixPath(finalPath.ToStdString(), entry.finalPosix) ||
        !win::ToPosixPath(staging.ToStdString(), entry.stagingPosix))
        return finalPath;  // unmappable: the writer fails on it as it would on the final name
    m_entries.push_back(entry);
    return staging;
}

CtvString OutputStaging::MakeStagingName(const CtvString& finalPath)
{
    CtvString drive, directory, title, extension;
    SplitPath(finalPath, drive, directory, title, extension);
    return drive + directory + title + CtvString("~staging") + extension;
}

bool OutputStaging::Commit()
{
    std::vector<const Entry*> written;
    for (const Entry& entry : m_entries)
        if (OutputStagingIsRegularFile(entry.stagingPosix))
            written.push_back(&entry);
    // Checked for all files before the first rename, so a refusal here has moved nothing.
    for (const Entry* entry : written)
        if (Exists(entry->finalPosix) && !OutputStagingIsRegularFile(entry->finalPosix)) {
            Discard();
            return false;
        }
    // The earlier files step aside under backup names first, so that a failing rename can put
    // every one of them back.
    struct Move {
        const Entry* entry;
        std::string backup;  // empty when there was no earlier file
        bool placed = false;
    };
    std::vector<Move> moves;
    bool ok = true;
    for (const Entry* entry : written) {
        Move move{entry, {}};
        if (Exists(entry->finalPosix)) {
            move.backup = entry->finalPosix + "~backup";
            if (std::rename(entry->finalPosix.c_str(), move.backup.c_str()) != 0) {
                ok = false;
                break;
            }
        }
        // Recorded before the second rename, so that the backup is still put back if that rename
        // fails.
        moves.push_back(move);
        if (std::rename(entry->stagingPosix.c_str(), entry->finalPosix.c_str()) != 0) {
            ok = false;
            break;
        }
        moves.back().placed = true;
    }
    for (Move& move : moves) {
        if (ok) {
            if (!move.backup.empty())
                std::remove(move.backup.c_str());
            continue;
        }
        // If the second of two files cannot be placed, the first is removed again and both backups
        // return to their final names.
        if (move.placed)
            std::remove(move.entry->finalPosix.c_str());
        if (!move.backup.empty())
            std::rename(move.backup.c_str(), move.entry->finalPosix.c_str());
    }
    if (!ok) {
        Discard();
        return false;
    }
    m_entries.clear();
    return true;
}

void OutputStaging::Discard()
{
    for (const Entry& entry : m_entries)
        if (OutputStagingIsRegularFile(entry.stagingPosix))
            std::remove(entry.stagingPosix.c_str());
    m_entries.clear();
}
