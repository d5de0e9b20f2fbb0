/*
 * Checks how picture files become premultiplied ARGB images and how unusable ones are refused,
 * first with fixtures loaded by name through GetImage, then mostly with bytes built in memory and
 * passed to Decode. The builders write small TGA, BMP, GIF, PNG and JPEG data, so a test can
 * change one header field and know which reason to expect. The fixture class captures debug output
 * around each test, as the message is part of the result: a refused picture gives null and one
 * line, a missing file gives null in silence.
 */
#include "platform/framework/ImageLoader.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/PakInterface.h"
#include "platform/os/DebugOutput.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
// jpeglib.h wants stdio's FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Sexy::ImageLoader;
using Sexy::MemoryImage;

namespace {

// Loads through a pack reader rooted at the fixtures, with the debugger output captured.
class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPrevious = zk::os::SetDebugOutputSink([this](std::string_view t) { mOutput += t; });
        // Load goes through gPakInterface, so a reader is made when there is none yet. One that
        // already exists may be rooted elsewhere, which Load allows for.
        if (!Sexy::gPakInterface)
            mPak = std::make_unique<Sexy::PakInterface>(ZK_TEST_FIXTURES);
    }
    // Runs after a failed assertion in a test as well, so the sink, which holds this object's
    // address, does not outlive it.
    void TearDown() override { zk::os::SetDebugOutputSink(mPrevious); }

    std::unique_ptr<MemoryImage> Load(const std::string& name)
    {
        const std::string base = Sexy::gPakInterface->BaseFolder();
        // Under a reader rooted at the fixtures a relative name is enough; under another root the
        // file is named by its full path.
        const std::string prefix = base == ZK_TEST_FIXTURES ? "draw\\" : ZK_TEST_FIXTURES "/draw/";
        return std::unique_ptr<MemoryImage>(ImageLoader::GetImage(prefix + name));
    }

    int Lines() const { return static_cast<int>(std::count(mOutput.begin(), mOutput.end(), '\n')); }

    std::string mOutput;
    zk::os::DebugOutputSink mPrevious;
    std::unique_ptr<Sexy::PakInterface> mPak;
};

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

} // namespace

TEST_F(ImageLoaderTest, PngIsPremultiplied)
{
    auto image = Load("sprite.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->GetHeight(), 1);
    EXPECT_EQ(image->GetPixel(0, 0), 0xFFFF0000u);
    // Full blue at half alpha: premultiplying brings blue down to about 128 together with alpha.
    EXPECT_NEAR(Channel(image->GetPixel(1, 0), 24), 128, 1);
    EXPECT_NEAR(Channel(image->GetPixel(1, 0), 0), 128, 1);
    EXPECT_EQ(Channel(image->GetPixel(1, 0), 16), 0);
}

TEST_F(ImageLoaderTest, JpegIsOpaque)
{
    auto image = Load("photo.jpg");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 4);
    const uint32_t p = image->GetPixel(2, 2);
    EXPECT_EQ(Channel(p, 24), 255);
    // JPEG is lossy, so the colours are given a margin of 3 while alpha must be exact.
    EXPECT_NEAR(Channel(p, 16), 200, 3);
    EXPECT_NEAR(Channel(p, 8), 100, 3);
    EXPECT_NEAR(Channel(p, 0), 50, 3);
}

TEST_F(ImageLoaderTest, APictureWithoutTransparencyIsKnownToBeOpaque)
{
    struct Case {
        const char* file;
        bool opaque;
    };
    // The grey file holds a ramp whose alphas are all 0xFF. The files expected not to be opaque
    // each hold at least one pixel of lower alpha.
    const Case cases[] = {{"photo.jpg", true},        {"grey16_nogamma.png", true}, {"twin8.png", false},
                          {"twin_palette.png", false}, {"sprite.png", false},        {"anim.gif", false}};
    for (const Case& c : cases) {
        auto image = Load(c.file);
        ASSERT_TRUE(image) << c.file;
        EXPECT_EQ(image->IsOpaque(), c.opaque) << c.file;
    }
}

