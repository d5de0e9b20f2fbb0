/*
 * Checks the path graphs and the path set that combines them. A plain graph takes ordinary points,
 * while a composite one takes spots and merges. The path set keeps a scene graph, a level graph
 * and a graph of object spots, and builds a merged graph from them in that order, where the first
 * point of a name wins. Helpers turn points and edges into strings so that whole graphs can be
 * compared.
 */
#include "engine/level/ZKGraph.h"
#include "engine/level/ZKPathSet.h"

#include "engine/level/ZKLevelObjectRegistry.h"
#include "tests/engine/level/LevelTestSupport.h"
#include "tests/engine/level/TestLevelObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Names come out sorted, not in order of insertion: the scene collects desk before a, yet the spot
// graph lists a first.
Strings PointNames(const ZKGraph& graph)
{
    Strings names;
    for (const auto& [name, point] : graph.GetPoints())
        names.push_back(name);
    return names;
}

Strings EdgeNames(const ZKGraph& graph)
{
    Strings edges;
    for (const ZKGraphEdge& edge : graph.GetEdges())
        edges.push_back(edge.mP1 + "-" + edge.mP2);
    return edges;
}

ZKGraph GraphOf(const Strings& names)
{
    ZKGraph graph;
    // Each point gets an x of its own, because a plain graph drops a point whose position is
    // taken.
    int x = 0;
    for (const std::string& name : names)
        graph.AddPoint(++x, 0, false, name, "", false);
    return graph;
}

