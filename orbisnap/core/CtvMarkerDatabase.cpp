/*
 * Adds number ranges per shot and mean residuals to the generic four-key array. Each query fixes
 * the dimension to scan and passes the keys on in dimension order; the means walk such a query to
 * its end. The ranges live in maps apart from the markers, so removing markers leaves them in
 * place, while copying and Clear handle both together.
 */
#include "CtvMarkerDatabase.h"

namespace {

constexpr int kKeyCount = 4;  // class, face, shot, number
constexpr int kInitialCapacity = 300;
// Adding marker 301 raises the capacity from 300 to 500.
constexpr int kGrowStep = 200;

// The values are the array's dimension indices, so they must keep the order in which Query
// receives the keys.
enum Dimension { kClass, kFace, kShot, kNumber };

void StoreRange(std::map<int, int>& firsts, std::map<int, int>& lasts, int shot, int first, int last)
{
    firsts[shot] = first;
    lasts[shot] = last;
}

bool ReadRange(const std::map<int, int>& firsts, const std::map<int, int>& lasts, int shot, int& first, int& last)
{
    // A stored bound may itself be 0, so only the return value tells it from a missing one.
    first = 0;
    last = 0;
    const auto storedFirst = firsts.find(shot);
    const auto storedLast = lasts.find(shot);
    if (storedFirst != firsts.end())
        first = storedFirst->second;
    if (storedLast != lasts.end())
        last = storedLast->second;
    return storedFirst != firsts.end() && storedLast != lasts.end();
}

}  // namespace

CtvMarkerDatabase::CtvMarkerDatabase() : CtvMultiDimArray<CtvMarker>(kKeyCount, kInitialCapacity, kGrowStep, nullptr) {}

CtvMarkerDatabase& CtvMarkerDatabase::operator=(const CtvMarkerDatabase& other)
{
    if (this == &other)
        return *this;
    // Everything that can fail comes first, so that a failed copy leaves this database whole.
    RangeMap rangeFirst = other.m_rangeFirst;
    RangeMap rangeLast = other.m_rangeLast;
    RangeMap range2First = other.m_range2First;
    RangeMap range2Last = other.m_range2Last;
    // This is the last step that can throw; the swaps below only exchange contents, and the old
    // ranges go with the locals.
    CopyFrom(other);
    m_rangeFirst.swap(rangeFirst);
    m_rangeLast.swap(rangeLast);
    m_range2First.swap(range2First);
    m_range2Last.swap(range2Last);
    return *this;
}

void CtvMarkerDatabase::Clear()
{
    // The qualified name matters: a plain Clear() would call this override again without end.
    CtvMultiDimArray<CtvMarker>::Clear();
    m_rangeFirst.clear();
    m_rangeLast.clear();
    m_range2First.clear();
    m_range2Last.clear();
}

CtvMarkerDatabase::Iterator CtvMarkerDatabase::QueryClasses(int markerClass, int face, int shot, int number)
{
    return Query(kClass, markerClass, face, shot, number);
}

CtvMarkerDatabase::Iterator CtvMarkerDatabase::QueryFaces(int markerClass, int face, int shot, int number)
{
    return Query(kFace, markerClass, face, shot, number);
}

CtvMarkerDatabase::Iterator CtvMarkerDatabase::QueryShots(int markerClass, int face, int shot, int number)
{
    return Query(kShot, markerClass, face, shot, number);
}

CtvMarkerDatabase::Iterator CtvMarkerDatabase::QueryNumbers(int markerClass, int face, int shot, int number)
{
    return Query(kNumber, markerClass, face, shot, number);
}

void CtvMarkerDatabase::SetNumberRange(int shot, int first, int last)
{
    StoreRange(m_rangeFirst, m_rangeLast, shot, first, last);
}

void CtvMarkerDatabase::SetNumberRange2(int shot, int first, int last)
{
    StoreRange(m_range2First, m_range2Last, shot, first, last);
}

bool CtvMarkerDatabase::GetNumberRange(int shot, int& first, int& last) const
{
    return ReadRange(m_rangeFirst, m_rangeLast, shot, first, last);
}

bool CtvMarkerDatabase::GetNumberRange2(int shot, int& first, int& last) const
{
    return ReadRange(m_range2First, m_range2Last, shot, first, last);
}

void CtvMarkerDatabase::RemoveNumberRange(int shot)
{
    m_rangeFirst.erase(shot);
    m_rangeLast.erase(shot);
}

void CtvMarkerDatabase::RemoveNumberRange2(int shot)
{
    m_range2First.erase(shot);
    m_range2Last.erase(shot);
}

double CtvMarkerDatabase::MeanResidual(Iterator walk)
{
    double sum = 0.0;
    int count = 0;
    for (; walk.Matches(); walk.Next()) {
        sum += walk.GetItem().residual;
        ++count;
    }
    // Residuals 0.5 and 1.5 give 2.0 / 2 = 1.0; the test for no markers avoids 0 / 0.
    return count == 0 ? 0 : sum / count;
}

double CtvMarkerDatabase::GetMeanResidual(int markerClass, int face, int shot)
{
    // The 0 is where the scan starts, not a number to match: with markers -1, 3 and 7 it begins at
    // 3.
    return MeanResidual(QueryNumbers(markerClass, face, shot, 0));
}

double CtvMarkerDatabase::GetMeanResidualOfNumber(int markerClass, int face, int number)
{
    // Here the 0 stands in the shot's place, so the scan runs across shots for one fixed number.
    return MeanResidual(QueryShots(markerClass, face, 0, number));
}