TEST_F(ImageLoaderTest, GifKeepsItsTransparentColour)
{
    auto image = Load("anim.gif");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixel(0, 0), 0xFFFF0000u);
    // A transparent pixel is zero in all four channels, since premultiplying by an alpha of 0
    // leaves no colour.
    EXPECT_EQ(image->GetPixel(1, 0), 0u);
}

TEST_F(ImageLoaderTest, PngPathFallsBackToTheTgaOfTheSameName)
{
    auto image = Load("only_tga.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_NEAR(Channel(image->GetPixel(1, 0), 24), 128, 1);
}

TEST_F(ImageLoaderTest, TgaIsTriedBeforePng)
{
    auto image = Load("both.png");
    ASSERT_TRUE(image);
    // The two files of this name differ in colour, so this pixel tells which one was read.
    EXPECT_EQ(image->GetPixel(0, 0), 0xFF0000FFu);
}

TEST_F(ImageLoaderTest, OtherExtensionsLoadExactlyTheFileNamed)
{
    EXPECT_FALSE(Load("only_tga.jpg"));
    EXPECT_TRUE(Load("only_tga.tga"));
}

TEST_F(ImageLoaderTest, MissingFileIsNullAndQuiet)
{
    EXPECT_FALSE(Load("nowhere.png"));
    EXPECT_EQ(Lines(), 0);
}

TEST_F(ImageLoaderTest, BadFilesGiveNullAndOneDiagnosticEach)
{
    for (const char* name : {"truncated.png", "notimage.png", "cut.jpg"}) {
        // Emptied for each file, so that the one line counted and the name looked for belong to
        // it.
        mOutput.clear();
        EXPECT_FALSE(Load(name)) << name;
        EXPECT_EQ(Lines(), 1) << name << ": " << mOutput;
        EXPECT_NE(mOutput.find(name), std::string::npos) << "[" << name << "] " << mOutput;
    }
}

TEST_F(ImageLoaderTest, EmptyBytesAreRefused)
{
    EXPECT_EQ(ImageLoader::Decode({}, "empty.png"), nullptr);
    EXPECT_EQ(Lines(), 1);
}

namespace {

// twin8.png as it was made: 8-bit RGBA with ImageMagick's sRGB gamma chunk, a
// grey ramp above colours of every kind of alpha. The other "twin" files hold
// the same picture saved otherwise.
const uint32_t kTwinStored[2][8] = {
    {0xFF000000, 0xFF101010, 0xFF303030, 0xFF606060, 0xFF808080, 0xFFA0A0A0, 0xFFD0D0D0, 0xFFFFFFFF},
    {0xFFC87828, 0xFF0AC85A, 0xFF2850A0, 0x80FF0000, 0x4000FF00, 0xC8FAFAFA, 0x015A1EC8, 0x002850A0},
};

uint32_t Premultiplied(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    // Adding 127 rounds to the nearest value: at alpha 1, 200 gives (200 + 127) / 255 = 1, while
    // 90 gives 217 / 255 = 0.
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul((argb >> 16) & 0xFF) << 16 | mul((argb >> 8) & 0xFF) << 8 | mul(argb & 0xFF);
}

} // namespace

TEST_F(ImageLoaderTest, PngGivesTheStoredValuesWhateverItsDepthGammaOrInterlace)
{
    // A 16-bit file without a gamma chunk, and an 8-bit one that declares linear
    // gamma, once came out lighter, as if converted for display; the game wants
    // what the artist stored.
    struct Case {
        const char* file;
        int rows;
    };
    const Case cases[] = {{"twin8.png", 2},       {"twin16.png", 2},         {"twin16_nogamma.png", 2},
                          {"twin8_gamma1.png", 2}, {"twin8_adam7.png", 2},    {"twin_palette.png", 2},
                          {"grey16_nogamma.png", 1}};
    for (const Case& c : cases) {
        auto image = Load(c.file);
        ASSERT_TRUE(image) << c.file << ": " << mOutput;
        ASSERT_EQ(image->GetWidth(), 8) << c.file;
        ASSERT_EQ(image->GetHeight(), c.rows) << c.file;
        // The comparison is exact, so the loader has to round as Premultiplied does. The grey file
        // has one row and is held against the ramp in the first.
        for (int y = 0; y < c.rows; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(image->GetPixel(x, y), Premultiplied(kTwinStored[y][x]))
                    << c.file << " at " << x << "," << y;
    }
    EXPECT_EQ(Lines(), 0) << mOutput;
}

namespace {

// Takes ints so that characters and numbers can stand in one list without narrowing errors; each
// is cut to its low 8 bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (const int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

std::vector<uint8_t> Le16(uint32_t v)
{
    return Bytes({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF)});
}

// The low half goes first, and Le16 puts the low byte first, so 54 is written as 36 00 00 00.
std::vector<uint8_t> Le32(uint32_t v)
{
    std::vector<uint8_t> out = Le16(v & 0xFFFF);
    Append(out, Le16(v >> 16));
    return out;
}

// An 18-byte TGA header of the given type, size and depth, and `tail` bytes of pixel data.
std::vector<uint8_t> Tga(int type, uint32_t width, uint32_t height, int depth, size_t tail)
{
    // The third byte is the image type: 2 is uncompressed colour and 10 is run-length coded
    // colour. The zeros around it mean no id text, no palette and an origin of 0.
    std::vector<uint8_t> out = Bytes({0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Append(out, Le16(width));
    Append(out, Le16(height));
    Append(out, Bytes({depth, 0}));
    // The tail is filled with 0x7F and may be far shorter than the stated size needs, which is how
    // the truncated cases are made.
    out.resize(out.size() + tail, 0x7F);
    return out;
}

std::vector<uint8_t> Bmp(int32_t width, int32_t height)
{
    std::vector<uint8_t> out = Bytes({'B', 'M'});
    // The fields are the file's length of 70, a reserved 0, the pixel offset 54 (14 bytes of file
    // header and 40 of info header) and the info header's own size.
    Append(out, Le32(70));
    Append(out, Le32(0));
    Append(out, Le32(54));
    Append(out, Le32(40));
    // The cast keeps the bits of a negative number: -4 is written as FC FF FF FF.
    Append(out, Le32(static_cast<uint32_t>(width)));
    Append(out, Le32(static_cast<uint32_t>(height)));
    Append(out, Le16(1));
    Append(out, Le16(32));
    // Fills everything after the bit depth with 0x40, the rest of the info header included, so
    // these bytes suit cases that are settled by width and height alone.
    out.resize(70, 0x40);
    return out;
}

// A GIF with a two-colour table (0 red, 1 blue) and one frame of the given pixels, LZW-coded with
// a clear code before each pixel so that every code keeps three bits.
std::vector<uint8_t> Gif(uint32_t screenW, uint32_t screenH, uint32_t left, uint32_t top, uint32_t w, uint32_t h,
                         const std::vector<int>& pixels)
{
    // Tests patch this layout by offset: 6 bytes of signature, 7 of screen, 6 of colour table and
    // 6 of comment put the frame's marker at 25, its flags at 34 and the code size at 35. A change
    // of length before those points would break them.
    std::vector<uint8_t> out = Bytes({'G', 'I', 'F', '8', '9', 'a'});
    Append(out, Le16(screenW));
    Append(out, Le16(screenH));
    Append(out, Bytes({0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF}));
    Append(out, Bytes({0x21, 0xFE, 2, 'h', 'i', 0})); // a comment before the frame
    out.push_back(0x2C);
    Append(out, Le16(left));
    Append(out, Le16(top));
    Append(out, Le16(w));
    Append(out, Le16(h));
    out.push_back(0);
    std::vector<uint8_t> data;
    uint32_t bits = 0;
    int used = 0;
    // Packs three-bit codes from the low end, as GIF demands, and moves full bytes out. Codes 4,
    // 0, 4 make 0x104 in nine bits: 0x04 goes out and one bit waits for the next code.
    auto code = [&](int c) {
        bits |= static_cast<uint32_t>(c) << used;
        used += 3;
        while (used >= 8) {
            data.push_back(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
            used -= 8;
        }
    };
    // The minimum code size written below is 2, which makes 4 the clear code and 5 the end code.
    for (const int p : pixels) {
        code(4);
        code(p);
    }
    code(5);
    if (used > 0)
        data.push_back(static_cast<uint8_t>(bits & 0xFF));
    out.push_back(2);
    // The data goes out as one block whose length is a single byte, so it may not pass 255 bytes.
    // At two codes of three bits per pixel plus the end code, that allows 339 pixels.
    out.push_back(static_cast<uint8_t>(data.size()));
    Append(out, data);
    // A block of length 0 ends the data, and 0x3B ends the file.
    Append(out, Bytes({0, 0x3B}));
    return out;
}

// A PNG signature and an IHDR chunk of the given size, with its checksum right.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> out = Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
    // Type and contents are gathered apart from the length, because a PNG checksum covers the
    // first two but not the length. With a wrong one, libpng would reject the chunk before its
    // size could be judged.
    std::vector<uint8_t> chunk = Bytes({'I', 'H', 'D', 'R'});
    // PNG stores numbers with the high byte first, unlike the other headers built here.
    for (const uint32_t v : {width, height})
        Append(chunk, Bytes({static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
                             static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)}));
    Append(chunk, Bytes({8, 6, 0, 0, 0}));
    const uLong crc = crc32(0, chunk.data(), static_cast<uInt>(chunk.size()));
    Append(out, chunk);
    Append(out, Bytes({static_cast<int>(crc >> 24), static_cast<int>((crc >> 16) & 0xFF),
                       static_cast<int>((crc >> 8) & 0xFF), static_cast<int>(crc & 0xFF)}));
    // An empty IDAT, where libpng stops reading the header chunks.
    Append(out, Bytes({0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E}));
    return out;
}

// A JPEG of `components` channels per pixel, made by libjpeg with `setup` run after the defaults.
std::vector<uint8_t> Jpeg(int width, int height, int components, J_COLOR_SPACE space,
                          const std::vector<uint8_t>& pixels, void (*setup)(jpeg_compress_struct&) = nullptr)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // libjpeg's standard handler ends the program on an error, so the arguments have to describe a
    // valid picture.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Given a null buffer, libjpeg allocates one with malloc and leaves it to the caller. Pointer
    // and size are final after jpeg_finish_compress, hence the copy and the free at the end.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on in_color_space, so that has to be set first; setup runs later so that
    // it can override them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    if (setup)
        setup(info);
    jpeg_start_compress(&info, TRUE);
    // libjpeg advances next_scanline itself as it takes rows, which both ends the loop and picks
    // the next row's start.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + static_cast<size_t>(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// A 64x64 photo-like JPEG: enough data that a cut falls well inside the picture.
std::vector<uint8_t> NoisyJpeg()
{
    std::vector<uint8_t> rgb(64 * 64 * 3);
    // The fixed seed gives the same pixels on every run. The top byte is used because the low bits
    // of such a generator repeat after a few steps.
    uint32_t seed = 12345;
    for (uint8_t& v : rgb) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<uint8_t>(seed >> 24);
    }
    return Jpeg(64, 64, 3, JCS_RGB, rgb);
}

// Where the first scan's data starts: after the start-of-scan marker and its header.
size_t ScanDataStart(const std::vector<uint8_t>& jpeg)
{
    // Starts after the two bytes of the start-of-image marker. The length that follows FF DA has
    // its high byte first and counts its own two bytes, so with a length of 12 the data begins 14
    // bytes after the marker. The result is 0 if there is no such marker.
    for (size_t i = 2; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            return i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
    return 0;
}

} // namespace

TEST_F(ImageLoaderTest, SizesFromTheHeaderAreRefusedBeforeDecoding)
{
    std::vector<uint8_t> hugeJpeg = Jpeg(8, 8, 3, JCS_RGB, std::vector<uint8_t>(8 * 8 * 3, 0x80));
    // Looks for the baseline frame header and overwrites its sizes. Two bytes of marker, two of
    // length and one of precision come first, so the height starts at i + 5 and the width at i +
    // 7; 0x4E20 is 20000.
    for (size_t i = 2; i + 8 < hugeJpeg.size(); ++i)
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {
            hugeJpeg[i + 5] = hugeJpeg[i + 7] = 0x4E; // 20000 x 20000
            hugeJpeg[i + 6] = hugeJpeg[i + 8] = 0x20;
            break;
        }
    // A first frame whose code size no decoder takes, then a frame of 65535 x 65535 for a decoder
    // that reads on to find one.
    std::vector<uint8_t> gifReadingOn = Gif(2, 1, 0, 0, 1, 1, {0});
    gifReadingOn[35] = 18; // the code size, after the header, the table, a comment and the frame
    const std::vector<uint8_t> hugeFrame = {0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 1, 0, 0};
    // Goes in front of the last byte, so that the file still ends with its end mark.
    gifReadingOn.insert(gifReadingOn.end() - 1, hugeFrame.begin(), hugeFrame.end());
    // Codes of one bit, on which the decoder writes outside its memory.
    std::vector<uint8_t> gifOneBitCodes;
    ASSERT_TRUE(ImageLoader::ReadFile(ZK_TEST_FIXTURES "/draw/one_bit_codes.gif", gifOneBitCodes));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* why;
    };
    // Size comes before the amount of data: 65535 x 65535 in 38 bytes must be called too large,
    // not truncated. A 2 x 2 picture of 24 bits needs 12 bytes, so 11 is one short. INT32_MIN has
    // no positive counterpart in 32 bits, so that height cannot simply be negated.
    const Case cases[] = {
        {"TGA of 65535 x 65535 in 38 bytes", Tga(2, 65535, 65535, 32, 20), "image too large"},
        {"run-length TGA of 65535 x 65535", Tga(10, 65535, 65535, 24, 212), "image too large"},
        {"TGA of 16384 x 16384: each side allowed, not the whole", Tga(2, 16384, 16384, 32, 20), "image too large"},
        {"TGA with no rows", Tga(2, 4, 0, 32, 20), "image has no pixels"},
        {"TGA of 4000 x 4000 with 20 bytes of pixels", Tga(2, 4000, 4000, 32, 20), "truncated TGA"},
        {"TGA one byte short", Tga(2, 2, 2, 24, 11), "truncated TGA"},
        {"run-length TGA of 4000 x 4000 with 212 bytes", Tga(10, 4000, 4000, 24, 212), "truncated TGA"},
        {"BMP 20000 wide", Bmp(20000, 1), "image too large"},
        {"BMP with the most negative height", Bmp(4, INT32_MIN), "image too large"},
        {"BMP with a negative width", Bmp(-4, 4), "image has no pixels"},
        {"GIF screen of 65535 x 65535", Gif(65535, 65535, 0, 0, 1, 1, {0}), "image too large"},
        {"GIF frame of 65535 x 65535", Gif(1, 1, 0, 0, 65535, 65535, {0}), "image too large"},
        {"GIF frame far beyond its screen", Gif(1, 1, 60000, 0, 1, 1, {0}), "image too large"},
        {"GIF frame of 18-bit codes before a huge frame", gifReadingOn, "damaged GIF header"},
        {"GIF frame of 1-bit codes", gifOneBitCodes, "damaged GIF header"},
        {"PNG of 20000 x 1", PngHeader(20000, 1), "image too large"},
        {"JPEG of 20000 x 20000", hugeJpeg, "image too large"},
    };
    // Just long enough: every pixel there.
    std::unique_ptr<MemoryImage> whole(ImageLoader::Decode(Tga(2, 2, 2, 24, 12), "whole.tga"));
    EXPECT_NE(whole, nullptr);
    for (const Case& c : cases) {
        mOutput.clear();
        EXPECT_EQ(ImageLoader::Decode(c.bytes, "hostile"), nullptr) << c.what;
        // The whole output is compared, so the reason must be the expected one and a second line
        // from a decoder would fail the test.
        EXPECT_EQ(mOutput, std::string("Cannot load image 'hostile': ") + c.why + "\n") << c.what;
    }
}

TEST_F(ImageLoaderTest, TheFileSignatureChoosesTheDecoderNotTheName)
{
    std::vector<uint8_t> png;
    ASSERT_TRUE(ImageLoader::ReadFile(ZK_TEST_FIXTURES "/draw/sprite.png", png));
    std::vector<uint8_t> tga;
    ASSERT_TRUE(ImageLoader::ReadFile(ZK_TEST_FIXTURES "/draw/only_tga.tga", tga));
    // Decode takes the name apart from the bytes, so the same PNG can be given a TGA name, a JPEG
    // name and one without an extension.
    for (const char* name : {"sprite.tga", "sprite.jpg", "sprite"}) {
        std::unique_ptr<MemoryImage> image(ImageLoader::Decode(png, name));
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->GetPixel(0, 0), 0xFFFF0000u) << name;
    }
    // TGA files start with no fixed signature, so this shows that they are still recognised under
    // names that promise another type.
    for (const char* name : {"photo.gif", "photo.png", "photo.bmp"}) {
        std::unique_ptr<MemoryImage> image(ImageLoader::Decode(tga, name));
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->GetPixel(0, 0), 0xFFFF0000u) << name;
    }
    // Formats other decoders know, which the platform does not list, are refused whatever they
    // are called.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
    const std::string xpm = "/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #FF0000\", \"a\"};\n";
    // Only the first byte marks this as PCX. Its third byte is 1, which in a TGA header would
    // stand for a palette picture, so it comes close to a type that is accepted.
    std::vector<uint8_t> pcx = Bytes({0x0A, 5, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0});
    pcx.resize(129, 0);
    // Each name promises a known type. The four bytes of short.jpg are fewer than PNG's signature
    // of eight, so looking for one must not read past the end.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> foreign = {
        {"svg.jpg", std::vector<uint8_t>(svg.begin(), svg.end())},
        {"short.jpg", Bytes({'<', 's', 'v', 'g'})},
        {"xpm.png", std::vector<uint8_t>(xpm.begin(), xpm.end())},
        {"pcx.tga", pcx},
    };
    for (const auto& [name, bytes] : foreign) {
        mOutput.clear();
        EXPECT_EQ(ImageLoader::Decode(bytes, name), nullptr) << name;
        EXPECT_EQ(mOutput, std::string("Cannot load image '") + name +
                               "': not an image of a known type (PNG, JPEG, TGA, GIF, BMP)\n");
    }
}

