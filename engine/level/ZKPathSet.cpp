/*
 * Builds the graph a figure walks by merging three sources: the scene's graph, the level's graph
 * and the spots found on level objects. The scene graph and the spots have to be in place before
 * LoadLevelGraph, since that call alone rebuilds the merged graph, from what the sources hold at
 * that moment. Clearing a source empties the merged graph too, and it stays empty until the next
 * LoadLevelGraph.
 */
#include "engine/level/ZKPathSet.h"

#include "engine/core/DebugLog.h"
#include "engine/core/XmlAccess.h"
#include "engine/level/ZKLevelObject.h"
#include "engine/level/ZKLevelObjectRegistry.h"

ZKPathSet::ZKPathSet(const std::string& name)
    : mName(name)
{
}

ZKPathSet::~ZKPathSet() = default;

void ZKPathSet::LoadNamedGraph(const Dom::Node& parent, ZKGraph& graph) const
{
    XmlForEachNode(parent, "graphs/graph", [this, &graph](const Dom::Node& element) {
        std::string name;
        XmlReadString(element, "name", name, kXmlValueBytes);
        if (name == mName)
            graph.LoadFromXml(element);
        return true;
    });
}

void ZKPathSet::LoadSceneGraph(const Dom::Node& sceneRoot)
{
    LoadNamedGraph(sceneRoot, mSceneGraph);
}

void ZKPathSet::CollectObjectSpots(const std::string& spotName)
{
    // An empty composite graph: the spots are collected afresh.
    mSpotGraph.Assign(mSpotGraph);
    for (const auto& [objectName, object] : gObjectRegions) {
        Sexy::Point position;
        std::string direction;
        // The registry name becomes the point's name, so an edge reaches the spot by naming the
        // object.
        if (object && object->FindSpot(spotName, position, direction))
            mSpotGraph.AddPoint(position.mX, position.mY, true, objectName, direction, false);
    }
}

void ZKPathSet::LoadLevelGraph(const Dom::Node& level)
{
    LoadNamedGraph(level, mLevelGraph);
    mMergedGraph.Assign(mSceneGraph);
    mMergedGraph.Merge(mLevelGraph);
    mMergedGraph.Merge(mSpotGraph);
    // The check waits for the full merge because an edge of the level may name a point that the
    // scene or an object supplies.
    ReportLooseEdges();
}

void ZKPathSet::ReportLooseEdges() const
{
    for (const ZKGraphEdge& edge : mMergedGraph.GetEdges()) {
        for (const std::string* end : {&edge.mP1, &edge.mP2}) {
            if (!mMergedGraph.FindPoint(*end))
                LogDebug("Path set '%s': the edge %s-%s names the point '%s', which the level does not have\n",
                         mName.c_str(), edge.mP1.c_str(), edge.mP2.c_str(), end->c_str());
        }
    }
}

void ZKPathSet::ClearSceneGraph()
{
    mMergedGraph.Clear();
    mSceneGraph.Clear();
}

void ZKPathSet::ClearLevelGraph()
{
    mMergedGraph.Clear();
    mLevelGraph.Clear();
}

void ZKPathSet::ClearSpotGraph()
{
    mMergedGraph.Clear();
    mSpotGraph.Clear();
}
