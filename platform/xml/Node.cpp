/*
 * Reads, edits and searches one node by wrapping the raw pugixml pointer for the length of each
 * call. The shared document reference travels into every node returned, since the pointer is valid
 * only while the tree exists. Both XPath methods go through XPathRunner, and both ways of adding
 * an element end in the same overload.
 */
#include "platform/xml/Node.h"

#include "platform/xml/DocumentState.h"
#include "platform/xml/XPathRunner.h"

namespace Dom {

Node::Node(std::shared_ptr<DocumentState> document, pugi::xml_node_struct* node)
    : mDocument(std::move(document)), mNode(node)
{
}

bool Node::IsElement() const
{
    return pugi::xml_node(mNode).type() == pugi::node_element;
}

std::string Node::Name() const
{
    return IsElement() ? pugi::xml_node(mNode).name() : std::string();
}

std::optional<std::string> Node::Attribute(std::string_view name) const
{
    if (!IsElement())
        return std::nullopt;
    // Compared by length and bytes, so a name holding a zero byte never matches a shorter one.
    for (const pugi::xml_attribute attribute : pugi::xml_node(mNode).attributes()) {
        if (std::string_view(attribute.name()) == name)
            return std::string(attribute.value());
    }
    return std::nullopt;
}

bool Node::HasAttribute(std::string_view name) const
{
    return Attribute(name).has_value();
}

bool Node::SetAttribute(std::string_view name, std::string_view value) const
{
    if (!IsElement() || name.empty())
        return false;
    // pugixml wants zero-terminated strings and a string_view need not end in a zero, so name and
    // value are copied first.
    const std::string key(name);
    pugi::xml_node node(mNode);
    pugi::xml_attribute attribute = node.attribute(key.c_str());
    if (!attribute)
        attribute = node.append_attribute(key.c_str());
    return attribute && attribute.set_value(std::string(value).c_str());
}

Node Node::SelectSingleNode(std::string_view xpath, const XPathVariables& variables) const
{
    std::vector<Node> found;
    // An invalid expression and an empty selection both end here as the null node; SelectNodes
    // tells them apart.
    if (!XPathRunner::Select(mDocument, mNode, xpath, variables, found, true) || found.empty())
        return Node();
    return found.front();
}

bool Node::SelectNodes(std::string_view xpath, std::vector<Node>& out, const XPathVariables& variables) const
{
    out.clear();
    return XPathRunner::Select(mDocument, mNode, xpath, variables, out, false);
}

Node Node::AppendElement(std::string_view name) const
{
    // The null reference selects the append branch of the other overload.
    return AppendElement(name, Node());
}

Node Node::AppendElement(std::string_view name, const Node& reference) const
{
    pugi::xml_node parent(mNode);
    if (!mNode || (parent.type() != pugi::node_element && parent.type() != pugi::node_document) || name.empty())
        return Node();
    const std::string elementName(name);
    pugi::xml_node added;
    if (reference) {
        const pugi::xml_node before(reference.mNode);
        // A reference under another parent adds nothing; it does not fall back to appending at the
        // end.
        if (before.parent() != parent)
            return Node();
        added = parent.insert_child_before(elementName.c_str(), before);
    } else {
        added = parent.append_child(elementName.c_str());
    }
    return added ? Node(mDocument, added.internal_object()) : Node();
}

Node Node::Parent() const
{
    // The top element's parent is the document node, whose own parent is null.
    const pugi::xml_node parent = pugi::xml_node(mNode).parent();
    return parent ? Node(mDocument, parent.internal_object()) : Node();
}

std::vector<Node> Node::ChildElements() const
{
    std::vector<Node> children;
    // A null node gives an empty range, and text between the elements is skipped.
    for (const pugi::xml_node child : pugi::xml_node(mNode).children()) {
        if (child.type() == pugi::node_element)
            children.emplace_back(mDocument, child.internal_object());
    }
    return children;
}

} // namespace Dom
