#include "CtvImageLMSGeneric.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CrtRandom.h"
#include "CtvDisto1Camera.h"
#include "CtvMatrix33.h"
#include "core/WorkerPool.h"

namespace {

constexpr int32_t kLargestSampleSize = 4;
// Samples scored by one piece of work, and the least samples x points worth sharing out.
constexpr int32_t kSamplesPerPiece = 16;
constexpr int64_t kSmallestSharedScoring = 20000;

// The number of k-subsets of n elements, exact for every int32 n.
unsigned __int128 SubsetCount(int32_t n, int32_t k)
{
    if (n < k)
        return 0;
    unsigned __int128 count = 1;
    for (int32_t i = 0; i < k; ++i)
        count = count * static_cast<unsigned __int128>(n - i) / static_cast<unsigned __int128>(i + 1);
    return count;
}

void Append(CtvImageLMSSampleTable& table, const int32_t* sample)
{
    table.indices.insert(table.indices.end(), sample, sample + table.sampleSize);
    ++table.storedCount;
}

// Every subset, largest index slowest and every index counting down: for k = 2,
// {n-2, n-1}, {n-3, n-1}, ..., {0, n-1}, {n-3, n-2}, ..., {0, 1}.
void AppendAllSubsets(CtvImageLMSSampleTable& table, int32_t n)
{
    const int32_t k = table.sampleSize;
    int32_t sample[kLargestSampleSize];
    // sample[k-1] runs from n-1 down to k-1; each lower slot from one below its upper neighbour
    // down to its own index.
    auto fill = [&](auto&& self, int32_t slot, int32_t top) -> void {
        for (int32_t value = top; value >= slot; --value) {
            sample[slot] = value;
            if (slot == 0)
                Append(table, sample);
            else
                self(self, slot - 1, value - 1);
        }
    };
    fill(fill, k - 1, n - 1);
}

// The samples drawn so far, for telling a new one from a repeat: an open-addressed table of the
// samples' indices packed into one number each (every index is below 2^15), kept by each thread
// from one fit to the next. The fits draw a sample per point thousands of times a stitch: a
// tree's node a sample made every thread queue on the allocator's lock.
class DrawnSamples {
public:
    void Reset(int32_t expected)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * std::size_t(expected))
            capacity *= 2;
        m_slots.assign(capacity, kEmpty);
        m_mask = capacity - 1;
    }
    // True when the sample was not drawn before; it is then counted as drawn.
    bool Insert(const std::array<int32_t, kLargestSampleSize>& sample)
    {
        uint64_t key = 0;
        for (const int32_t index : sample)
            key = key << 16 | uint64_t(uint16_t(index));
        for (std::size_t slot = std::size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & m_mask;; slot = (slot + 1) & m_mask) {
            if (m_slots[slot] == kEmpty) {
                m_slots[slot] = key;
                return true;
            }
            if (m_slots[slot] == key)
                return false;
        }
    }

private:
    static constexpr uint64_t kEmpty = ~uint64_t(0);  // no sample packs to it: its indices are below 2^15
    std::vector<uint64_t> m_slots;
    std::size_t m_mask = 0;
};

void AppendRandomSubsets(CtvImageLMSSampleTable& table, int32_t count, int32_t n)
{
    const int32_t k = table.sampleSize;
    // The generator's values stop at 32767: beyond that index no sample can reach, so a request
    // for more samples than those indices allow ends when it has them all.
    const int32_t reachable = std::min<int32_t>(n, CrtRandom::kMax + 1);
    const unsigned __int128 available = SubsetCount(reachable, k);
    const int32_t wanted = available < static_cast<unsigned __int128>(count) ? int32_t(available) : count;
    thread_local DrawnSamples stored;
    stored.Reset(wanted);
    table.indices.reserve(std::size_t(wanted) * std::size_t(k));
    while (table.storedCount < wanted) {
        std::array<int32_t, kLargestSampleSize> sample{};
        for (int32_t j = 0; j < k; ++j)
            sample[j] = CrtRandom::Next() % n;
        for (int32_t j = 1; j < k; ++j)
            while (std::find(sample.begin(), sample.begin() + j, sample[j]) != sample.begin() + j)
                sample[j] = CrtRandom::Next() % n;
        // At most four values: an insertion sort.
        for (int32_t j = 1; j < k; ++j)
            for (int32_t i = j; i > 0 && sample[i - 1] > sample[i]; --i)
                std::swap(sample[i - 1], sample[i]);
        if (stored.Insert(sample))
            Append(table, sample.data());
    }
}

}  // namespace

template <class T>
CtvImageLMSGeneric<T>::CtvImageLMSGeneric() : CtvImageLMSGeneric(1000, 9, 2)
{
}

template <class T>
CtvImageLMSGeneric<T>::CtvImageLMSGeneric(int32_t samples, int32_t threshold_, int32_t quantileDivisor_)
    : sampleSize(0), sampleCount(samples), threshold(threshold_), quantileDivisor(quantileDivisor_), inlierCount(0),
      outlierCount(0), rmsResidual(0)
{
}

template <class T>
void CtvImageLMSGeneric<T>::GenerateSamples(int32_t count, CtvImageLMSSampleTable& table, int32_t n)
{
    CrtRandom::Seed(42);
    table.storedCount = 0;
    table.indices.clear();
    if (table.sampleSize < 2 || table.sampleSize > kLargestSampleSize || count <= 0)
        return;
    if (static_cast<unsigned __int128>(count) >= SubsetCount(n, table.sampleSize))
        AppendAllSubsets(table, n);
    else
        AppendRandomSubsets(table, count, n);
}

