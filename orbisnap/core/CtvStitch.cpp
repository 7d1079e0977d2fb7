/*
 * Answers membership questions about a panorama's shots and sorts the shots into connected groups.
 * ComputeGroups makes three passes with a scratch copy of the links: it numbers the shots linked
 * to themselves alone, closes the links transitively, then numbers the sets that remain.
 */
#include "CtvStitch.h"

#include "CtvShot.h"

bool CtvStitch::ContainsShot(const CtvShot* shot) const
{
    for (const auto& [id, member] : shots)
        if (member == shot)
            return true;
    return false;
}

int CtvStitch::CountMarkedShots() const
{
    int count = 0;
    for (const auto& [id, shot] : shots)
        if (shot && shot->GetMark() != 0)
            ++count;
    return count;
}

void CtvStitch::ComputeGroups()
{
    // The closure below adds derived links and missing rows; made in a copy, they do not reach
    // links.
    LinkMap copy = links;
    int group = 1;
    std::set<int> pending;

    // Shots stitched alone form a group each.
    for (const auto& [id, shot] : shots) {
        const auto row = copy.find(id);
        bool self = false, partner = false;
        if (row != copy.end()) {
            for (const auto& [other, linked] : row->second) {
                if (linked && other == id)
                    self = true;
                else if (linked)
                    partner = true;
            }
        }
        if (self && !partner) {
            links[id][id] = false;
            copy[id][id] = false;
            groups.insert(group);
            if (shot)
                shot->SetMark(group);
            ++group;
        } else {
            pending.insert(id);
        }
    }

    // Transitive closure over the members: every member then has a row.
    for (const auto& i : shots)
        for (const auto& j : shots)
            for (const auto& k : shots)
                if (copy[k.first][i.first] && copy[i.first][j.first])
                    copy[k.first][j.first] = true;

    // Each remaining connected set takes the next number, by its smallest pending id.
    while (!pending.empty()) {
        const int t = *pending.begin();
        const auto row = copy.find(t);
        if (row != copy.end()) {
            // After the closure this row names every shot reachable from t: with 1-2 and 2-3
            // linked both ways, the row of 1 holds 1, 2 and 3, so all three get one number.
            for (const auto& [s, linked] : row->second) {
                if (!linked)
                    continue;
                const auto member = shots.find(s);
                if (member != shots.end() && member->second)
                    member->second->SetMark(group);
                pending.erase(s);
            }
        }
        // A shot without a true link is not erased by the loop above; without this line the outer
        // loop would never end.
        pending.erase(t);
        groups.insert(group);
        ++group;
    }
}
