// A set of photographs not declared a full turn, tried as one first: photographs of a turn are
// mostly taken one after the other round it, so the set's neighbours in input order, the last and
// the first too, are rated and registered as round a declared turn. The set is stitched as a turn
// only when every neighbour holds and their rotations compose to about one turn round one axis.
// The trial stops as soon as what is registered shows an open set, and the set is then stitched
// as one; what the trial's first look at the pairs found is kept for that, so that the open set
// takes it over rather than finding it again and ends as it would have without the trial.
//
// The automatic stitch owns one trial; the trial holds its whole state and its rules, the stitch
// tells it what the registrations show and asks it what to do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <variant>
#include <vector>

#include "CstAutoStitchData.h"

struct CstFocalEstimate;

class CstTurnTrial {
public:
    using Pair = std::pair<int32_t, int32_t>;
    // A pair's rating: its probability and its hypotheses.
    struct Rating {
        double probability = 0;
        std::vector<CtvMatrix33> hypotheses;
    };
    // What a pair's first hypotheses found: its registration, or the matches they left.
    using FirstSolve = std::variant<CstPairRegistration, CtvPointMap>;

    // Starts trying the set as a turn, forgetting any trial before.
    void Begin();
    bool IsTrying() const { return m_stage == Stage::kTrying; }
    // Whether what was registered showed an open set: the trial goes no further.
    bool HasStopped() const { return IsTrying() && m_stopped; }
    // Ends the trial. True when the set is a turn: the trial did not stop, and an estimate of the
    // lens showed the neighbours' rotations composing to about one turn round one axis. Otherwise
    // the first look it kept is offered to the open set's first look.
    bool End();
    // Forgets the trial and what it kept.
    void Reset();

    // ---- The rules, told what the trial's registrations show ----

    // After the neighbours' first hypotheses: every neighbour registered but the last and the
    // first is an open set. `neighbours` in input order, the last and the first last.
    void NoteFirstRegistrations(const CstAutoStitchDataMap& data, const std::vector<Pair>& neighbours);
    // An estimate of the lens from `registered` of the `neighbours` pairs. Its rotations turning
    // about once round make the set a turn (any estimate of the trial may show it: a later one may
    // lack a pair); the registered steps, taken all round, coming well short of a turn make it open.
    void NoteEstimate(const CstFocalEstimate& estimate, size_t registered, size_t neighbours);

    // ---- The first look at the pairs, kept and taken over ----
    //
    // Each road (the trial's, then the open set's) looks first at its pairs under the same common
    // lens: its first rating of the pairs, then the solves of their first hypotheses. The trial's
    // first of each is kept; the open set's first of each takes over what was kept for the pairs
    // it looks at too. Later ratings and solves run under other lenses and are neither.
    enum class Memory { kNone, kKeep, kRecall };
    // What the road's next rating, or solve of first hypotheses, does with the first look.
    Memory NextRating() { return Next(m_ratingsBegun); }
    Memory NextFirstSolves() { return Next(m_firstSolvesBegun); }
    void KeepRating(const Pair& pair, double probability, const std::vector<CtvMatrix33>& hypotheses);
    const Rating* RecallRating(const Pair& pair) const;
    void KeepFirstSolve(const Pair& from, const FirstSolve& solve);
    const FirstSolve* RecallFirstSolve(const Pair& from) const;

private:
    enum class Stage { kNone, kTrying, kOver };
    Memory Next(int& begun);

    Stage m_stage = Stage::kNone;
    bool m_stopped = false;
    bool m_goesRound = false;
    // Ratings and first solves begun on the current road.
    int m_ratingsBegun = 0, m_firstSolvesBegun = 0;
    std::map<Pair, Rating> m_ratings;  // (first, second) as rated
    std::map<Pair, FirstSolve> m_firstSolves;  // (from, to)
};
