/*
 * Checks an XML document wrapper: loading text, selecting nodes by XPath, reading attributes and
 * adding elements. Most tests parse a short text through a helper, select from the document or
 * from a node, and compare ids, names or attribute values. Failure is expected as a false result,
 * an empty node or an empty list, not as an exception. Nodes share in keeping their document
 * alive, so they may be used after the document object is gone.
 */
#include "platform/xml/Document.h"

#include <gtest/gtest.h>

namespace {

// The ids run a to d in document order while b and c sit one level deeper, so a selection that
// went level by level would give a, d, b, c.
const char* kUi = R"(<root>
  <texture id="a" file="one.png"/>
  <group>
    <texture id="b" file="two.png" kind="x"/>
    <texture id="c" file="three.png" kind="x"/>
  </group>
  <texture id="d" file="four.png"/>
</root>)";

Dom::Document Parsed(const char* text)
{
    Dom::Document document = Dom::Document::Create();
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(document.LoadUtf8(text));
    return document;
}

// A node without an id becomes "?", so the list keeps its length and a mismatch shows where it is.
std::vector<std::string> Ids(const std::vector<Dom::Node>& nodes)
{
    std::vector<std::string> ids;
    for (const Dom::Node& node : nodes)
        ids.push_back(node.Attribute("id").value_or("?"));
    return ids;
}

} // namespace

TEST(Dom, SelectionsComeInDocumentOrder)
{
    const Dom::Document document = Parsed(kUi);
    std::vector<Dom::Node> nodes;
    ASSERT_TRUE(document.SelectNodes("root//texture", nodes));
    EXPECT_EQ(Ids(nodes), (std::vector<std::string>{"a", "b", "c", "d"}));
    // The vector is used again without being cleared: the selection replaces the four earlier
    // nodes with one.
    ASSERT_TRUE(document.SelectNodes("root/group/texture[@kind=\"x\" and @id=\"c\"]", nodes));
    EXPECT_EQ(Ids(nodes), (std::vector<std::string>{"c"}));

    const Dom::Node group = document.SelectSingleNode("root/group");
    ASSERT_TRUE(group);
    EXPECT_EQ(group.SelectSingleNode("texture").Attribute("id"), "b"); // relative to the node
    EXPECT_FALSE(group.SelectSingleNode("missing"));
    // Finding nothing still counts as success; false is kept for queries that cannot be carried
    // out.
    ASSERT_TRUE(group.SelectNodes("nothing", nodes));
    EXPECT_TRUE(nodes.empty());
}

TEST(Dom, NameTakenFromDataCannotChangeTheSelection)
{
    const Dom::Document document = Parsed(kUi);
    std::vector<Dom::Node> nodes;
    ASSERT_TRUE(document.SelectNodes("root//texture[@id=$id]", nodes, {{"id", "b"}}));
    EXPECT_EQ(Ids(nodes), (std::vector<std::string>{"b"}));
    // Texts that would widen a pasted-in query select nothing when bound as a value.
    for (const char* hostile : {"b\" or \"1\"=\"1", "b' or '1'='1", "*", "\"]|//*[\""}) {
        // The call must succeed as well as select nothing: the text is compared with the ids as a
        // plain value, so its quotes cannot break the query.
        ASSERT_TRUE(document.SelectNodes("root//texture[@id=$id]", nodes, {{"id", hostile}})) << hostile;
        EXPECT_TRUE(nodes.empty()) << hostile;
    }
}

TEST(Dom, BadXPathIsRefusedWithoutThrowing)
{
    const Dom::Document document = Parsed(kUi);
    std::vector<Dom::Node> nodes;
    EXPECT_FALSE(document.SelectNodes("root/[", nodes));
    EXPECT_FALSE(document.SelectNodes("count(root)", nodes)); // not a node set
    // A variable without a value is an error, not an empty match.
    EXPECT_FALSE(document.SelectNodes("root[@id=$unbound]", nodes));
    EXPECT_FALSE(document.SelectSingleNode("root/["));
    EXPECT_FALSE(Dom::Node().SelectNodes("root", nodes));
}

