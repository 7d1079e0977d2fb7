// All markers of a project, each filed under four keys, with two ranges of marker numbers per
// shot that the project file uses to classify the markers it writes.
#pragma once

#include <map>

#include "CtvMarker.h"
#include "CtvMultiDimArray.h"

// Keys, in dimension order: class (0 or 4: two sets of markers side by side), face (0 to 5 on a
// cube shot, else 0), shot (its element id) and number (shared by the markers of one scene point
// in every shot, and by the locator of that point). The line order of dimension 3 thus lists a
// shot's markers of one class and face by number; that of dimension 2 lists, for one number,
// every shot that sees the point.
class CtvMarkerDatabase : public CtvMultiDimArray<CtvMarker> {
public:
    CtvMarkerDatabase();
    CtvMarkerDatabase(const CtvMarkerDatabase& other) = default;
    // Becomes a copy of the other database: its markers and its four range maps. The kernels'
    // undoable actions keep snapshots this way.
    CtvMarkerDatabase& operator=(const CtvMarkerDatabase& other);
    ~CtvMarkerDatabase() override = default;

    // No markers and no ranges; the storage stays.
    void Clear() override;

    // Query along dimension 0, 1, 2 or 3. A shot's markers: QueryNumbers (class, face, shot, 0);
    // the shots that see marker n: QueryShots (class, face, 0, n).
    Iterator QueryClasses(int markerClass, int face, int shot, int number);
    Iterator QueryFaces(int markerClass, int face, int shot, int number);
    Iterator QueryShots(int markerClass, int face, int shot, int number);
    Iterator QueryNumbers(int markerClass, int face, int shot, int number);

    // The shot's first and second range of marker numbers, inserted or overwritten.
    void SetNumberRange(int shot, int first, int last);
    void SetNumberRange2(int shot, int first, int last);
    // first and last are 0, or the stored values where present; true only when both are stored.
    bool GetNumberRange(int shot, int& first, int& last) const;
    bool GetNumberRange2(int shot, int& first, int& last) const;
    void RemoveNumberRange(int shot);
    void RemoveNumberRange2(int shot);

    // The mean residual of one shot's markers of that class and face (numbers from 0 on), or of
    // one number's markers over all shots (shot ids from 0 on); 0 when there are none.
    double GetMeanResidual(int markerClass, int face, int shot);
    double GetMeanResidualOfNumber(int markerClass, int face, int number);

private:
    using RangeMap = std::map<int, int>;  // shot id -> marker number

    static double MeanResidual(Iterator walk);

    RangeMap m_rangeFirst;
    RangeMap m_rangeLast;
    RangeMap m_range2First;
    RangeMap m_range2Last;
};