TEST(GraphTest, MakePointNameFollowsTheHighestNumber)
{
    struct Case {
        Strings names;
        std::string expected;
    };
    // The number is the highest one found plus 1, and the prefix is the first character of the
    // last name unless that is a digit: p7 supplies 7 and x3 supplies x, giving x8. A negative
    // number counts as none, so p-4 gives p1. The sum must not wrap at the 32-bit limit, and a
    // number too large to hold counts as 2147483647, giving p2147483648.
    const Case cases[] = {
        {{"p1", "p7", "x3"}, "x8"},
        {{"12", "3"}, "13"},
        {{}, "1"},
        {{"door"}, "d1"},
        {{"p-4"}, "p1"},
        {{"x2147483647"}, "x2147483648"},
        {{"p99999999999999999999"}, "p2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, GraphOf(c.names).MakePointName());
    }
}

TEST(GraphTest, LoadedGraphKeepsTheFirstPointOfANameAndEveryEdge)
{
    ZKGraph graph;
    graph.LoadFromXml(ParseElement(R"(<graph name="boss">
        <points><point name="a" direction="left" x="10" y="20"/><point name="a" x="99"/><point name="b"/></points>
        <edges><edge p1="a" p2="b"/><edge p1="a" p2="b"/><edge p1="a" p2="nowhere"/><edge/></edges>
        </graph>)", "graph"));
    EXPECT_FALSE(graph.IsComposite());
    EXPECT_EQ((Strings{"a", "b"}), PointNames(graph));
    const ZKGraphPoint* a = graph.FindPoint("a");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(10, a->mX);
    EXPECT_EQ(20, a->mY);
    EXPECT_EQ("left", a->mDirection);
    EXPECT_EQ((Strings{"a-b", "a-b", "a-nowhere", "-"}), EdgeNames(graph));

    // A second load replaces points and edges instead of adding to them.
    graph.LoadFromXml(ParseElement(R"(<graph name="boss"><edges><edge p1="c" p2="d"/></edges></graph>)", "graph"));
    EXPECT_TRUE(graph.GetPoints().empty()) << "without points no points";
    EXPECT_EQ(Strings{"c-d"}, EdgeNames(graph));
}

TEST(GraphTest, SpotPointsEnterOnlyCompositeGraphs)
{
    ZKGraph plain = GraphOf({"a"});
    plain.AddPoint(50, 50, true, "spot", "", false);
    EXPECT_EQ(Strings{"a"}, PointNames(plain));

    ZKGraph spots;
    // Assign makes its target composite. Assigning an empty graph to itself does this without
    // bringing in any point.
    spots.Assign(spots);
    EXPECT_TRUE(spots.IsComposite());
    spots.AddPoint(5, 5, false, "plain", "", false);
    EXPECT_TRUE(spots.GetPoints().empty());
    spots.AddPoint(5, 5, true, "desk", "up", false);
    spots.AddPoint(6, 6, true, "desk", "down", false);
    ASSERT_NE(nullptr, spots.FindPoint("desk"));
    EXPECT_EQ(6, spots.FindPoint("desk")->mX) << "a spot replaces the point of its name";
}

TEST(GraphTest, PlainGraphSkipsAPointAtATakenPosition)
{
    ZKGraph graph;
    graph.AddPoint(10, 10, false, "a", "", false);
    // Only a point with both coordinates equal is dropped. The next two share one coordinate with
    // a and stay, with generated names because their last argument is true.
    graph.AddPoint(10, 10, false, "b", "", false);
    graph.AddPoint(11, 10, false, "", "", true);
    graph.AddPoint(10, 11, false, "", "", true);
    EXPECT_EQ((Strings{"a", "a1", "a2"}), PointNames(graph));
}

TEST(GraphTest, MergeAddsNewNamesAndEdgesNotYetJoined)
{
    ZKGraph scene;
    scene.LoadFromXml(ParseElement(R"(<graph><points><point name="a" x="1"/><point name="b" x="2"/></points>
        <edges><edge p1="a" p2="b"/></edges></graph>)", "graph"));
    ZKGraph level;
    level.LoadFromXml(ParseElement(R"(<graph><points><point name="a" x="100"/><point name="c" x="3"/></points>
        <edges><edge p1="b" p2="a"/><edge p1="a" p2="c"/><edge p1="c" p2="a"/></edges></graph>)", "graph"));

    ZKGraph merged;
    merged.Merge(scene);
    EXPECT_TRUE(merged.GetPoints().empty()) << "a plain graph takes no merge";
    merged.Assign(scene);
    // Edges have no direction when compared: b-a is already there as a-b, and c-a repeats the a-c
    // added just before it by the same merge.
    merged.Merge(level);
    EXPECT_EQ((Strings{"a", "b", "c"}), PointNames(merged));
    EXPECT_EQ(1, merged.FindPoint("a")->mX) << "the scene's point stays";
    EXPECT_EQ((Strings{"a-b", "a-c"}), EdgeNames(merged));
}

class PathSetTest : public ::testing::Test {
protected:
    TestLevelObjectTables mTables;
    ZKPathSet mPathSet{"boss"};
};

// The object a shares its name with a graph point, so the spot and the point compete in the merge.
// The shelf has no region, which keeps its spot out.
const char* const kScene = R"(<root>
  <objects>
    <object class="test" name="desk" region="1"><spot name="boss" direction="up" x="40" y="41"/></object>
    <object class="test" name="door" region="1"><spot name="waiter" x="1" y="1"/></object>
    <object class="test" name="shelf"><spot name="boss" x="7" y="7"/></object>
    <object class="test" name="a" region="1"><spot name="boss" x="9" y="9"/></object>
  </objects>
  <graphs>
    <graph name="boss"><points><point name="x" x="0"/></points></graph>
    <graph name="waiter"><points><point name="w" x="0"/></points></graph>
    <graph name="boss"><points><point name="a" x="1"/><point name="b" x="2"/></points>
      <edges><edge p1="a" p2="b"/></edges></graph>
  </graphs>
</root>)";

const char* const kLevel = R"(<level>
  <graphs><graph name="boss"><points><point name="a" x="500"/><point name="c" x="3"/></points>
    <edges><edge p1="b" p2="a"/><edge p1="a" p2="c"/><edge p1="c" p2="desk"/><edge p1="c" p2="gone"/></edges></graph></graphs>
</level>)";

TEST_F(PathSetTest, MergedGraphHoldsSceneThenLevelThenSpots)
{
    const Dom::Node scene = ParseElement(kScene, "root");
    // Spots are collected from the live objects, so these must exist before CollectObjectSpots
    // runs.
    LoadLevelObjects(scene);
    DiagnosticCapture diagnostics;
    mPathSet.LoadSceneGraph(scene);
    mPathSet.CollectObjectSpots("boss");
    // Loading the level graph comes last because it builds the merged graph from what the other
    // two hold by then. Point a is offered at 1 by the scene, 500 by the level and 9 by the spot,
    // and keeps 1. Edge ends are checked against the spots too, so desk passes and gone is
    // reported.
    mPathSet.LoadLevelGraph(ParseElement(kLevel, "level"));

    EXPECT_EQ((Strings{"a", "b"}), PointNames(mPathSet.GetSceneGraph())) << "the last graph named boss counts";
    EXPECT_EQ((Strings{"a", "desk"}), PointNames(mPathSet.GetSpotGraph())) << "spots of objects in the regions";
    EXPECT_EQ("up", mPathSet.GetSpotGraph().FindPoint("desk")->mDirection);
    const ZKGraph& merged = mPathSet.GetMergedGraph();
    EXPECT_EQ((Strings{"a", "b", "c", "desk"}), PointNames(merged));
    EXPECT_EQ(1, merged.FindPoint("a")->mX);
    EXPECT_EQ((Strings{"a-b", "a-c", "c-desk", "c-gone"}), EdgeNames(merged));
    EXPECT_TRUE(diagnostics.Contains("'gone'")) << diagnostics.mText;
    EXPECT_FALSE(diagnostics.Contains("'desk'")) << "a level edge may reach a spot";
}

TEST_F(PathSetTest, ClearingTheSpotGraphEmptiesOnlyItAndTheMergedGraph)
{
    const Dom::Node scene = ParseElement(kScene, "root");
    LoadLevelObjects(scene);
    const Dom::Node level = ParseElement(kLevel, "level");
    mPathSet.LoadSceneGraph(scene);
    mPathSet.CollectObjectSpots("boss");
    mPathSet.LoadLevelGraph(level);
    mPathSet.ClearSpotGraph();
    EXPECT_TRUE(mPathSet.GetSpotGraph().GetPoints().empty());
    EXPECT_TRUE(mPathSet.GetMergedGraph().GetPoints().empty());
    EXPECT_EQ(2u, mPathSet.GetSceneGraph().GetPoints().size());
    EXPECT_EQ(2u, mPathSet.GetLevelGraph().GetPoints().size());
    // Loading the level again rebuilds the merged graph: a and b from the scene and c from the
    // level, with desk gone along with the spots.
    mPathSet.LoadLevelGraph(level);
    EXPECT_EQ(3u, mPathSet.GetMergedGraph().GetPoints().size());
}

TEST_F(PathSetTest, SetWithoutGraphsOfItsNameStaysEmpty)
{
    ZKPathSet other("cook");
    other.LoadSceneGraph(ParseElement(kScene, "root"));
    other.CollectObjectSpots("cook");
    // An empty node stands for a level without graphs and must still go through the merge.
    other.LoadLevelGraph(Dom::Node());
    EXPECT_TRUE(other.GetMergedGraph().GetPoints().empty());
    EXPECT_TRUE(other.GetMergedGraph().GetEdges().empty());
}

} // namespace
