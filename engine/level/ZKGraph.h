#pragma once

#include "engine/level/ZKGraphEdge.h"
#include "engine/level/ZKGraphPoint.h"

#include <map>
#include <string>
#include <vector>

namespace Dom {
class Node;
}

// Named points with board positions, joined by edges between point names: the places where a
// moving figure can stand and the ways between them. A graph read from a file is plain; a graph
// built from others (merged) or from the level objects' spots is composite, and only composite
// graphs take spot points and merges.
//
// Edges are kept as the data gives them: an edge may name a point the graph does not have, so
// whoever walks the graph looks both ends up.
class ZKGraph {
public:
    ZKGraph() = default;
    ~ZKGraph();

    void Clear();
    // Replaces the content with the graph element's points (the first of a name counts) and its
    // edges as given; the graph is plain.
    void LoadFromXml(const Dom::Node& graph);
    // A composite copy of the other graph.
    void Assign(const ZKGraph& other);
    // Into a composite graph only: the other's points of names this one lacks, then its edges
    // that join two names no edge here joins yet, in either direction.
    void Merge(const ZKGraph& other);
    // A composite graph takes spot points only, replacing a point of the name. A plain graph
    // takes other points only, and none at a position a point already holds; `autoName` names
    // the point with MakePointName.
    void AddPoint(int x, int y, bool spot, const std::string& name, const std::string& direction, bool autoName);
    // A name after the highest numbered one: the names p1, p7 and x3 give x8; 12 and 3 give 13;
    // no points give 1.
    std::string MakePointName() const;

    const std::map<std::string, ZKGraphPoint>& GetPoints() const { return mPoints; }
    const std::vector<ZKGraphEdge>& GetEdges() const { return mEdges; }
    // Null for a name the graph lacks.
    const ZKGraphPoint* FindPoint(const std::string& name) const;
    bool IsComposite() const { return mComposite; }
    bool HasEdge(const ZKGraphEdge& edge) const;

private:
    std::map<std::string, ZKGraphPoint> mPoints;
    std::vector<ZKGraphEdge> mEdges;
    bool mComposite = false;
};
