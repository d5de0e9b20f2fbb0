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
