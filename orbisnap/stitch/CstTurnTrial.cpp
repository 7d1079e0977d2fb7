/*
 * Runs the trial as a small state machine. Begin clears everything and starts trying; while
 * trying, the Note methods latch m_stopped and m_goesRound, and the Keep methods fill the two
 * maps. End reads both flags: a turn drops all state, anything else leaves the maps for the Recall
 * methods, which answer only once the trial is over. Recalled pointers point into those maps, so
 * Begin or Reset invalidates them.
 */
#include "CstTurnTrial.h"

#include "FocalLengthEstimate.h"

namespace {

// Registered steps that, taken all round, make less than this (radians: three quarters of a turn)
// are an open set's; a turn's own steps make about one turn.
constexpr double kShortOfATurn = 1.5 * 3.14159265358979323846;

// Either photograph may hold the registration, so both directions count; at() throws for an id
// missing from the data.
bool Registered(const CstAutoStitchDataMap& data, int32_t a, int32_t b)
{
    return data.at(a)->registrations.contains(b) || data.at(b)->registrations.contains(a);
}

}  // namespace

void CstTurnTrial::Begin()
{
    Reset();
    m_stage = Stage::kTrying;
}

bool CstTurnTrial::End()
{
    const bool turn = IsTrying() && !m_stopped && m_goesRound;
    if (turn) {
        Reset();
        return true;
    }
    m_stage = Stage::kOver;
    return false;
}

void CstTurnTrial::Reset()
{
    m_stage = Stage::kNone;
    m_stopped = m_goesRound = false;
    m_ratings.clear();
    m_firstSolves.clear();
}

void CstTurnTrial::NoteFirstRegistrations(const CstAutoStitchDataMap& data, const std::vector<Pair>& neighbours)
{
    if (!IsTrying() || data.empty())
        return;
    const int32_t first = data.begin()->first, last = data.rbegin()->first;
    bool closingFailed = false;
    for (const auto& [a, b] : neighbours) {
        const bool registered = Registered(data, a, b);
        // Any other unregistered pair returns at once without a verdict, since the gap then need
        // not be the set's ends.
        if (a == last && b == first)
            closingFailed = !registered;
        else if (!registered)
            return;
    }
    m_stopped = m_stopped || closingFailed;
}

void CstTurnTrial::NoteEstimate(const CstFocalEstimate& estimate, size_t registered, size_t neighbours)
{
    if (!IsTrying() || !estimate.found || registered == 0)
        return;
    m_goesRound = m_goesRound || estimate.goesRound;
    // With 8 of 10 pairs registered, a turn of 3.2 scales to 4.0, under about 4.71, and stops the
    // trial; 4.8 scales to 6.0 and goes on.
    const double turnAtSteps = estimate.turn / static_cast<double>(registered) * static_cast<double>(neighbours);
    m_stopped = m_stopped || turnAtSteps < kShortOfATurn;
}

void CstTurnTrial::KeepRating(const Pair& pair, const Lens& lens, double probability,
    const std::vector<CtvMatrix33>& hypotheses)
{
    if (IsTrying())
        m_ratings[{pair, lens}] = Rating{probability, hypotheses};
}

void CstTurnTrial::KeepFirstSolve(const Pair& from, const Lens& lens, const FirstSolve& solve)
{
    // Unlike a rating, which is overwritten, the first solve kept under a key stays.
    if (IsTrying())
        m_firstSolves.emplace(std::make_pair(from, lens), solve);
}

const CstTurnTrial::Rating* CstTurnTrial::RecallRating(const Pair& pair, const Lens& lens) const
{
    if (m_stage != Stage::kOver)
        return nullptr;
    const auto found = m_ratings.find({pair, lens});
    return found != m_ratings.end() ? &found->second : nullptr;
}

const CstTurnTrial::FirstSolve* CstTurnTrial::RecallFirstSolve(const Pair& from, const Lens& lens) const
{
    if (m_stage != Stage::kOver)
        return nullptr;
    const auto found = m_firstSolves.find({from, lens});
    return found != m_firstSolves.end() ? &found->second : nullptr;
}
