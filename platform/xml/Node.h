#pragma once
// A handle to one node of a Dom::Document. Handles share their document: a node kept after the
// document handle is gone keeps the whole document alive (the effects root is kept for the run).
// Releasing a node is dropping its handle. A default-constructed handle is the null node; every
// operation on it is harmless and gives null, false or nothing.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace Dom {

struct DocumentState;

// Values bound to XPath variables ("texture[@id=$id]" with {"id", name}). Text taken from data is
// always passed this way, never pasted into the expression, so it cannot change what is selected.
using XPathVariables = std::vector<std::pair<std::string, std::string>>;

class Node {
public:
    Node() = default;
    Node(std::shared_ptr<DocumentState> document, pugi::xml_node_struct* node);

    explicit operator bool() const { return mNode != nullptr; }
    bool IsElement() const;
    bool operator==(const Node& other) const { return mNode == other.mNode; }

    // The element's name (UTF-8); empty for the document node and the null node.
    std::string Name() const;

    // The attribute's value (UTF-8), or nothing when the element has no such attribute.
    std::optional<std::string> Attribute(std::string_view name) const;
    bool HasAttribute(std::string_view name) const;
    bool SetAttribute(std::string_view name, std::string_view value) const;

    // The first node the XPath selects from here, in document order; null when none or when the
    // expression is not valid.
    Node SelectSingleNode(std::string_view xpath, const XPathVariables& variables = {}) const;
    // Every element the XPath selects, in document order. False when the selection could not be
    // made (null node, invalid expression); an empty selection is true.
    bool SelectNodes(std::string_view xpath, std::vector<Node>& out, const XPathVariables& variables = {}) const;

    // Adds a new child element at the end, or before `reference` (a child of this node) when given.
    // Returns the new element, or null when nothing could be added.
    Node AppendElement(std::string_view name) const;
    Node AppendElement(std::string_view name, const Node& reference) const;

    Node Parent() const;
    // The element's children that are elements, in document order.
    std::vector<Node> ChildElements() const;

private:
    std::shared_ptr<DocumentState> mDocument;
    pugi::xml_node_struct* mNode = nullptr;
};

} // namespace Dom
