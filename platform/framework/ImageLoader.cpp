#include "platform/framework/ImageLoader.h"

#include "platform/framework/MemoryImage.h"
#include "platform/framework/PakInterface.h"
#include "platform/os/DebugOutput.h"

#include <SDL.h>
#include <SDL_image.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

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
    return width > 0 && height > 0 && width <= ImageLoader::kMaxSide &&
           height <= ImageLoader::kMaxSide;
}

void Premultiply(MemoryImage& image)
{
    uint32_t* bits = image.GetBits();
    const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = bits[i];
        const uint32_t a = p >> 24;
        if (a == 255)
            continue;
        auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
        bits[i] = a << 24 | mul((p >> 16) & 0xFF) << 16 | mul((p >> 8) & 0xFF) << 8 | mul(p & 0xFF);
    }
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
            png_read_row(png, reinterpret_cast<png_bytep>(image.GetBits() + static_cast<size_t>(y) * width),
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
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings mean damaged data (most often a truncated file); the game wants no
// grey half-pictures, so they count as failures, checked after decoding.
void JpegQuiet(j_common_ptr info, int level) {}

// Kept free of C++ objects with destructors: the error path long-jumps out of it.
bool DecodeJpegInto(const std::vector<uint8_t>& bytes, JpegError& error, MemoryImage*& image)
{
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegQuiet;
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
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    image->Create(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(image->GetBits() +
                                                  static_cast<size_t>(info.output_scanline) * image->GetWidth());
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    const bool damaged = error.manager.num_warnings > 0;
    jpeg_destroy_decompress(&info);
    if (damaged)
        std::strcpy(error.message, "damaged or truncated data");
    return !damaged;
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
    return image.release();
}

MemoryImage* DecodeWithSdl(const std::vector<uint8_t>& bytes, const std::string& name)
{
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    const bool tga = LowerExtension(name) == ".tga";
    SDL_Surface* decoded = IMG_LoadTyped_RW(stream, 1, tga ? "TGA" : nullptr);
    if (!decoded) {
        Fail(name, IMG_GetError());
        return nullptr;
    }
    if (!SizeAllowed(decoded->w, decoded->h)) {
        SDL_FreeSurface(decoded);
        Fail(name, "image too large");
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (!argb) {
        Fail(name, SDL_GetError());
        return nullptr;
    }
    auto image = std::make_unique<MemoryImage>(argb->w, argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(image->GetBits() + static_cast<size_t>(y) * argb->w,
                    static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                    static_cast<size_t>(argb->w) * 4);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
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
    if (IsPng(bytes))
        return DecodePng(bytes, name);
    if (IsJpeg(bytes))
        return DecodeJpeg(bytes, name);
    return DecodeWithSdl(bytes, name);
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
