#include "game/app/ZKCandyWidget3.h"

#include "engine/core/ZKDebugSettings.h"
#include "engine/media/ZKTexture.h"
#include "game/app/ZKParticleSystem3.h"
#include "game/script/ZKScriptDriver.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/WidgetManager.h"

#include <algorithm>

namespace {

// A colour channel for the Graphics, kept inside its byte: out-of-range multipliers (bad script
// values, products down the tree) must not spill into the other channels.
int ChannelByte(float value)
{
    return std::clamp(static_cast<int>(255.0f * value), 0, 255);
}

ZKTexture* NewScriptTexture(const char* imageId, int u, int v, int width, int height, int fps,
                            int count, int oneshot, bool additive)
{
    auto* texture = new ZKTexture();
    texture->SetTexture(imageId, u, v, width, height, fps, count, oneshot, additive);
    return texture;
}

} // namespace

ZKCandyWidget3::ZKCandyWidget3(PyObject* brother, ZKCandyWidget* parent)
    : ZKCandyWidget(parent), ZKPyWidgetBrotherInterface(brother)
{
    // No mouse input until a script asks for it ("allow_mouse").
    mWidgetFlagsMod.mRemoveFlags = Sexy::WIDGETFLAGS_ALLOW_MOUSE;
}

ZKCandyWidget3::~ZKCandyWidget3()
{
    EndScriptWidget();
    delete mHitMask;
    // The systems go with their widget: left behind they would stay registered under an
    // address that a later widget may get.
    const std::vector<ZKParticleSystem3*> systems = mParticleSystems;
    for (ZKParticleSystem3* system : systems)
        system->Destroy();
}

void ZKCandyWidget3::Update()
{
    CallUpdateFn(this);
    // Script widgets carry no effect, so the base's effect steps have nothing to do here.
    Sexy::WidgetContainer::Update();
    UpdateTextureTransforms();
    const float dt = GetStepSeconds();
    ForEachScriptTexture([dt](ZKTexture* texture) { texture->Update(dt); });
    Invalidate();
    // A system's "update_fn" may reset systems or make new ones: the list is copied first and
    // a system that left it on the way is not stepped.
    const std::vector<ZKParticleSystem3*> systems = mParticleSystems;
    for (ZKParticleSystem3* system : systems)
        if (std::find(mParticleSystems.begin(), mParticleSystems.end(), system) != mParticleSystems.end())
            system->Update(dt);
    // Last: a widget reset by its own callback may go here, and with it this object.
    DestroyPending();
}

void ZKCandyWidget3::UpdateTextureTransforms()
{
    Sexy::Matrix3 transform;
    GetTransform(transform);
    const Sexy::Rect clip = GetClipRect();
    // A texture added since the last hand-over made the transform stale, so it gets a new stamp.
    if (GetTransformStamp() == mTexturesStamp && clip == mTexturesClip)
        return;
    mTexturesStamp = GetTransformStamp();
    mTexturesClip = clip;
    ForEachScriptTexture([&transform, &clip](ZKTexture* texture) {
        texture->SetTransform(transform);
        texture->SetClipRect(clip);
    });
}

void ZKCandyWidget3::GetTransform(Sexy::Matrix3& out)
{
    // Effect functions and scripts write the fields directly, often without invalidating: the
    // cached matrix is kept only while everything it was built from is unchanged, the
    // transform above included.
    TransformInputs inputs{mPosX,         mPosY,         mOffset.x, mOffset.y, mScalePoint.x,
                           mScalePoint.y, mAngle,        mScaleX,   mScaleY,   GetParentWidget(),
                           0};
    Sexy::Matrix3 above;
    if (inputs.parent != nullptr) {
        inputs.parent->GetTransform(above);
        inputs.parentStamp = inputs.parent->GetTransformStamp();
    }
    if (IsTransformStale() || !(inputs == mTransformInputs)) {
        // The pivot is a point of the widget itself and the position keeps its fraction.
        const float pivotX = static_cast<float>(mScalePoint.x);
        const float pivotY = static_cast<float>(mScalePoint.y);
        Sexy::Transform2D own;
        own.Translate(-pivotX, -pivotY);
        own.RotateDeg(mAngle);
        own.Scale(mScaleX, mScaleY);
        own.Translate(static_cast<float>(mPosX + mOffset.x + mScalePoint.x),
                      static_cast<float>(mPosY + mOffset.y + mScalePoint.y));
        StoreTransform(inputs.parent != nullptr ? Sexy::Matrix3(above * own) : Sexy::Matrix3(own));
        mTransformInputs = inputs;
    }
    out = CachedTransform();
}

void ZKCandyWidget3::GetColorScale(float& r, float& g, float& b) const
{
    r = mColorR;
    g = mColorG;
    b = mColorB;
}

void ZKCandyWidget3::SetScale(float scale)
{
    mScaleX = scale;
    mScaleY = scale;
    InvalidateTransform();
}

void ZKCandyWidget3::SetScaleX(float scale)
{
    mScaleX = scale;
    InvalidateTransform();
}

void ZKCandyWidget3::SetScaleY(float scale)
{
    mScaleY = scale;
    InvalidateTransform();
}

void ZKCandyWidget3::SetPackedColor(unsigned int argb)
{
    mAlpha = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
    mColorR = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    mColorG = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    mColorB = static_cast<float>(argb & 0xFF) / 255.0f;
}

