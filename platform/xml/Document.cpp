/*
 * Keeps a pugixml tree behind a shared state that loading, querying and saving all work on. Create
 * allocates that state, and without it the other methods answer false, null or empty. UTF-16 text
 * is converted and then takes the UTF-8 path, while XPath queries are handed to the document node.
 */
#include "platform/xml/Document.h"

#include "platform/os/TextEncoding.h"
#include "platform/xml/DocumentState.h"

#include <exception>
#include <sstream>

namespace Dom {

Document Document::Create()
{
    Document document;
    try {
        document.mState = std::make_shared<DocumentState>();
    } catch (const std::exception&) {
        // A failed allocation leaves the null document, so callers test the handle before use.
        document.mState.reset();
    }
    return document;
}

bool Document::LoadText(std::u16string_view text)
{
    return LoadUtf8(zk::os::Utf16ToUtf8(text));
}

bool Document::LoadUtf8(std::string_view text)
{
    if (!mState)
        return false;
    try {
        // The engine has decoded the text already, so the declaration's encoding is ignored;
        // no DTD is read and no entity other than the five predefined ones is expanded.
        const unsigned options = pugi::parse_default & ~pugi::parse_doctype;
        // Loading destroys the old tree, so node handles taken before it must not be used
        // afterwards.
        const pugi::xml_parse_result result =
            mState->document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
        // pugixml can leave a partial tree after an error, hence the reset before false is
        // returned.
        if (!result || !mState->document.document_element()) {
            mState->document.reset();
            return false;
        }
        return true;
    } catch (const std::exception&) {
        mState->document.reset();
        return false;
    }
}

Node Document::Root() const
{
    return mState ? Node(mState, mState->document.internal_object()) : Node();
}

Node Document::DocumentElement() const
{
    if (!mState)
        return Node();
    const pugi::xml_node element = mState->document.document_element();
    return element ? Node(mState, element.internal_object()) : Node();
}

Node Document::SelectSingleNode(std::string_view xpath, const XPathVariables& variables) const
{
    return Root().SelectSingleNode(xpath, variables);
}

bool Document::SelectNodes(std::string_view xpath, std::vector<Node>& out, const XPathVariables& variables) const
{
    // Cleared here too, because a null document never reaches the clearing in Node::SelectNodes.
    out.clear();
    return mState && Root().SelectNodes(xpath, out, variables);
}

std::string Document::ToUtf8() const
{
    if (!mState)
        return std::string();
    try {
        std::ostringstream out;
        mState->document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
        return out.str();
    } catch (const std::exception&) {
        return std::string();
    }
}

} // namespace Dom
