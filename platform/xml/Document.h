#pragma once
// An XML document: what the engine's configuration lives in. Documents are parsed from text that
// is already decoded (the engine does its own byte-order handling), synchronously. No DTD or
// external entity is ever read. A default-constructed handle is the null document.
#include "platform/xml/Node.h"

#include <memory>
#include <string>
#include <string_view>

namespace Dom {

class Document {
public:
    Document() = default;

    // A new, empty document.
    static Document Create();

    explicit operator bool() const { return mState != nullptr; }

    // Replace the content with the parsed text; false (and an empty document) when the text is
    // not well-formed XML or holds no element.
    bool LoadText(std::u16string_view text);
    bool LoadUtf8(std::string_view text);

    // The document node, from which XPaths such as "root/texture" select.
    Node Root() const;
    // The top element, or null.
    Node DocumentElement() const;

    Node SelectSingleNode(std::string_view xpath, const XPathVariables& variables = {}) const;
    bool SelectNodes(std::string_view xpath, std::vector<Node>& out, const XPathVariables& variables = {}) const;

    // The document as UTF-8 XML text.
    std::string ToUtf8() const;

private:
    std::shared_ptr<DocumentState> mState;
};

} // namespace Dom