template <class T>
bool CtvImageLMSGeneric<T>::Compute(const PointMap& first, PointMap& second, bool classify)
{
    const int32_t k = sampleSize;
    if (k < 2 || k > kLargestSampleSize || first.size() < std::size_t(k) || quantileDivisor <= 0)
        return false;

    std::vector<CtvVect2<double>> p, q;
    std::vector<int32_t> ids;
    auto b = second.cbegin();
    for (auto a = first.cbegin(); a != first.cend() && b != second.cend();) {
        if (a->first < b->first) {
            ++a;
        } else if (b->first < a->first) {
            ++b;
        } else {
            p.push_back(a->second);
            q.push_back(b->second);
            ids.push_back(a->first);
            ++a;
            ++b;
        }
    }
    const int32_t n = int32_t(ids.size());

    CtvImageLMSSampleTable table;
    table.sampleSize = k;
    GenerateSamples(sampleCount, table, n);

    std::vector<CtvVect2<double>> sampleP(k), sampleQ(k);
    auto gather = [&](int32_t s, std::vector<CtvVect2<double>>& intoP, std::vector<CtvVect2<double>>& intoQ) {
        for (int32_t j = 0; j < k; ++j) {
            const int32_t index = table.indices[std::size_t(s) * std::size_t(k) + std::size_t(j)];
            intoP[j] = p[index];
            intoQ[j] = q[index];
        }
    };

    // Each sample's score, DBL_MAX when its fit fails or too few points have an image. Samples are
    // scored apart from each other, so pieces of them may run side by side on copies of the
    // fitter; the choice below reads the scores in sample order either way.
    const std::size_t rank = std::size_t(n / quantileDivisor);
    std::vector<double> scores(std::size_t(table.storedCount), DBL_MAX);
    // A sample whose score cannot fall below that of an earlier sample of its piece is never the
    // one chosen: its points stop once too few are left for more than `rank` errors below it.
    auto score = [&](CtvImageLMSGeneric& fitter, int32_t from, int32_t to) {
        std::vector<CtvVect2<double>> ownP(k), ownQ(k);
        std::vector<double> errors;
        errors.reserve(std::size_t(n));
        double pieceBest = DBL_MAX;
        for (int32_t s = from; s < to; ++s) {
            gather(s, ownP, ownQ);
            if (!fitter.Fit(ownP, ownQ, false))
                continue;
            errors.clear();
            std::size_t below = 0;  // errors under the piece's best so far
            bool beaten = false;
            for (int32_t i = 0; i < n; ++i) {
                if (below + std::size_t(n - i) <= rank) {
                    beaten = true;
                    break;
                }
                CtvVect2<double> mapped;
                if (!fitter.Apply(p[i], mapped, false))
                    continue;
                const double dx = mapped.x - q[i].x, dy = mapped.y - q[i].y;
                const double e = dx * dx + dy * dy;
                // A value that is not a number has no rank; it counts as a point without an image.
                if (!std::isnan(e)) {
                    errors.push_back(e);
                    below += e < pieceBest ? 1 : 0;
                }
            }
            if (!beaten && rank < errors.size()) {
                std::nth_element(errors.begin(), errors.begin() + std::ptrdiff_t(rank), errors.end());
                scores[std::size_t(s)] = errors[rank];
                pieceBest = std::min(pieceBest, errors[rank]);
            }
        }
    };
    const int64_t work = int64_t(table.storedCount) * n;
    if (work >= kSmallestSharedScoring && NewSampleScorer()) {
        const int32_t pieces = (table.storedCount + kSamplesPerPiece - 1) / kSamplesPerPiece;
        WorkerPool::RunOnCurrent(pieces, [&](int piece) {
            const std::unique_ptr<CtvImageLMSGeneric> fitter = NewSampleScorer();
            score(*fitter, piece * kSamplesPerPiece, std::min(table.storedCount, (piece + 1) * kSamplesPerPiece));
        });
    } else {
        score(*this, 0, table.storedCount);
    }
    double best = DBL_MAX;
    int32_t bestSample = -1;
    for (int32_t s = 0; s < table.storedCount; ++s)
        if (scores[std::size_t(s)] < best) {  // on equal scores the earlier sample stays
            best = scores[std::size_t(s)];
            bestSample = s;
        }
    if (bestSample < 0)
        return false;

    gather(bestSample, sampleP, sampleQ);
    Fit(sampleP, sampleQ, true);
    if (!classify)
        return true;

    // The result model is the best sample's exact fit; it is not refitted to the inliers.
    const std::size_t before = second.size();
    int32_t inliers = 0;
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        CtvVect2<double> mapped;
        double e = NAN;
        if (Apply(p[i], mapped, true)) {
            const double dx = mapped.x - q[i].x, dy = mapped.y - q[i].y;
            e = dx * dx + dy * dy;
        }
        if (e < threshold) {
            ++inliers;
            sum += e;
        } else {
            second.erase(ids[i]);
        }
    }
    inlierCount = inliers;
    outlierCount = int32_t(before) - inliers;
    rmsResidual = inliers > 0 ? std::sqrt(sum / inliers) : 0.0;
    return true;
}

template class CtvImageLMSGeneric<CtvMatrix33>;
template class CtvImageLMSGeneric<CtvDisto1Camera>;
