#include "platform/framework/ImageLoader.h"

#include "platform/framework/MemoryImage.h"
#include "platform/framework/PakInterface.h"
#include "platform/os/DebugOutput.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace Sexy {

namespace {

const char* const kFallbackExtensions[] = {".tga", ".jpg", ".png", ".gif", ".bmp", ".jpeg"};

std::string LowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

} // namespace

bool ImageLoader::ReadFile(const std::string& path, std::vector<uint8_t>& out)
{
    return ReadGameFile(path, out);
}

namespace {

void Fail(const std::string& name, const std::string& why)
{
    zk::os::DebugOutput("Cannot load image '" + name + "': " + why + "\n");
}

bool SizeAllowed(long long width, long long height)
{
    return width > 0 && height > 0 && width <= ImageLoader::kMaxSide && height <= ImageLoader::kMaxSide &&
           width * height <= ImageLoader::kMaxPixels;
}

// Premultiplies the decoded pixels and notes whether all of them are opaque, so
// that the picture is copied, not blended, where it is drawn plainly.
void Premultiply(MemoryImage& image)
{
    uint32_t* bits = image.BitsToRewrite();
    const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    bool opaque = true;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = bits[i];
        const uint32_t a = p >> 24;
        if (a == 255)
            continue;
        opaque = false;
        auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
        bits[i] = a << 24 | mul((p >> 16) & 0xFF) << 16 | mul((p >> 8) & 0xFF) << 8 | mul(p & 0xFF);
    }
    image.SetOpaque(opaque);
}