TEST(Dom, AttributesAreReportedOnlyWhenPresent)
{
    // The document here is a temporary, so the checks below also rely on the node keeping it
    // alive.
    const Dom::Node texture = Parsed(R"(<root><t id="" name="x&amp;y"/></root>)").SelectSingleNode("root/t");
    EXPECT_TRUE(texture.HasAttribute("id"));
    // An attribute that is present but empty gives an empty string, which differs from the missing
    // value of an absent one.
    EXPECT_EQ(texture.Attribute("id"), "");
    EXPECT_EQ(texture.Attribute("name"), "x&y");
    EXPECT_FALSE(texture.HasAttribute("file"));
    // The explicit length keeps the zero byte in the name. A lookup that stopped at that byte
    // would see "id" and wrongly report it as present.
    EXPECT_FALSE(texture.HasAttribute(std::string_view("id\0x", 4)));
    EXPECT_FALSE(Dom::Node().HasAttribute("id"));
}

TEST(Dom, NodesKeepTheirDocumentAlive)
{
    Dom::Node kept;
    {
        const Dom::Document document = Parsed(kUi);
        kept = document.SelectSingleNode("root/group");
    }
    // The document object went out of scope at the brace above; the node alone now holds the tree,
    // including the parent read below.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept.ChildElements().size(), 2u);
    EXPECT_EQ(kept.Parent().Name(), "root");
}

TEST(Dom, ElementsAreAppendedOrInsertedBeforeAChild)
{
    const Dom::Document document = Parsed("<graph><edges/></graph>");
    const Dom::Node graph = document.SelectSingleNode("graph");
    const Dom::Node edges = graph.SelectSingleNode("edges");
    // With a second argument the new element goes before that child; without one, as for "tail",
    // it goes at the end.
    const Dom::Node points = graph.AppendElement("points", edges);
    const Dom::Node last = graph.AppendElement("tail");
    ASSERT_TRUE(points);
    ASSERT_TRUE(last);
    EXPECT_TRUE(points.SetAttribute("count", "3"));

    std::vector<std::string> names;
    for (const Dom::Node& child : graph.ChildElements())
        names.push_back(child.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"points", "edges", "tail"}));
    EXPECT_EQ(graph.SelectSingleNode("points").Attribute("count"), "3");

    // A reference that is not a child of the parent adds nothing.
    EXPECT_FALSE(edges.AppendElement("x", last));
    EXPECT_FALSE(Dom::Node().AppendElement("x"));
}

TEST(Dom, MalformedOrEmptyTextLeavesAnEmptyDocument)
{
    // One document serves all four texts, so a failed load must also leave it fit for the next
    // try. The last text has a declaration but no root element.
    Dom::Document document = Dom::Document::Create();
    for (const char* text : {"", "<root>", "not xml at all", "<?xml version=\"1.0\"?>"}) {
        EXPECT_FALSE(document.LoadUtf8(text)) << text;
        EXPECT_FALSE(document.DocumentElement()) << text;
    }
    EXPECT_FALSE(Dom::Document().LoadUtf8("<root/>")); // the null document
}

TEST(Dom, DeclaredEntitiesAreNeverExpanded)
{
    Dom::Document document = Dom::Document::Create();
    const char* text = R"(<!DOCTYPE root [<!ENTITY x SYSTEM "file:///etc/passwd">]><root a="&x;"/>)";
    // Either outcome is accepted: the parser may refuse the text, or load it without putting the
    // file's contents into the attribute.
    if (document.LoadUtf8(text)) {
        const auto value = document.SelectSingleNode("root").Attribute("a");
        // A missing attribute is replaced by the unexpanded reference, which passes the check.
        EXPECT_EQ(value.value_or("&x;").find("root:"), std::string::npos);
    }
}

TEST(Dom, WideTextIsParsed)
{
    Dom::Document document = Dom::Document::Create();
    ASSERT_TRUE(document.LoadText(u"<root><t name=\"caf\u00e9\"/></root>"));
    // The text goes in as UTF-16 and comes back as UTF-8, where U+00E9 takes the two bytes C3 A9.
    EXPECT_EQ(document.SelectSingleNode("root/t").Attribute("name"), "caf\xC3\xA9");
}