void ZKCandyWidget3::AddScriptTexture(const char* imageId, int u, int v, int width, int height,
                                      int fps, int count, int oneshot, bool additive)
{
    ZKTexture* texture = NewScriptTexture(imageId, u, v, width, height, fps, count, oneshot, additive);
    AddTexture(0, texture);
    // A widget already on screen shows its new picture at once.
    if (IsVisibleInTree())
        texture->AcquireFrames();
}

void ZKCandyWidget3::SetHitMask(const char* imageId, int u, int v, int width, int height, int fps,
                                int count, int oneshot, bool additive)
{
    delete mHitMask;
    mHitMask = NewScriptTexture(imageId, u, v, width, height, fps, count, oneshot, additive);
}

void ZKCandyWidget3::SetMaskWidget(ZKCandyWidget* mask)
{
    mMaskWidget = Sexy::WidgetRef(mask);
}

ZKCandyWidget* ZKCandyWidget3::GetMaskWidget() const
{
    return static_cast<ZKCandyWidget*>(mMaskWidget.Get());
}

bool ZKCandyWidget3::HitTestPoint(int x, int y)
{
    if (mAllowSolidRect)
        return true;
    // A texture, the hit mask among them, takes only points inside its own rectangle.
    const auto hits = [x, y](ZKTexture* texture) {
        const Sexy::Rect rect = texture->GetRect();
        return x >= 0 && y >= 0 && x < rect.mWidth && y < rect.mHeight && texture->HitTest(x, y);
    };
    if (mHitMask != nullptr)
        return hits(mHitMask);
    for (int32_t i = 0; ZKTexture* texture = ScriptTexture(i); ++i)
        if (hits(texture))
            return true;
    return false;
}

void ZKCandyWidget3::MouseEnter()
{
    ZKCandyWidget::MouseEnter();
    if (gDebugSettings->ShowMouseOwner)
        ShowWidgetPath();
}

void ZKCandyWidget3::Draw(Sexy::Graphics* g)
{
    UpdateTextureTransforms();
    ++gDrawCount;
    gDrawPixels += static_cast<long long>(mWidth) * mHeight;

    float alpha = mAlpha;
    float r = mColorR;
    float gr = mColorG;
    float b = mColorB;
    for (ZKCandyWidget* parent = GetParentWidget(); parent != nullptr;
         parent = parent->GetParentWidget()) {
        float pr, pg, pb;
        parent->GetColorScale(pr, pg, pb);
        alpha *= parent->mAlpha;
        r *= pr;
        gr *= pg;
        b *= pb;
    }
    g->SetColorizeImages(true);
    g->SetColor(Sexy::Color(ChannelByte(r), ChannelByte(gr), ChannelByte(b), ChannelByte(alpha)));
    DrawTextures(g);
    if (gDebugSettings->ShowFrames)
        DrawDebugFrame(g);
    for (ZKParticleSystem3* system : mParticleSystems)
        system->Draw(g);
}

ZKParticleSystem3* ZKCandyWidget3::CreateParticleSystem(const char* imageId)
{
    const ZKParticleSystemDesc desc = ZKParticleSystem3::MakeDefaultDesc(imageId);
    auto* system = new ZKParticleSystem3(gPyNone != nullptr ? gPyNone->Get() : nullptr, &desc, this);
    AddParticleSystem(system);
    system->SetOwner(this);
    return system;
}

void ZKCandyWidget3::AddParticleSystem(ZKParticleSystem3* system)
{
    mParticleSystems.push_back(system);
}

void ZKCandyWidget3::RemoveParticleSystem(const ZKParticleSystem3* system)
{
    const auto it = std::find(mParticleSystems.begin(), mParticleSystems.end(), system);
    if (it != mParticleSystems.end())
        mParticleSystems.erase(it);
}

void ZKCandyWidget3::DrawTextures(Sexy::Graphics* g)
{
    ZKCandyWidget* maskWidget = GetMaskWidget();
    ZKTexture* mask = maskWidget != nullptr ? maskWidget->GetFirstTexture() : nullptr;
    Sexy::Matrix3 maskMatrix;
    if (mask != nullptr)
        maskWidget->GetTransform(maskMatrix);
    ForEachScriptTexture([&](ZKTexture* texture) {
        if (mask != nullptr)
            texture->SetMaskMatrix(maskMatrix);
        texture->SetMask(mask);
        if (!mIsMask)
            texture->Draw(g);
    });
}

void ZKCandyWidget3::DrawDebugFrame(Sexy::Graphics* g)
{
    if (gDebugSettings->ShowFramesOnlyDebug && !mDebug)
        return;
    if (gDebugSettings->ShowFramesOnlyWithUID && mName.empty())
        return;
    g->SetColorizeImages(false);
    g->SetColor(mHovered ? Sexy::Color(0, 255, 0) : Sexy::Color(255, 255, 255));
    // The Graphics is already at the widget's corner.
    const int left = 2;
    const int top = 2;
    const int right = mWidth - 2;
    const int bottom = mHeight - 2;
    g->DrawLine(left, top, right, top);
    g->DrawLine(right, top, right, bottom);
    g->DrawLine(right, bottom, left, bottom);
    g->DrawLine(left, bottom, left, top);
}