bool IsPng(const std::vector<uint8_t>& b)
{
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool IsJpeg(const std::vector<uint8_t>& b)
{
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool IsGif(const std::vector<uint8_t>& b)
{
    return b.size() >= 6 && (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0);
}

bool IsBmp(const std::vector<uint8_t>& b)
{
    return b.size() >= 2 && b[0] == 'B' && b[1] == 'M';
}

uint32_t Le16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8);
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

// The size an image's header declares, read before any decoder sees the file.
struct DeclaredSize {
    long long width = 0;
    long long height = 0;
};

// TGA has no signature: a file that is none of the others is taken for one when its header
// holds only values the format knows (image type, colour map, pixel depth matching each other).
bool TgaHeader(const std::vector<uint8_t>& b, DeclaredSize& size)
{
    if (b.size() < 18)
        return false;
    const uint8_t mapType = b[1];
    const uint8_t imageType = b[2];
    const uint8_t mapEntryBits = b[7];
    const uint8_t depth = b[16];
    const uint8_t kind = imageType & 7; // 1 colour-mapped, 2 true colour, 3 grey; +8 run-length
    if (mapType > 1 || (imageType & ~8) < 1 || (imageType & ~8) > 3)
        return false;
    if (kind == 1 && (mapType != 1 || (depth != 8 && depth != 16) ||
                      (mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32)))
        return false;
    if (kind == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
        return false;
    if (kind == 3 && depth != 8 && depth != 16)
        return false;
    size.width = Le16(b, 12);
    size.height = Le16(b, 14);
    return true;
}

// The decoder takes a TGA cut short for whole, the missing pixels left blank: the file must hold
// every uncompressed pixel, or for run-length pixels at least one packet (a count and one pixel)
// for each 128 of them, after its header, identifier and colour map.
bool TgaHoldsItsPixels(const std::vector<uint8_t>& b, const DeclaredSize& size)
{
    const uint64_t mapBytes = b[1] == 1 ? uint64_t{Le16(b, 5)} * ((b[7] + 7u) / 8u) : 0;
    const uint64_t pixelBytes = (b[16] + 7u) / 8u;
    const uint64_t pixels = static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height);
    const uint64_t pixelData = (b[2] & 8) ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    return b.size() >= 18 + uint64_t{b[0]} + mapBytes + pixelData;
}

bool BmpHeader(const std::vector<uint8_t>& b, DeclaredSize& size)
{
    if (b.size() < 26)
        return false;
    const uint32_t infoSize = Le32(b, 14);
    if (infoSize == 12) { // the OS/2 core header: 16-bit sizes
        size.width = Le16(b, 18);
        size.height = Le16(b, 20);
        return true;
    }
    if (infoSize < 16)
        return false;
    // Signed: a negative height means the rows run top-down.
    size.width = static_cast<int32_t>(Le32(b, 18));
    size.height = std::llabs(static_cast<long long>(static_cast<int32_t>(Le32(b, 22))));
    return true;
}

// The logical screen and where the first frame lies on it.
struct GifLayout {
    DeclaredSize screen;
    long long left = 0;
    long long top = 0;
    DeclaredSize frame;
};

// The LZW minimum code sizes a GIF may declare: one more than the bits of a pixel, 2 to 8.
constexpr uint8_t kGifMinCodeSize = 2;
constexpr uint8_t kGifMaxCodeSize = 8;

bool GifHeader(const std::vector<uint8_t>& b, GifLayout& layout)
{
    if (b.size() < 13)
        return false;
    layout.screen.width = Le16(b, 6);
    layout.screen.height = Le16(b, 8);
    size_t at = 13;
    if (b[10] & 0x80)
        at += size_t{3} << ((b[10] & 7) + 1);
    while (at < b.size()) {
        const uint8_t block = b[at];
        if (block == 0x2C) { // image descriptor
            if (b.size() - at < 10)
                return false;
            layout.left = Le16(b, at + 1);
            layout.top = Le16(b, at + 3);
            layout.frame.width = Le16(b, at + 5);
            layout.frame.height = Le16(b, at + 7);
            // The frame's code size follows its own colour table. A size outside the format is
            // damage the decoder does not survive: past 12 bits it gives up on the frame and
            // reads on to a later one whose size nobody has checked, and at 1 bit it writes
            // outside its own memory.
            size_t codeSize = at + 10;
            if (b[at + 9] & 0x80)
                codeSize += size_t{3} << ((b[at + 9] & 7) + 1);
            return codeSize < b.size() && b[codeSize] >= kGifMinCodeSize && b[codeSize] <= kGifMaxCodeSize;
        }
        if (block != 0x21 || b.size() - at < 2) // only extensions may come before the first frame
            return false;
        at += 2; // introducer and label, then sub-blocks up to an empty one
        while (at < b.size() && b[at] != 0)
            at += size_t{1} + b[at];
        ++at;
    }
    return false;
}

// libpng reads the file from memory through this.
struct PngSource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    char message[200] = "";
};

void PngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset)
        png_error(png, "truncated data");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

void PngError(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

// Complaints about ancillary chunks (colour profiles and the like) do not make
// a picture unreadable.
void PngWarning(png_structp, png_const_charp) {}

// Every kind of PNG becomes 8-bit BGRA (a8r8g8b8 words on this little-endian
// machine) holding the values the file stores. No gamma is applied, whatever
// the file's gAMA or sRGB chunk says, and 16-bit channels are scaled to 8 bits
// as they stand: artists' 16-bit exports must look like their 8-bit twins.
// Kept free of C++ objects with destructors: the error path long-jumps out of it.
bool DecodePngInto(PngSource& source, MemoryImage& image)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngError, PngWarning);
    if (!png) {
        std::strcpy(source.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        std::strcpy(source.message, "out of memory");
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, PngRead);
    png_read_info(png, info);
    if (!SizeAllowed(png_get_image_width(png, info), png_get_image_height(png, info)))
        png_error(png, "image too large");
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "unexpected row layout");
    image.Create(static_cast<int>(width), static_cast<int>(height));
    // Interlaced files fill every row once per pass; each pass adds its pixels
    // to what the row already holds.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(image.BitsToRewrite() + static_cast<size_t>(y) * width),
                         nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

