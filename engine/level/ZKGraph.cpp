/*
 * Builds and merges movement graphs of named points and name-to-name edges. Loading starts from an
 * empty plain graph, while assigning another graph makes this one composite, which is what opens
 * it to merging and to spot points. Points live in a map ordered by name, so the names are unique
 * and automatic naming walks them in that order. Edges sit in a separate list and are not checked
 * against the points.
 */
#include "engine/level/ZKGraph.h"

#include "engine/core/XmlAccess.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

namespace {

// What the C library's atoi reads from the text: blanks, a sign, digits. Kept within 32 bits,
// where atoi itself would be undefined.
int ReadLeadingInt(const std::string& text, size_t from)
{
    size_t i = from;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // The cap is one above the largest int, so a negative number can still reach the smallest int.
    // Capping at every digit keeps the 64-bit value from overflowing, however long the text is.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{std::numeric_limits<int>::max()} + 1);
    value = negative ? -value : value;
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Bytes of the name's first character (UTF-8).
size_t FirstCharacterBytes(const std::string& name)
{
    // Continuation bytes have the form 10xxxxxx, so a two-byte letter followed by 7 gives 2 and
    // the number is read from the 7.
    size_t end = 1;
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        ++end;
    return end;
}

} // namespace

ZKGraph::~ZKGraph()
{
    Clear();
}

void ZKGraph::Clear()
{
    mPoints.clear();
    mEdges.clear();
    mComposite = false;
}

void ZKGraph::LoadFromXml(const Dom::Node& graph)
{
    Clear();
    XmlForEachNode(graph.SelectSingleNode("points"), "point", [this](const Dom::Node& element) {
        ZKGraphPoint point;
        XmlReadString(element, "name", point.mName, kXmlValueBytes);
        XmlReadString(element, "direction", point.mDirection, kXmlValueBytes);
        XmlReadInt(element, "x", point.mX);
        XmlReadInt(element, "y", point.mY);
        mPoints.emplace(point.mName, point);
        return true;
    });
    XmlForEachNode(graph.SelectSingleNode("edges"), "edge", [this](const Dom::Node& element) {
        ZKGraphEdge edge;
        XmlReadString(element, "p1", edge.mP1, kXmlValueBytes);
        XmlReadString(element, "p2", edge.mP2, kXmlValueBytes);
        mEdges.push_back(std::move(edge));
        return true;
    });
}

void ZKGraph::Assign(const ZKGraph& other)
{
    if (&other != this) {
        mPoints = other.mPoints;
        mEdges = other.mEdges;
    } else {
        Clear();
    }
    mComposite = true;
}

void ZKGraph::Merge(const ZKGraph& other)
{
    // Merging a graph into itself would append to the edge list being walked, so it stops here.
    if (!mComposite || &other == this)
        return;
    for (const auto& [name, point] : other.mPoints)
        mPoints.emplace(name, point);
    // HasEdge also sees the edges appended by this loop, so duplicates within the other graph
    // collapse too: of a-b and b-a only the first is added.
    for (const ZKGraphEdge& edge : other.mEdges) {
        if (!HasEdge(edge))
            mEdges.push_back(edge);
    }
}

bool ZKGraph::HasEdge(const ZKGraphEdge& edge) const
{
    return std::any_of(mEdges.begin(), mEdges.end(), [&edge](const ZKGraphEdge& each) { return each.Joins(edge); });
}

void ZKGraph::AddPoint(int x, int y, bool spot, const std::string& name, const std::string& direction, bool autoName)
{
    if (mComposite) {
        if (spot)
            mPoints[name] = ZKGraphPoint{x, y, name, direction};
        return;
    }
    if (spot)
        return;
    // The map is keyed by name, so finding a point by position takes a walk over all of them.
    const bool taken = std::any_of(mPoints.begin(), mPoints.end(),
                                   [x, y](const auto& entry) { return entry.second.mX == x && entry.second.mY == y; });
    if (taken)
        return;
    // A given name that is already in use at another position replaces that point.
    const std::string pointName = autoName ? MakePointName() : name;
    mPoints[pointName] = ZKGraphPoint{x, y, pointName, direction};
}

std::string ZKGraph::MakePointName() const
{
    int number = 0;
    std::string prefix;
    // The highest number and the prefix may come from different names: the number is the maximum,
    // the prefix comes from the last name in map order that does not start with a digit.
    for (const auto& [name, point] : mPoints) {
        if (name.empty())
            continue;
        const bool startsWithDigit = name[0] >= '0' && name[0] <= '9';
        const size_t prefixBytes = startsWithDigit ? 0 : FirstCharacterBytes(name);
        const int value = ReadLeadingInt(name, prefixBytes);
        if (!startsWithDigit)
            prefix = name.substr(0, prefixBytes);
        number = std::max(number, value);
    }
    // The sum is made in 64 bits because the highest number may already be the largest int.
    return prefix + std::to_string(static_cast<int64_t>(number) + 1);
}

const ZKGraphPoint* ZKGraph::FindPoint(const std::string& name) const
{
    const auto found = mPoints.find(name);
    return found == mPoints.end() ? nullptr : &found->second;
}
