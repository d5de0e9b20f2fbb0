#include "platform/framework/ImageLoader.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/PakInterface.h"
#include "platform/os/DebugOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using Sexy::ImageLoader;
using Sexy::MemoryImage;

namespace {

// Loads through a pack reader rooted at the fixtures, with the debugger output captured.
class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPrevious = zk::os::SetDebugOutputSink([this](std::string_view t) { mOutput += t; });
        if (!Sexy::gPakInterface)
            mPak = std::make_unique<Sexy::PakInterface>(ZK_TEST_FIXTURES);
    }
    void TearDown() override { zk::os::SetDebugOutputSink(mPrevious); }

    std::unique_ptr<MemoryImage> Load(const std::string& name)
    {
        const std::string base = Sexy::gPakInterface->BaseFolder();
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
    EXPECT_NEAR(Channel(p, 16), 200, 3);
    EXPECT_NEAR(Channel(p, 8), 100, 3);
    EXPECT_NEAR(Channel(p, 0), 50, 3);
}

TEST_F(ImageLoaderTest, GifKeepsItsTransparentColour)
{
    auto image = Load("anim.gif");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixel(0, 0), 0xFFFF0000u);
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
        for (int y = 0; y < c.rows; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(image->GetPixel(x, y), Premultiplied(kTwinStored[y][x]))
                    << c.file << " at " << x << "," << y;
    }
    EXPECT_EQ(Lines(), 0) << mOutput;
}