MemoryImage* DecodePng(const std::vector<uint8_t>& bytes, const std::string& name)
{
    PngSource source;
    source.data = bytes.data();
    source.size = bytes.size();
    auto image = std::make_unique<MemoryImage>();
    if (!DecodePngInto(source, *image)) {
        Fail(name, source.message);
        return nullptr;
    }
    Premultiply(*image);
    return image.release();
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool damaged;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Nothing is printed. The warnings that mean picture data is missing or broken (above all a
// truncated file, whose missing rows libjpeg would fill with grey) make the file damaged; others,
// such as stray bytes between markers, leave the picture whole.
void JpegMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    ++info->err->num_warnings;
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
        reinterpret_cast<JpegError*>(info->err)->damaged = true;
        break;
    default:
        break;
    }
}

uint32_t InkToArgb(uint32_t c, uint32_t m, uint32_t y, uint32_t k)
{
    auto channel = [k](uint32_t ink) { return (ink * k + 127) / 255; };
    return 0xFF000000u | channel(c) << 16 | channel(m) << 8 | channel(y);
}

// Four-channel files (CMYK, or YCCK which libjpeg turns into CMYK) are converted row by row. Those
// with an Adobe marker, as image editors write them, store each ink inverted (255 for none).
void CmykRowToArgb(const JSAMPLE* cmyk, uint32_t* out, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        if (inverted)
            out[x] = InkToArgb(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
        else
            out[x] = InkToArgb(255u - cmyk[0], 255u - cmyk[1], 255u - cmyk[2], 255u - cmyk[3]);
    }
}

// Kept free of C++ objects with destructors: the error path long-jumps out of it.
bool DecodeJpegInto(const std::vector<uint8_t>& bytes, JpegError& error, MemoryImage*& image)
{
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!SizeAllowed(info.image_width, info.image_height)) {
        std::strcpy(error.message, "image too large");
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool inverted = cmyk && info.saw_Adobe_marker;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    image->Create(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    JSAMPARRAY inks = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                       info.output_width * 4, 1)
                           : nullptr;
    while (info.output_scanline < info.output_height) {
        uint32_t* out = image->BitsToRewrite() + static_cast<size_t>(info.output_scanline) * image->GetWidth();
        JSAMPROW row = cmyk ? inks[0] : reinterpret_cast<JSAMPROW>(out);
        if (jpeg_read_scanlines(&info, &row, 1) == 1 && cmyk)
            CmykRowToArgb(row, out, info.output_width, inverted);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (error.damaged)
        std::strcpy(error.message, "damaged or truncated data");
    return !error.damaged;
}

MemoryImage* DecodeJpeg(const std::vector<uint8_t>& bytes, const std::string& name)
{
    JpegError error{};
    auto image = std::make_unique<MemoryImage>();
    MemoryImage* target = image.get();
    if (!DecodeJpegInto(bytes, error, target)) {
        Fail(name, error.message);
        return nullptr;
    }
    // The decoder writes alpha 255 everywhere; this only notes that the picture is opaque.
    Premultiply(*image);
    return image.release();
}

// giflib reads the file from memory through this.
struct GifSource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
};

