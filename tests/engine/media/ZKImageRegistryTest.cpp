/*
 * Follows an image from its declaration through loading to unloading, by counting the references
 * on the descriptor that handles for one id share. The registry hands out handles, the first
 * reference loads the file and the last one to go unloads it, and the cache keeps images loaded by
 * holding references for named groups. The fixture collects debug output as text and resets a
 * global call record, so failures can be checked by what they report.
 */
#include "engine/media/ZKImageCache.h"
#include "engine/media/ZKImageRegistry.h"
#include "MediaTestSupport.h"
#include "platform/framework/MemoryImage.h"
#include "platform/os/DebugOutput.h"
#include "engine/support/GameSeamDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ImageRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record is global and would otherwise still hold the calls of earlier tests.
        gGameSeamRecord.Reset();
        // The sink captures this fixture, so TearDown must replace it before the fixture is
        // destroyed.
        mPrevious = zk::os::SetDebugOutputSink([this](std::string_view t) { mOutput += t; });
    }
    void TearDown() override { zk::os::SetDebugOutputSink(mPrevious); }

    ZKImageRegistry mRegistry{nullptr};
    std::string mOutput;
    zk::os::DebugOutputSink mPrevious;
};

} // namespace

TEST_F(ImageRegistryTest, ImageLoadsWithTheFirstReferenceAndGoesWithTheLast)
{
    // With true, an id that was never declared is registered with the id as its path. Nothing is
    // read from disk yet.
    ZKImage a = mRegistry.Find(DrawFixture("sprite.png"), true);
    ZKImage b = mRegistry.Find(DrawFixture("sprite.png"), true);
    ASSERT_FALSE(a.IsEmpty());
    ZKImage::ZKImageDesc* desc = a.GetDesc();
    EXPECT_EQ(desc, b.GetDesc());
    // Asking the descriptor only looks; asking the handle, as at the end of this test, takes a
    // reference and so loads.
    EXPECT_EQ(desc->GetImage(), nullptr);
    a.Acquire();
    Sexy::MemoryImage* first = desc->GetImage();
    ASSERT_NE(first, nullptr);
    b.Acquire();
    EXPECT_EQ(desc->GetReferences(), 2);
    // Releasing also empties the handle, while b's reference keeps the image loaded: the count
    // goes 2, 1, then 0 with b.
    a.Release();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_NE(desc->GetImage(), nullptr);
    b.Release();
    EXPECT_EQ(desc->GetImage(), nullptr);
    ZKImage c = mRegistry.Find(DrawFixture("sprite.png"), false);
    EXPECT_NE(c.GetImage(), nullptr); // loaded again
    EXPECT_EQ(desc->GetReferences(), 1);
}

TEST_F(ImageRegistryTest, CopiesTakeNoReferenceAndAssignmentFollowsTheSource)
{
    ZKImage held = mRegistry.Find(DrawFixture("sprite.png"), true);
    held.Acquire();
    ZKImage::ZKImageDesc* desc = held.GetDesc();
    {
        // A copy of a held handle starts unheld, so its destruction gives nothing back and the
        // count stays at 1.
        ZKImage copy(held);
        EXPECT_FALSE(copy.IsHeld());
    }
    EXPECT_EQ(desc->GetReferences(), 1);
    ZKImage assigned;
    // Assignment takes its own reference when the source is held (1 to 2), and drops it again when
    // an unheld handle is assigned (2 to 1).
    assigned = held;
    EXPECT_TRUE(assigned.IsHeld());
    EXPECT_EQ(desc->GetReferences(), 2);
    ZKImage unheld(desc);
    assigned = unheld;
    EXPECT_FALSE(assigned.IsHeld());
    EXPECT_EQ(desc->GetReferences(), 1);
}

TEST_F(ImageRegistryTest, UnknownIdWithoutCreateIsEmpty)
{
    ZKImage handle = mRegistry.Find("never.declared", false);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(handle.GetImage(), nullptr);
}

