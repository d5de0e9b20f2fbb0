// The script check box "ZKPyCheckBox3": its texture descriptions, checked state and tint.
#include "engine/media/ZKTexture.h"
#include "game/app/ZKCheckBox3.h"
#include "tests/game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using widget_test::Repr;
using widget_test::RunScript;

namespace {

class ScriptCheckBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The box has no parent, and its brother has no methods, so these tests rest on the native
        // widget and its wrapper alone.
        ASSERT_TRUE(RunScript("class Brother:\n"
                              "    pass\n"
                              "cb = engine.CreateCheckbox(Brother(), None)\n"));
        ASSERT_TRUE(widget_test::DefineAttributeError());
        mBox = widget_test::NativeAs<ZKCheckBox3>("cb");
        ASSERT_NE(mBox, nullptr);
    }
    void TearDown() override { RunScript("cb.Reset()"); }

    ZKCheckBox3* mBox = nullptr;
};

TEST_F(ScriptCheckBox, AttributeTable)
{
    EXPECT_EQ(Repr("type(cb).__name__"), "'ZKPyCheckBox3'");
    EXPECT_EQ(Repr("cb.checked"), "0");
    // These attributes can be written but not read: cb.r = 0.5 works further down, while reading
    // cb.r raises AttributeError.
    for (const char* name : {"tex_norm", "tex_over_checked", "r", "g", "b"})
        EXPECT_EQ(Repr("attribute_error('cb." + std::string(name) + "')"),
                  "\"'ZKPyCheckBox3' object has no attribute '" + std::string(name) + "'\"");
    EXPECT_EQ(Repr("attribute_error('cb.color = 1')"),
              "\"'ZKPyCheckBox3' object has no attribute 'color'\"");
    // True reads back as the integer 1, and writing r leaves green at its default of 1.0.
    ASSERT_TRUE(RunScript("cb.checked = True\ncb.r = 0.5\n"));
    EXPECT_EQ(Repr("cb.checked"), "1");
    EXPECT_TRUE(mBox->IsChecked());
    EXPECT_FLOAT_EQ(mBox->mColorR, 0.5f);
    EXPECT_FLOAT_EQ(mBox->mColorG, 1.0f);
}

TEST_F(ScriptCheckBox, PrepareTexturesPutsTheSixDescriptionsOnTheLayerOnce)
{
    // Each description is an image id followed by x, y, width and height. The ids tell the looks
    // apart: 'cn' is checked and normal, 'uo' is unchecked and over.
    ASSERT_TRUE(RunScript("cb.tex_norm_checked = ('cn', 0, 0, 10, 10)\n"
                          "cb.tex_norm = ('un', 10, 0, 10, 10)\n"
                          "cb.tex_over_checked = ('co', 0, 10, 10, 10)\n"
                          "cb.tex_over = ('uo', 10, 10, 10, 10)\n"
                          "cb.tex_disabled_checked = ('cd', 0, 20, 10, 10)\n"
                          "cb.tex_disabled = ('ud', 10, 20, 10, 10)\n"
                          // Not a description: reported, the old one stays.
                          "cb.tex_norm = ['x', 1, 2, 3, 4]\n"));
    // Storing descriptions alone puts nothing on layer 0; that waits for PrepareTextures().
    EXPECT_EQ(mBox->GetTexture(0, 0), nullptr);
    // The assert sits in the script, so a result other than None raises and makes RunScript return
    // false.
    ASSERT_TRUE(RunScript("assert cb.PrepareTextures() is None\n"));
    // The layer goes state by state, normal, over, disabled, with the checked look first in each
    // pair. The unchecked over look is therefore at 2 * 1 + 1 = 3. Code that picks a look by its
    // index depends on this order.
    const ZKTexture* order[] = {
        mBox->GetLookTexture(true, ZKCheckBox::kNormal), mBox->GetLookTexture(false, ZKCheckBox::kNormal),
        mBox->GetLookTexture(true, ZKCheckBox::kOver), mBox->GetLookTexture(false, ZKCheckBox::kOver),
        mBox->GetLookTexture(true, ZKCheckBox::kDisabled), mBox->GetLookTexture(false, ZKCheckBox::kDisabled),
    };
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(mBox->GetTexture(0, i), order[i]) << i;
    // Index 6 is empty, so the layer holds the six looks and no more.
    EXPECT_EQ(mBox->GetTexture(0, 6), nullptr);
    // The list written last was refused, so the earlier tuple still stands, with its id 'un' and x
    // of 10.
    EXPECT_EQ(mBox->GetSpec(false, ZKCheckBox::kNormal).mImageId, "un");
    EXPECT_EQ(mBox->GetLookTexture(false, ZKCheckBox::kNormal)->GetRect().mX, 10);

    // Again: the textures stay as they were, with no second copy on the layer.
    ASSERT_TRUE(RunScript("cb.tex_norm = ('un', 30, 0, 10, 10)\ncb.PrepareTextures()\n"));
    // The new description asks for x = 30, but the texture made by the first call keeps x = 10.
    // Changing a description after the first PrepareTextures() does not move what is on the layer.
    EXPECT_EQ(mBox->GetTexture(0, 6), nullptr);
    EXPECT_EQ(mBox->GetLookTexture(false, ZKCheckBox::kNormal)->GetRect().mX, 10);
}

TEST_F(ScriptCheckBox, ToggleOnAReleaseOverItBeforeAnyTextures)
{
    // No widget manager tracks the mouse here, so the over flag is set by hand before the release.
    // PrepareTextures() has not been called, so the toggle has to cope with looks that have no
    // texture.
    mBox->mIsOver = true;
    mBox->MouseUp(1, 1, 0, 1);
    EXPECT_EQ(Repr("cb.checked"), "1");
    EXPECT_EQ(Repr("cb.allow_mouse"), "0");
}

} // namespace