int GifRead(GifFileType* gif, GifByteType* out, int length)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    const size_t count = std::min(static_cast<size_t>(std::max(length, 0)), source->size - source->offset);
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// Decodes the first frame of a GIF with giflib and places it at (layout.left, layout.top) of
// `canvas`, which the caller has made transparent. The frame must be the one the header check
// found. A pixel whose index the colour table does not hold is opaque black; the transparent
// index comes from the first graphic control extension before the frame.
bool DecodeGif(const std::vector<uint8_t>& bytes, const std::string& name, const GifLayout& layout,
               MemoryImage& canvas)
{
    auto damaged = [&name](int error) {
        const char* reason = GifErrorString(error);
        Fail(name, std::string("damaged or truncated data (") + (reason ? reason : "unknown error") + ")");
        return false;
    };
    const int width = static_cast<int>(layout.frame.width);
    const int height = static_cast<int>(layout.frame.height);
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    GifSource source{bytes.data(), bytes.size(), 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, GifRead, &error));
    if (!gif)
        return damaged(error);
    int transparent = NO_TRANSPARENT_COLOR;
    bool sawControl = false;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return damaged(gif->Error);
        if (record == IMAGE_DESC_RECORD_TYPE)
            break;
        if (record != EXTENSION_RECORD_TYPE)
            return damaged(D_GIF_ERR_NO_IMAG_DSCR);
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
            return damaged(gif->Error);
        if (code == GRAPHICS_EXT_FUNC_CODE && block && !sawControl) {
            sawControl = true;
            GraphicsControlBlock control;
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
        }
        while (block)
            if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                return damaged(gif->Error);
    }
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return damaged(gif->Error);
    const GifImageDesc& frame = gif->Image;
    if (frame.Left != layout.left || frame.Top != layout.top || frame.Width != width || frame.Height != height) {
        Fail(name, "decoded size differs from the header's");
        return false;
    }
    uint32_t palette[256];
    std::fill(std::begin(palette), std::end(palette), 0xFF000000u);
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (map && map->Colors) {
        const int count = std::clamp(map->ColorCount, 0, 256);
        for (int i = 0; i < count; ++i)
            palette[i] = 0xFF000000u | uint32_t{map->Colors[i].Red} << 16 | uint32_t{map->Colors[i].Green} << 8 |
                         map->Colors[i].Blue;
    }
    if (transparent >= 0 && transparent < 256)
        palette[transparent] = 0;
    // An interlaced frame stores every eighth row from the first, every eighth from the fifth,
    // every fourth from the third, then every second from the second.
    static const int kStart[] = {0, 4, 2, 1};
    static const int kStep[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int first = frame.Interlace ? kStart[pass] : 0;
        const int step = frame.Interlace ? kStep[pass] : 1;
        for (int y = first; y < height; y += step) {
            if (DGifGetLine(gif.get(), row.data(), width) == GIF_ERROR)
                return damaged(gif->Error);
            uint32_t* out = canvas.BitsToRewrite() + static_cast<size_t>(layout.top + y) * canvas.GetWidth() + layout.left;
            for (int x = 0; x < width; ++x)
                out[x] = palette[row[static_cast<size_t>(x)]];
        }
    }
    return true;
}

using SdlLoader = SDL_Surface* (*)(SDL_RWops*);

// SDL_image's TGA and BMP loaders, loaded with the first such picture rather than linked: the
// library and the decoders it brings in (TIFF, WebP and theirs) would otherwise be loaded and
// relocated at every start, before the first frame, for picture types many games never use.
struct SdlImageLoaders {
    SdlLoader tga = nullptr;
    SdlLoader bmp = nullptr;
    std::string error; // why they are missing
};

const SdlImageLoaders& SdlImage()
{
    static const SdlImageLoaders loaders = [] {
        SdlImageLoaders found;
        // SDL_image 2's ABI name, the same for all its 2.x releases.
        void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            found.error = std::string("SDL_image cannot be loaded: ") + (why ? why : "unknown error");
            return found;
        }
        found.tga = reinterpret_cast<SdlLoader>(dlsym(library, "IMG_LoadTGA_RW"));
        found.bmp = reinterpret_cast<SdlLoader>(dlsym(library, "IMG_LoadBMP_RW"));
        if (!found.tga || !found.bmp)
            found.error = "SDL_image has no TGA or BMP loader";
        return found;
    }();
    return loaders;
}

