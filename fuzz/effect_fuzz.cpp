// "cfg\effect.xml": the input is the file, loaded as at start; the sample game's real screens,
// whose widgets name its effects, are then built, stepped, drawn and given input.
#include "engine/core/XmlAccess.h"
#include "engine/effects/ZKEffect.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/ScreenHarness.h"

namespace {

Dom::Node gSampleUi;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceDiagnostics();
    fuzz::StartScreenEngine();
    gSampleUi = XmlOpenRootElement("cfg\\ui.xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadEffectsDocument(fuzz::WriteScratchFile("effect.xml", data, size));
    fuzz::RunScreens(gSampleUi);
    ReleaseEffectsDocument();
    return 0;
}
