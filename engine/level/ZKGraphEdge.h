#pragma once

#include <string>

// A way between two points of a movement graph, by their names; it runs both ways.
struct ZKGraphEdge {
    std::string mP1;
    std::string mP2;

    // The same two names, in either direction.
    bool Joins(const ZKGraphEdge& other) const
    {
        return (mP1 == other.mP1 && mP2 == other.mP2) || (mP1 == other.mP2 && mP2 == other.mP1);
    }
};
