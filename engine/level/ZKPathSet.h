#pragma once

#include "engine/level/ZKGraph.h"

#include <array>
#include <string>
#include <string_view>

namespace Dom {
class Node;
}

// The movement graphs of one moving figure for the current level: the scene's graph, the level
// file's, one of the spots that level objects offer for the figure, and the merged graph of the
// three, which is what the game walks.
class ZKPathSet {
public:
    explicit ZKPathSet(const std::string& name);
    ~ZKPathSet();

    ZKPathSet(const ZKPathSet&) = delete;
    ZKPathSet& operator=(const ZKPathSet&) = delete;

    // The scene's "graphs/graph" of the set's name; of several, the last counts.
    void LoadSceneGraph(const Dom::Node& sceneRoot);
    // The spots of that name on the objects of gObjectRegions, each a point named after its
    // object.
    void CollectObjectSpots(const std::string& spotName);
    // The level's graph of the set's name, then the merged graph anew: the scene's points and
    // edges, then the level's, then the spots, each adding what the ones before lack.
    void LoadLevelGraph(const Dom::Node& level);

    // Each empties the graph it names and the merged graph.
    void ClearSceneGraph();
    void ClearLevelGraph();
    void ClearSpotGraph();

    const std::string& GetName() const { return mName; }
    const ZKGraph& GetSceneGraph() const { return mSceneGraph; }
    const ZKGraph& GetLevelGraph() const { return mLevelGraph; }
    const ZKGraph& GetMergedGraph() const { return mMergedGraph; }
    const ZKGraph& GetSpotGraph() const { return mSpotGraph; }

private:
    void LoadNamedGraph(const Dom::Node& parent, ZKGraph& graph) const;
    void ReportLooseEdges() const;

    std::string mName;
    ZKGraph mSceneGraph;
    ZKGraph mLevelGraph;
    ZKGraph mMergedGraph;
    ZKGraph mSpotGraph;
};

// The figures that move along graphs: the board keeps one path set for each.
inline constexpr std::array<std::string_view, 1> gPathSetNames = {"boss"};
