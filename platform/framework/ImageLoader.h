#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Sexy {

class MemoryImage;

// Reads images through the pack layer and decodes them to premultiplied ARGB:
// PNG (libpng), JPEG (libjpeg), GIF (giflib), TGA and BMP (SDL2_image). Safe from any
// thread. The caller owns the image it gets.
class ImageLoader {
public:
    // A path ending in ".png", or one without an extension, names the image
    // whatever its type: the path without the extension is tried with ".tga",
    // ".jpg", ".png", ".gif", ".bmp" and ".jpeg" in turn and the first file that
    // exists is decoded. Any other extension is loaded as written. Null when no
    // file exists (quietly) or when the file found is not a readable image (with
    // one diagnostic line naming it).
    static MemoryImage* GetImage(const std::string& path);

    // Decodes a whole file's bytes, of the type its own signature names, whatever
    // the file is called; a file with none is a TGA when its header is one.
    // The name serves the diagnostic. Null with one diagnostic line on failure.
    static MemoryImage* Decode(const std::vector<uint8_t>& bytes, const std::string& name);

    // A whole file from the packs, or from the disk when there is no pack reader.
    static bool ReadFile(const std::string& path, std::vector<uint8_t>& out);

    // Images wider or taller than this, or of more pixels in all, are refused
    // from their header's size before any memory is taken.
    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxPixels = 8192LL * 8192;
};

} // namespace Sexy
