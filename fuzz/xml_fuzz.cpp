// The XML loader and the attribute readers: a file's bytes decoded by their signature and parsed,
// then every attribute of every element read by each reader, as the configuration readers do.
#include "engine/core/XmlAccess.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceDiagnostics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    Dom::Document document;
    if (!XmlCreateDocument(document) || !document.LoadText(XmlDecodeText(bytes)))
        return 0;
    const Dom::Node top = document.DocumentElement();
    // Names taken from the data go into the expression only as variables.
    XmlForEachNode(document.Root(), "//*[@name=$n]", [](const Dom::Node&) { return true; },
                   {{"n", top.Name()}});
    XmlForEachNode(document.Root(), "//*", [](const Dom::Node& element) {
        for (const char* name : {"id", "name", "x", "y", "value", "time", "visible", "file"}) {
            std::string text;
            std::u16string wide;
            int32_t number = 0;
            int32_t integerPart = 0, fraction = 0, scale = 0;
            float real = 0.0f;
            bool flag = false;
            XmlGetAttributeNode(element, name);
            XmlReadString(element, name, text, kXmlValueBytes);
            XmlReadString(element, name, text);
            XmlReadWideString(element, name, wide, 16);
            XmlReadWideString(element, name, wide);
            XmlReadInt(element, name, number);
            XmlReadLong(element, name, number);
            XmlReadFixedPoint(element, name, integerPart, fraction, scale);
            XmlReadFloat(element, name, real);
            XmlReadBool(element, name, flag);
            if (text.size() < 64)
                ParseDecimal(text, &scale);
        }
        XmlAppendElement(element, "added");
        return true;
    });
    document.ToUtf8();
    return 0;
}