TEST_F(ImageRegistryTest, FailedLoadReportsThePathAndAsksForATracebackEachTime)
{
    ZKImage handle = mRegistry.Find(DrawFixture("nowhere.png"), true);
    EXPECT_EQ(handle.GetImage(), nullptr);
    EXPECT_EQ(mOutput, DrawFixture("nowhere.png") + " \n");
    ZKImage second = mRegistry.Find(DrawFixture("nowhere.png"), false);
    // A failed load is not remembered: the second handle tries the file again, which makes the
    // second traceback.
    second.Acquire();
    EXPECT_EQ(std::count(gGameSeamRecord.calls.begin(), gGameSeamRecord.calls.end(), "traceback"), 2)
        << ::testing::PrintToString(gGameSeamRecord.calls);
}

TEST_F(ImageRegistryTest, DeclarationsNeedAFileAndTheFirstOfAnIdWins)
{
    // Six declarations leave two entries, "sprite" and "photo". A file is looked for when it is
    // declared, so "gone" gets no entry, whereas Find with true accepts a path to a missing file.
    mRegistry.LoadFromXml(XmlRoot(
        "<texture id='sprite' file='" + DrawFixture("sprite.png") + "'/>"
        "<texture id='sprite' file='" + DrawFixture("photo.jpg") + "'/>"
        "<texture id='photo' file='" + DrawFixture("photo.png") + "'/>"
        "<texture id='gone' file='" + DrawFixture("gone.png") + "'/>"
        "<texture file='" + DrawFixture("sprite.png") + "'/>"
        "<texture id='nameless'/>"));
    EXPECT_EQ(mRegistry.Find("sprite", false).GetDesc()->GetPath(), DrawFixture("sprite.png"));
    // Only the .jpg exists: registered under the .png path, which the loader resolves.
    ZKImage photo = mRegistry.Find("photo", false);
    ASSERT_FALSE(photo.IsEmpty());
    EXPECT_EQ(photo.GetDesc()->GetPath(), DrawFixture("photo.png"));
    EXPECT_NE(photo.GetImage(), nullptr);
    EXPECT_TRUE(mRegistry.Find("gone", false).IsEmpty());
    EXPECT_TRUE(mRegistry.Find("nameless", false).IsEmpty());
    // A declaration that names no id or no file is skipped with a line saying which.
    EXPECT_NE(mOutput.find("without an \"id\" (file '" + DrawFixture("sprite.png") + "')"), std::string::npos)
        << mOutput;
    EXPECT_NE(mOutput.find("'nameless' without a \"file\""), std::string::npos) << mOutput;
    EXPECT_EQ(mOutput.find("gone"), std::string::npos) << "a missing file is skipped quietly";
}

TEST_F(ImageRegistryTest, CacheHoldsOneReferencePerGroupAndId)
{
    const std::string id = DrawFixture("sprite.png");
    ZKImageCache::Push(mRegistry, "shop", id);
    // Pushing the same id again into its group adds nothing; a second group, "board" below, takes
    // a reference of its own.
    ZKImageCache::Push(mRegistry, "shop", id);
    ZKImage::ZKImageDesc* desc = mRegistry.Find(id, false).GetDesc();
    EXPECT_EQ(desc->GetReferences(), 1);
    // Popping an id the group does not hold leaves the counts alone.
    ZKImageCache::Pop("shop", "not.there");
    EXPECT_EQ(desc->GetReferences(), 1);
    // Resetting an unknown group creates it, empty.
    ZKImageCache::Reset("empty.group");
    EXPECT_TRUE(gImageCache.count("empty.group"));
    ZKImageCache::Push(mRegistry, "board", id);
    EXPECT_EQ(desc->GetReferences(), 2);
    ZKImageCache::Pop("shop", id);
    EXPECT_EQ(desc->GetReferences(), 1);
    // The cache is global while the registry goes with the fixture, so no reference should outlast
    // this test.
    ZKImageCache::Clear();
    EXPECT_EQ(desc->GetReferences(), 0);
    EXPECT_EQ(desc->GetImage(), nullptr);
}
