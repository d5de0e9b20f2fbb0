// The image loader: the input's first byte picks the type the name gives (TGA has no signature),
// the rest is the file, decoded as the loader decodes a file from the packs.
#include "fuzz/support/FuzzSupport.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/MemoryImage.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceDiagnostics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kNames[] = {"a.png", "a.jpg", "a.tga", "a.gif", "a.bmp", "a.jpeg"};
    const std::vector<uint8_t> bytes(data + 1, data + size);
    std::unique_ptr<Sexy::MemoryImage> image(Sexy::ImageLoader::Decode(bytes, kNames[data[0] % 6]));
    return 0;
}
