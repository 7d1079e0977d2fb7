// A set of photographs not declared a full turn, tried as one first: photographs of a turn are
// mostly taken one after the other round it, so the set's neighbours in input order, the last and
// the first too, are rated and registered as round a declared turn. The set is stitched as a turn
// only when every neighbour holds and their rotations compose to about one turn round one axis.
// The trial stops as soon as what is registered shows an open set, and the set is then stitched
// as one; what the trial found of the pairs is kept with the lens it was found under, so that the
// open set takes it over rather than finding it again and ends as it would have without the trial.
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
    // what it kept of the pairs is offered to the open set, under the lenses it was found under.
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

    // ---- What the trial found of the pairs, kept and taken over ----
    //
    // A pair's rating, and the solves of its first hypotheses, depend on the images and on the
    // lens they are made under alone. What the trial finds of them is kept with that lens; once it
    // is over, the open set's road takes over what was kept for a pair under the lens it looks at
    // the pair under, and finds the rest itself.
    struct Lens {
        double focal = 0;  // pixels
        double distortion = 0;
        auto operator<=>(const Lens&) const = default;
    };
    // Kept while trying only.
    void KeepRating(const Pair& pair, const Lens& lens, double probability, const std::vector<CtvMatrix33>& hypotheses);
    void KeepFirstSolve(const Pair& from, const Lens& lens, const FirstSolve& solve);
    // Once the trial is over: what was kept for the pair (as rated; (from, to) as solved) under
    // that lens, or null.
    const Rating* RecallRating(const Pair& pair, const Lens& lens) const;
    const FirstSolve* RecallFirstSolve(const Pair& from, const Lens& lens) const;

private:
    enum class Stage { kNone, kTrying, kOver };

    Stage m_stage = Stage::kNone;
    bool m_stopped = false;
    bool m_goesRound = false;
    std::map<std::pair<Pair, Lens>, Rating> m_ratings;  // (first, second) as rated
    std::map<std::pair<Pair, Lens>, FirstSolve> m_firstSolves;  // (from, to)
};
