#pragma once
// Inside the XML stand-in only: what a document handle shares with its node handles.
#include <pugixml.hpp>

namespace Dom {

struct DocumentState {
    pugi::xml_document document;
};

} // namespace Dom
