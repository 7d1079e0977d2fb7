/*
 * Compares the project's shots with the current stitch and words the difference for the user.
 * GetLeftOutShots finds the missing ids, GetLeftOutPhotographs gives each a kind using what the
 * mosaic kernel kept of its last automatic run, and DescribeLeftOutPhotographs fills the message
 * templates. Nothing is stored here: everything is looked up by id in the kernel passed in, so a
 * shot deleted between these steps is simply not mentioned.
 */
#include "LeftOutShots.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/CtvDatabase.h"
#include "core/CtvMessageServer.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/Paths.h"
#include "mosaic/CstkKernel.h"

namespace {

constexpr int kOneLeftOutMessage = 20004017;  // "The photograph %s could not be placed ..."
constexpr int kSeveralLeftOutMessage = 20004018;  // "%d photographs could not be placed ...: %s."
constexpr int kLoadedTwiceMessage = 20004019;  // "Loaded twice: %s; the second is left out."
constexpr int kCopyMessage = 20004020;  // "%s is a copy of %s and is left out."
constexpr char kElision[] = "\u2026";

std::string FileNameOf(CstkKernel& kernel, int shotId)
{
    const CtvShot* shot = kernel.GetDatabase().FindShot(shotId);
    // The empty name for an unknown id is what DescribeLeftOutPhotographs tests to skip a
    // photograph.
    return shot ? GetFileName(shot->GetImageFile()).ToStdString() : std::string();
}

// The names comma separated; more than `longest` give the first ones, an ellipsis and the last.
std::string JoinNames(const std::vector<std::string>& names, int longest)
{
    std::string joined;
    const size_t count = names.size();
    // Two is the least that can show both a first and a last name.
    const size_t shown = std::max(longest, 2);
    for (size_t i = 0; i < count; ++i) {
        std::string name = names[i];
        // With five names A to E and a longest of 3, A and B are kept, C becomes the ellipsis, D
        // is skipped and E closes the list: three names around one mark.
        if (count > shown && i >= shown - 1 && i + 1 < count) {
            if (i != shown - 1)
                continue;
            name = kElision;
        }
        if (!joined.empty())
            joined += ", ";
        joined += name;
    }
    return joined;
}

// For templates that take text alone. Both arguments are passed each time, and a template with a
// single %s leaves the second unused.
CtvString Format(int message, const std::string& first, const std::string& second = std::string())
{
    const std::string format = CtvMessageServer::GetInstance()->GetMessage(message).ToStdString();
    CtvString text;
    CtvString::Format(text, format.c_str(), first.c_str(), second.c_str());
    return text;
}

}  // namespace

std::vector<int> GetLeftOutShots(CstkKernel& kernel)
{
    std::vector<int> leftOut;
    const CtvStitch* stitch = kernel.Seamer().GetCurrentStitch();
    if (!stitch)
        return leftOut;
    for (auto shots = kernel.GetDatabase().GetShotIterator(); !shots.IsAtEnd(); shots.Next())
        if (!stitch->shots.contains(shots.GetId()))
            leftOut.push_back(shots.GetId());
    return leftOut;
}

std::vector<LeftOutPhotograph> GetLeftOutPhotographs(CstkKernel& kernel)
{
    std::vector<LeftOutPhotograph> photographs;
    const CtvStitch* stitch = kernel.Seamer().GetCurrentStitch();
    if (!stitch)
        return photographs;
    CtvDatabase& database = kernel.GetDatabase();
    // The first photograph in the panorama of each file: a file loaded again is the same
    // photograph, whatever the engine made of its pixels.
    std::map<std::u16string, int> placedFiles;
    // emplace keeps the first id for a file, so when the panorama holds the same file twice, the
    // earlier shot in database order is the one referred to.
    for (auto shots = database.GetShotIterator(); !shots.IsAtEnd(); shots.Next())
        if (stitch->shots.contains(shots.GetId()))
            placedFiles.emplace(shots.Get()->GetImageFile().ToStdWString(), shots.GetId());
    // Indexed by shot id for the lookup below; a later record for the same shot replaces an
    // earlier one.
    std::map<int, CmosKernel::LeftOutShot> found;
    for (const CmosKernel::LeftOutShot& shot : kernel.Mosaic().GetLastAutoStitchLeftOut())
        found[shot.shot] = shot;
    for (int id : GetLeftOutShots(kernel)) {
        LeftOutPhotograph photograph{id, LeftOutPhotograph::kNotPlaced, 0};
        // FindShot cannot fail here, since the ids were just taken from this database. Files are
        // compared by their stored path, character for character.
        const auto placed = placedFiles.find(database.FindShot(id)->GetImageFile().ToStdWString());
        const auto reason = found.find(id);
        // The file test comes before the engine's finding, so a reloaded file counts as loaded
        // twice even if the engine recorded it as a copy.
        if (placed != placedFiles.end()) {
            // A finding is used only while the other shot still exists; otherwise the photograph
            // stays not placed, with 0 as its other.
            photograph = {id, LeftOutPhotograph::kLoadedTwice, placed->second};
        } else if (reason != found.end() && database.FindShot(reason->second.other)) {
            const bool copy = reason->second.reason == CmosKernel::LeftOutShot::Reason::kCopy;
            photograph = {id, copy ? LeftOutPhotograph::kCopy : LeftOutPhotograph::kNotPlaced, reason->second.other};
        }
        photographs.push_back(photograph);
    }
    return photographs;
}

std::string ListShotNames(CstkKernel& kernel, const std::vector<int>& shots)
{
    std::vector<std::string> names;
    // Unknown ids are dropped, which avoids empty entries between the commas.
    for (int id : shots)
        if (kernel.GetDatabase().FindShot(id))
            names.push_back(FileNameOf(kernel, id));
    return JoinNames(names, INT_MAX);
}

CtvString DescribeLeftOutPhotographs(CstkKernel& kernel, const std::vector<LeftOutPhotograph>& photographs,
                                     int longestList)
{
    std::vector<std::string> twice, notPlaced;
    std::vector<CtvString> sentences;
    for (const LeftOutPhotograph& photograph : photographs) {
        const std::string name = FileNameOf(kernel, photograph.shot);
        if (name.empty())
            continue;
        // Each copy makes its own sentence because it names its original, while the other two
        // kinds are collected into one sentence apiece.
        if (photograph.kind == LeftOutPhotograph::kLoadedTwice)
            twice.push_back(name);
        else if (photograph.kind == LeftOutPhotograph::kCopy)
            sentences.push_back(Format(kCopyMessage, name, FileNameOf(kernel, photograph.other)));
        else
            notPlaced.push_back(name);
    }
    // The copies are already in the list, so this sentence is inserted in front of them.
    if (!twice.empty())
        sentences.insert(sentences.begin(), Format(kLoadedTwiceMessage, JoinNames(twice, longestList)));
    if (notPlaced.size() == 1) {
        sentences.push_back(Format(kOneLeftOutMessage, notPlaced.front()));
    } else if (!notPlaced.empty()) {
        // This template starts with a number, so it cannot go through the text-only Format helper.
        const std::string format = CtvMessageServer::GetInstance()->GetMessage(kSeveralLeftOutMessage).ToStdString();
        CtvString text;
        CtvString::Format(text, format.c_str(), static_cast<int>(notPlaced.size()), JoinNames(notPlaced, longestList).c_str());
        sentences.push_back(text);
    }
    CtvString text;
    for (const CtvString& sentence : sentences) {
        if (!text.IsEmpty())
            text += CtvString(" ");
        text += sentence;
    }
    return text;
}