// Decodes with the one SDL_image loader of the file's type (never its probing entry point, which
// tries every loader it has) into `canvas`. The picture must have the size its header declared.
bool DecodeWithSdl(const std::vector<uint8_t>& bytes, const std::string& name, SdlLoader loader,
                   const DeclaredSize& declared, MemoryImage& canvas)
{
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = stream ? loader(stream) : nullptr;
    if (stream)
        SDL_RWclose(stream);
    if (!decoded) {
        Fail(name, SDL_GetError());
        return false;
    }
    if (decoded->w != declared.width || decoded->h != declared.height) {
        SDL_FreeSurface(decoded);
        Fail(name, "decoded size differs from the header's");
        return false;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (!argb) {
        Fail(name, SDL_GetError());
        return false;
    }
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(canvas.BitsToRewrite() + static_cast<size_t>(y) * canvas.GetWidth(),
                    static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                    static_cast<size_t>(argb->w) * 4);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}

// TGA, BMP and GIF: the size comes from the header and is refused before the decoder runs.
// A GIF's first frame is placed on its logical screen, as image editors show it; a frame that
// reaches beyond the screen widens the canvas to hold it.
MemoryImage* DecodeTgaBmpGif(const std::vector<uint8_t>& bytes, const std::string& name)
{
    DeclaredSize declared;
    DeclaredSize canvasSize;
    bool tga = false;
    GifLayout layout;
    const bool gif = IsGif(bytes);
    if (gif) {
        if (!GifHeader(bytes, layout)) {
            Fail(name, "damaged GIF header");
            return nullptr;
        }
        declared = layout.frame;
        canvasSize.width = std::max(layout.screen.width, layout.left + declared.width);
        canvasSize.height = std::max(layout.screen.height, layout.top + declared.height);
    } else if (IsBmp(bytes)) {
        if (!BmpHeader(bytes, declared)) {
            Fail(name, "damaged BMP header");
            return nullptr;
        }
        canvasSize = declared;
    } else if (TgaHeader(bytes, declared)) {
        canvasSize = declared;
        tga = true;
    } else {
        Fail(name, "not an image of a known type (PNG, JPEG, TGA, GIF, BMP)");
        return nullptr;
    }
    if (!SizeAllowed(declared.width, declared.height) || !SizeAllowed(canvasSize.width, canvasSize.height)) {
        Fail(name, declared.width > 0 && declared.height > 0 ? "image too large" : "image has no pixels");
        return nullptr;
    }
    if (tga && !TgaHoldsItsPixels(bytes, declared)) {
        Fail(name, "truncated TGA");
        return nullptr;
    }
    SdlLoader loader = nullptr;
    if (!gif) {
        const SdlImageLoaders& sdl = SdlImage();
        loader = tga ? sdl.tga : sdl.bmp;
        if (!loader) {
            Fail(name, sdl.error);
            return nullptr;
        }
    }
    auto image = std::make_unique<MemoryImage>(static_cast<int>(canvasSize.width), static_cast<int>(canvasSize.height));
    if (gif ? !DecodeGif(bytes, name, layout, *image) : !DecodeWithSdl(bytes, name, loader, declared, *image))
        return nullptr;
    Premultiply(*image);
    return image.release();
}

} // namespace

MemoryImage* ImageLoader::Decode(const std::vector<uint8_t>& bytes, const std::string& name)
{
    if (bytes.empty()) {
        Fail(name, "empty file");
        return nullptr;
    }
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        Fail(name, "file too large");
        return nullptr;
    }
    try {
        if (IsPng(bytes))
            return DecodePng(bytes, name);
        if (IsJpeg(bytes))
            return DecodeJpeg(bytes, name);
        return DecodeTgaBmpGif(bytes, name);
    } catch (const std::bad_alloc&) {
        Fail(name, "out of memory");
        return nullptr;
    }
}

MemoryImage* ImageLoader::GetImage(const std::string& path)
{
    std::vector<uint8_t> bytes;
    const std::string ext = LowerExtension(path);
    if (!ext.empty() && ext != ".png") {
        if (!ReadFile(path, bytes))
            return nullptr;
        return Decode(bytes, path);
    }
    const std::string stem = path.substr(0, path.size() - ext.size());
    for (const char* candidate : kFallbackExtensions) {
        const std::string tryPath = stem + candidate;
        if (ReadFile(tryPath, bytes))
            return Decode(bytes, tryPath);
    }
    return nullptr;
}

} // namespace Sexy