TEST_F(ImageLoaderTest, TruncatedJpegIsRefusedAsDamaged)
{
    const std::vector<uint8_t> whole = NoisyJpeg();
    const size_t start = ScanDataStart(whole);
    ASSERT_GT(start, 0u);
    // The whole picture has to load first, or the refusals below could have another cause than the
    // cut.
    ASSERT_TRUE(std::unique_ptr<MemoryImage>(ImageLoader::Decode(whole, "whole.jpg")));
    for (const int percent : {20, 50, 90, 99}) {
        // Cuts are measured within the scan data, so the headers stay whole: with data from 600 to
        // 10600, 20 percent cuts at 2600. libjpeg itself just warns about an early end and fills
        // in the rest, so refusing the picture is up to the loader.
        const size_t cut = start + (whole.size() - start) * percent / 100;
        mOutput.clear();
        EXPECT_EQ(ImageLoader::Decode(std::vector<uint8_t>(whole.begin(), whole.begin() + cut), "cut.jpg"), nullptr)
            << percent;
        EXPECT_EQ(mOutput, "Cannot load image 'cut.jpg': damaged or truncated data\n") << percent;
    }
    // A stray byte before the end marker is a warning too, but the picture is whole.
    std::vector<uint8_t> stray = whole;
    // The end marker is the last two bytes, so the zero lands between the picture's data and the
    // marker.
    stray.insert(stray.end() - 2, 0x00);
    mOutput.clear();
    EXPECT_TRUE(std::unique_ptr<MemoryImage>(ImageLoader::Decode(stray, "stray.jpg")));
    EXPECT_EQ(mOutput, "");
}

