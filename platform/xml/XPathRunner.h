#pragma once
// Inside the XML stand-in only: runs one XPath with bound variables and catches everything the
// XPath engine may throw, so that no exception leaves the stand-in.
#include "platform/xml/Node.h"

namespace Dom {

class XPathRunner {
public:
    // Appends the selected elements in document order (only the first when `firstOnly`); false
    // when the selection could not be made.
    static bool Select(const std::shared_ptr<DocumentState>& document, pugi::xml_node_struct* context,
                       std::string_view xpath, const XPathVariables& variables, std::vector<Node>& out,
                       bool firstOnly);
};

} // namespace Dom
