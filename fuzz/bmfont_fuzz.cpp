// The BMFont reader: the input is a ".fnt" description beside a small page image, read as the
// font registry reads one; a font that reads is measured and drawn at two scales.
#include "fuzz/support/FuzzSupport.h"
#include "platform/framework/Color.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/ImageFont.h"
#include "platform/framework/MemoryImage.h"

#include <filesystem>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceDiagnostics();
    std::filesystem::copy_file(ZK_SOURCE_DIR "/tests/fixtures/draw/font_0.png",
                               fuzz::ScratchFolder() + "/font_0.png",
                               std::filesystem::copy_options::overwrite_existing);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteScratchFile("font.fnt", data, size);
    std::unique_ptr<Sexy::ImageFont> font(Sexy::ImageFont::Create(path));
    if (!font)
        return 0;
    static Sexy::MemoryImage target;
    if (target.GetWidth() == 0)
        target.Create(64, 32);
    const std::u16string text = u"AB z\u00e9\U0001F600";
    for (const float scale : {1.0f, 2.5f}) {
        font->SetScale(scale);
        font->Prepare();
        for (const char32_t c : {U'A', U'B', U' ', U'\u00e9', U'\U0001F600'})
            font->CharWidth(c);
        Sexy::Graphics g(&target);
        font->DrawString(g, 2, 20, text, Sexy::Color(255, 255, 255));
        font->DrawString(g, -40, 70, text, Sexy::Color(10, 20, 30, 128));
    }
    return 0;
}