namespace {

void CmykAsStored(jpeg_compress_struct& info)
{
    // For CMYK this call also turns the Adobe marker on.
    jpeg_set_colorspace(&info, JCS_CMYK);
}

void CmykWithoutAdobeMarker(jpeg_compress_struct& info)
{
    jpeg_set_colorspace(&info, JCS_CMYK);
    // Has to follow jpeg_set_colorspace, which would turn the marker on again.
    info.write_Adobe_marker = FALSE;
}

} // namespace

TEST_F(ImageLoaderTest, CmykJpegIsConvertedInEitherInkSense)
{
    // Three 8x8 blocks of ink (C, M, Y, K, 0 = none) and the colours they print.
    const uint8_t inks[3][4] = {{0, 255, 255, 128}, {255, 0, 0, 0}, {0, 0, 0, 0}};
    // A channel is (255 - ink) * (255 - K) / 255. The first block has no cyan and K of 128, so red
    // is 127 (0x7F), while full magenta and yellow remove green and blue.
    const uint32_t colours[3] = {0xFF7F0000, 0xFF00FFFF, 0xFFFFFFFF};
    struct Case {
        const char* what;
        void (*setup)(jpeg_compress_struct&);
        bool inverted; // files with the Adobe marker store 255 for no ink
    };
    const Case cases[] = {
        {"YCCK with the Adobe marker", nullptr, true},
        {"CMYK with the Adobe marker", CmykAsStored, true},
        {"CMYK without it", CmykWithoutAdobeMarker, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels;
        // A row is three runs of eight equal pixels, 24 in all, so every colour fills one of the
        // 8x8 blocks that JPEG codes by itself.
        for (int y = 0; y < 8; ++y)
            for (const auto& ink : inks)
                for (int x = 0; x < 8; ++x)
                    for (const uint8_t v : ink)
                        pixels.push_back(c.inverted ? static_cast<uint8_t>(255 - v) : v);
        const std::vector<uint8_t> jpeg = Jpeg(24, 8, 4, JCS_CMYK, pixels, c.setup);
        std::unique_ptr<MemoryImage> image(ImageLoader::Decode(jpeg, "cmyk.jpg"));
        ASSERT_TRUE(image) << c.what << ": " << mOutput;
        for (int block = 0; block < 3; ++block) {
            // Reads columns 4, 12 and 20, well inside their blocks; the margin of 3 takes up the
            // loss of the coding.
            const uint32_t p = image->GetPixel(block * 8 + 4, 4);
            for (const int shift : {24, 16, 8, 0})
                EXPECT_NEAR(Channel(p, shift), Channel(colours[block], shift), 3)
                    << c.what << ", block " << block << ", shift " << shift;
        }
    }
}

TEST_F(ImageLoaderTest, GifFrameIsPlacedOnItsLogicalScreen)
{
    // Red, blue, at (1, 1) of a 4 x 3 screen: the rest is transparent.
    std::unique_ptr<MemoryImage> image(ImageLoader::Decode(Gif(4, 3, 1, 1, 2, 1, {0, 1}), "small.gif"));
    ASSERT_TRUE(image) << mOutput;
    ASSERT_EQ(image->GetWidth(), 4);
    ASSERT_EQ(image->GetHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint32_t expected = y == 1 && x == 1 ? 0xFFFF0000u : y == 1 && x == 2 ? 0xFF0000FFu : 0u;
            EXPECT_EQ(image->GetPixel(x, y), expected) << x << "," << y;
        }
    // A frame reaching beyond its screen widens the canvas to hold it.
    image.reset(ImageLoader::Decode(Gif(2, 2, 1, 1, 2, 2, {1, 1, 1, 0}), "wide.gif"));
    ASSERT_TRUE(image) << mOutput;
    // An offset of 1 and a width of 2 reach to 3, one more than the screen's 2, and the same holds
    // for the height. The corner at (0, 0) lies outside the frame and stays transparent.
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(image->GetPixel(0, 0), 0u);
    EXPECT_EQ(image->GetPixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(image->GetPixel(1, 1), 0xFF0000FFu);
}

TEST_F(ImageLoaderTest, GifTakesColoursFromTheFrameTableTheFirstControlBlockAndTheInterlace)
{
    const uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u, black = 0xFF000000u;
    // Interlaced rows come in the order 0, 8, 4, 2, 6, 1, 3, 5, 7.
    std::vector<uint8_t> interlaced = Gif(1, 9, 0, 0, 1, 9, {0, 1, 1, 1, 0, 1, 0, 0, 0});
    // Byte 34 holds the frame's flags, and 0x40 is the interlace bit.
    interlaced[34] = 0x40;
    std::unique_ptr<MemoryImage> image(ImageLoader::Decode(interlaced, "interlaced.gif"));
    ASSERT_TRUE(image) << mOutput;
    // The second pixel coded is blue and belongs to row 8; the sixth, also blue, belongs to row 1.
    const uint32_t rows[] = {red, blue, blue, red, blue, red, red, red, blue};
    for (int y = 0; y < 9; ++y)
        EXPECT_EQ(image->GetPixel(0, y), rows[y]) << y;

    // The frame's own table (green, white) stands in for the screen's; index 2 is beyond both. Of
    // two control blocks before the frame the first names the transparent index.
    std::vector<uint8_t> local = Gif(4, 1, 0, 0, 4, 1, {0, 1, 2, 3});
    // This flag announces a table of two colours, which a decoder expects right after the flags,
    // at 35.
    local[34] = 0x80;
    const std::vector<uint8_t> table = {0, 0xFF, 0, 0xFF, 0xFF, 0xFF};
    local.insert(local.begin() + 35, table.begin(), table.end());
    const std::vector<uint8_t> controls = {0x21, 0xF9, 4, 1, 0, 0, 1, 0, 0x21, 0xF9, 4, 1, 0, 0, 0, 0};
    // Put in front of the frame's marker at 25, and after the table was inserted: the other way
    // round, these 16 bytes would have moved the table's place from 35 to 51.
    local.insert(local.begin() + 25, controls.begin(), controls.end());
    image.reset(ImageLoader::Decode(local, "local.gif"));
    ASSERT_TRUE(image) << mOutput;
    // Index 0 keeps its green although the second block names it as transparent, and index 1 is
    // cleared as the first block says. Indices 2 and 3 have no entry in a table of two and come
    // out black.
    EXPECT_EQ(image->GetPixel(0, 0), green);
    EXPECT_EQ(image->GetPixel(1, 0), 0u);
    EXPECT_EQ(image->GetPixel(2, 0), black);
    EXPECT_EQ(image->GetPixel(3, 0), black);
    EXPECT_FALSE(image->IsOpaque());
}

TEST_F(ImageLoaderTest, DamagedGifIsRefusedWithTheDecodersReason)
{
    std::vector<uint8_t> cut = Gif(2, 2, 0, 0, 2, 2, {0, 1, 1, 0});
    // Takes away the end mark, the closing empty block and the last two of the four data bytes, so
    // the data block is shorter than its length says.
    cut.resize(cut.size() - 4);
    // Codes that end the picture after one of its three pixels.
    const std::vector<uint8_t> early = Gif(1, 3, 0, 0, 1, 3, {0});
    // A fuzzer's find: valid three-bit codes on which SDL_image's GIF decoder freed a pointer it
    // had never allocated.
    std::vector<uint8_t> badFree;
    ASSERT_TRUE(ImageLoader::ReadFile(ZK_TEST_FIXTURES "/draw/three_bit_codes_bad_free.gif", badFree));
    struct Case {
        // Refers to the vectors above instead of copying them, so they have to outlive the table.
        const std::vector<uint8_t>& bytes;
        const char* why;
    };
    const Case cases[] = {{cut, "Failed to read from given file"},
                          {early, "Image EOF detected before image complete"},
                          {badFree, "Image is defective, decoding aborted"}};
    for (const Case& c : cases) {
        mOutput.clear();
        EXPECT_EQ(ImageLoader::Decode(c.bytes, "damaged"), nullptr) << c.why;
        // The decoder's own reason follows the general one in brackets, which shows that each file
        // was refused for the damage meant and not for something else.
        EXPECT_EQ(mOutput, std::string("Cannot load image 'damaged': damaged or truncated data (") + c.why + ")\n");
    }
}
