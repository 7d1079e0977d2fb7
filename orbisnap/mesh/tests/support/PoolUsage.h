// How many records the four mesh record pools have handed out, and how many blocks they hold: a
// destroyed mesh must bring both back to where they were, which no leak checker sees inside a
// block.
#pragma once

#include <ostream>

struct PoolUsage {
    int vertices = 0;
    int halfEdges = 0;
    int edges = 0;
    int faces = 0;
    int blocks = 0;

    bool operator==(const PoolUsage&) const = default;
};

PoolUsage CurrentPoolUsage();
std::ostream& operator<<(std::ostream& out, const PoolUsage& usage);
