// "cfg\ui.xml": the input is the file; each of its screens is built on the sample game's images,
// fonts and effects, shown, stepped, drawn and given input.
#include "engine/core/XmlAccess.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/ScreenHarness.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceDiagnostics();
    fuzz::StartScreenEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Dom::Document document = Dom::Document::Create();
    if (!document.LoadText(XmlDecodeText(std::vector<uint8_t>(data, data + size))))
        return 0;
    fuzz::RunScreens(document.SelectSingleNode("root"));
    return 0;
}
