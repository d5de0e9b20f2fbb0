/*
 * Compiles an XPath with its variables bound, evaluates it from a context node and turns the
 * element hits into handles sharing the document.
 */
#include "platform/xml/XPathRunner.h"

#include "platform/xml/DocumentState.h"

#include <exception>

namespace Dom {

bool XPathRunner::Select(const std::shared_ptr<DocumentState>& document, pugi::xml_node_struct* context,
                         std::string_view xpath, const XPathVariables& variables, std::vector<Node>& out,
                         bool firstOnly)
{
    if (!context || !document)
        return false;
    try {
        pugi::xpath_variable_set bound;
        for (const auto& [name, value] : variables) {
            if (!bound.set(name.c_str(), value.c_str()))
                return false;
        }
        const std::string expression(xpath);
        const pugi::xpath_query query(expression.c_str(), &bound);
        // An expression that yields a number or string, such as count(s), is refused.
        if (!query || query.return_type() != pugi::xpath_type_node_set)
            return false;
        pugi::xpath_node_set selected = query.evaluate_node_set(pugi::xml_node(context));
        // Evaluation may return hits unordered, so without this sort firstOnly could pick a later
        // node.
        selected.sort();
        for (const pugi::xpath_node& hit : selected) {
            const pugi::xml_node node = hit.node();
            // An attribute hit has a null node and is skipped, as are text nodes.
            if (!node || node.type() != pugi::node_element)
                continue;
            out.emplace_back(document, node.internal_object());
            if (firstOnly)
                break;
        }
        return true;
    } catch (const std::exception&) {
        // Drops hits already appended, so a failure never leaves a partial list.
        out.clear();
        return false;
    } catch (...) {
        out.clear();
        return false;
    }
}

} // namespace Dom
