#include "engine/effects/ZKParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/ZKEngine.h"
#include "engine/effects/ZKBlockPool.h"
#include "engine/effects/ZKEffectMath.h"
#include "engine/effects/ZKParticle.h"
#include "engine/effects/ZKParticleRegistry.h"
#include "engine/media/ZKImageRegistry.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/os/CRandom.h"
#include "platform/os/DebugOutput.h"

namespace {

// More particles than any screen shows; keeps a careless description from reserving the heap.
constexpr int32_t kMaxParticleLimit = 100000;
constexpr float kDegreesToRadians = 0.017453292f;
// Particles are clipped to the application area, not to the widget drawing them.
constexpr int kClipWidth = 1024;
constexpr int kClipHeight = 768;

// 0 to 1, both ends included.
float RandomUnit()
{
    return static_cast<float>(zk::os::CRandom()) / static_cast<float>(zk::os::kCRandomMax);
}

// v · (1 + error · u) with u uniform in [−1, 1].
float Randomised(float value, float error)
{
    const float u = 2.0f * static_cast<float>(zk::os::CRandom()) / static_cast<float>(zk::os::kCRandomMax) - 1.0f;
    return value * (1.0f + error * u);
}

float MaybeRandomised(float value, const ZKParticleSystemDesc& desc, int32_t flag)
{
    return (desc.random_flags & flag) != 0 ? Randomised(value, desc.error) : value;
}

// Scripts write the key count directly; never read past the table.
int32_t UsableKeyCount(const ZKParticleSystemDesc& desc)
{
    return std::clamp(desc.key_count, 0, kParticleColorKeys);
}

void Refuse(const char* message)
{
#ifndef NDEBUG
    zk::os::DebugOutput(std::string(message) + "\n");
#else
    (void)message;
#endif
}

int ChannelBetween(int from, int to, float c)
{
    return EffectTrunc(static_cast<float>(from) + c * static_cast<float>(to - from));
}

} // namespace

ZKParticleSystem::ZKParticleSystem(const ZKParticleSystemDesc* desc, const void* owner)
{
    for (ZKParticleColorKey& key : mDesc.keys)
        key.color = Sexy::Color::Black;
    SetDesc(desc);
    RegisterParticleSystem(owner, this);
}

ZKParticleSystem::~ZKParticleSystem()
{
    UnregisterParticleSystem(this);
    ReleaseAll();
}

bool ZKParticleSystem::SetDesc(const ZKParticleSystemDesc* desc)
{
    if (desc == nullptr)
        return true;
    ReleaseAll();
    mEmissionTime = 0.0f;
    mDesc = *desc;
    if (!CheckColorKeys(mDesc)) {
        mLimit = 0;
        return false;
    }
    const float wanted = std::ceil(mDesc.life_time * mDesc.born_speed);
    // Negative, infinite or absurd products (life or rate never meant that way) are clamped.
    mLimit = std::isnan(wanted) ? 0 : std::clamp(EffectTrunc(wanted), 0, kMaxParticleLimit);
    AllocateParticles();
    LoadImage();
    return true;
}

bool ZKParticleSystem::CheckColorKeys(const ZKParticleSystemDesc& desc)
{
    const int32_t count = UsableKeyCount(desc);
    if (count == 0)
        return true;
    if (count < 2) {
        Refuse("ERROR: [PS: ] age color count less than 2 !..");
        return false;
    }
    if (desc.keys[0].age > 0.0f) {
        Refuse("ERROR: [PS: ] first color age must be equal to 0!..");
        return false;
    }
    if (!(desc.keys[count - 1].age > 1.0f)) {
        Refuse("ERROR: [PS: ] last color age must be greater than 1!..");
        return false;
    }
    return true;
}

void ZKParticleSystem::AllocateParticles()
{
    mParticles.reserve(static_cast<size_t>(mLimit));
    // One block more than can be alive, so the pool never has to reach for the heap.
    mPool = new ZKBlockPool(sizeof(ZKParticle), static_cast<uint32_t>(mLimit) + 1);
}

void ZKParticleSystem::LoadImage()
{
    mImage.Release();
    ZKImageRegistry* images = ZKEngine::GetImageRegistry();
    // The image itself loads at the first draw.
    if (!mDesc.image_id.empty() && images != nullptr)
        mImage = images->Find(mDesc.image_id, true);
}

void ZKParticleSystem::Play()
{
    mEmitting = 1;
}

void ZKParticleSystem::Stop()
{
    mEmitting = 0;
    mEmissionTime = 0.0f;
}

void ZKParticleSystem::Reset()
{
    mEmissionTime = 0.0f;
    mEmitting = 0;
    FreeAllParticles();
}

void ZKParticleSystem::ReleaseAll()
{
    FreeAllParticles();
    delete mPool;
    mPool = nullptr;
    mImage.Release();
}

void ZKParticleSystem::FreeParticle(ZKParticle* particle)
{
    std::destroy_at(particle);
    mPool->Give(particle);
}

void ZKParticleSystem::FreeAllParticles()
{
    for (ZKParticle* particle : mParticles)
        FreeParticle(particle);
    mParticles.clear();
}

void ZKParticleSystem::Update(float dt)
{
    for (size_t i = 0; i < mParticles.size();) {
        ZKParticle& p = *mParticles[i];
        p.age += dt;
        if (p.age > p.life) {
            // The last particle fills the gap, so the vector never shifts.
            FreeParticle(&p);
            mParticles[i] = mParticles.back();
            mParticles.pop_back();
            continue;
        }
        p.frictionLeft = std::max(p.frictionLeft - dt, 0.0f);
        // Without a friction time a particle has no speed of its own, only the drift.
        const float f = mDesc.friction_time > 0.0f ? p.frictionLeft / mDesc.friction_time : 0.0f;
        p.x += dt * p.speed * f * p.directionX;
        p.x += dt * mDesc.gravity_x;
        p.y += dt * p.speed * f * p.directionY;
        p.y += dt * mDesc.gravity_y;
        const float ratio = p.age / p.life;
        UpdateColor(p, ratio);
        p.size = p.bornSize + ratio * (p.dieSize - p.bornSize);
        ++i;
    }
    if (mEmitting) {
        mEmissionTime += dt;
        Emit();
    }
}

// Keys changed in place by a script may break the order SetDesc checked: before the first key
// a particle takes the first colour, past the last key the last colour.
void ZKParticleSystem::UpdateColor(ZKParticle& particle, float ratio) const
{
    const int32_t count = UsableKeyCount(mDesc);
    if (count == 0) {
        particle.color = Sexy::Color(255, 255, 255, 255);
        return;
    }
    int32_t i = std::clamp(particle.keyIndex, 0, count);
    while (i < count && !(mDesc.keys[i].age > ratio))
        ++i;
    if (i == 0 || i == count) {
        particle.keyIndex = std::max(i - 1, 0);
        particle.color = mDesc.keys[particle.keyIndex].color;
        return;
    }
    particle.keyIndex = i;
    const ZKParticleColorKey& from = mDesc.keys[i - 1];
    const ZKParticleColorKey& to = mDesc.keys[i];
    const float span = to.age - from.age;
    const float c = span > 0.0f ? std::clamp((ratio - from.age) / span, 0.0f, 1.0f) : 1.0f;
    particle.color = Sexy::Color(ChannelBetween(from.color.mRed, to.color.mRed, c),
                                 ChannelBetween(from.color.mGreen, to.color.mGreen, c),
                                 ChannelBetween(from.color.mBlue, to.color.mBlue, c),
                                 ChannelBetween(from.color.mAlpha, to.color.mAlpha, c));
}

void ZKParticleSystem::Emit()
{
    if (mPool == nullptr)
        return;
    const float interval = 1.0f / mDesc.born_speed;
    const int32_t n = EffectTrunc(mEmissionTime / interval);
    if (n <= 0)
        return;
    float ageOffset = 0.0f;
    for (int32_t k = 0; k < n; ++k) {
        if (static_cast<int32_t>(mParticles.size()) >= mLimit || !mPool->HasFreeBlock()) {
            // The time stays earned, so freed places fill at once; the cap keeps a long stretch
            // at the limit from growing it without bound.
            mEmissionTime = std::min(mEmissionTime, static_cast<float>(mLimit) * interval);
            return;
        }
        EmitOne(ageOffset);
        ageOffset += interval;
        mEmissionTime -= interval;
    }
}

void ZKParticleSystem::EmitOne(float age)
{
    auto* p = std::construct_at(static_cast<ZKParticle*>(mPool->Take()));
    // The random draws keep this order: speed, born size, die size, life, shape, direction.
    p->speed = MaybeRandomised(mDesc.born_move_vel, mDesc, kParticleRandomSpeed);
    p->x = std::trunc(mDesc.pos_x);
    p->y = std::trunc(mDesc.pos_y);
    p->age = age;
    p->frictionLeft = mDesc.friction_time;
    p->color = Sexy::Color(0, 0, 0, 0);
    p->size = 0.0f;
    p->keyIndex = 0;
    p->bornSize = MaybeRandomised(mDesc.born_size, mDesc, kParticleRandomBornSize);
    p->dieSize = MaybeRandomised(mDesc.die_size, mDesc, kParticleRandomDieSize);
    p->life = MaybeRandomised(mDesc.life_time, mDesc, kParticleRandomLife);
    PlaceOnShape(*p);
    const float theta = ((RandomUnit() - 0.5f) * mDesc.scatter_range + mDesc.base_angle) * kDegreesToRadians;
    p->directionX = -std::sin(theta);
    p->directionY = std::cos(theta);
    mParticles.push_back(p);
}

void ZKParticleSystem::PlaceOnShape(ZKParticle& particle) const
{
    if (mDesc.shape == kParticleShapeRect) {
        // With error 0 every particle starts at the centre; with 0.5 anywhere in the rectangle.
        const float w = Randomised(mDesc.rect_width, mDesc.error);
        const float h = Randomised(mDesc.rect_height, mDesc.error);
        particle.x += EffectTrunc(w - mDesc.rect_width / 2.0f);
        particle.y += EffectTrunc(h - mDesc.rect_height / 2.0f);
    } else if (mDesc.shape == kParticleShapeHalfDisc) {
        // A point of the half disc below the emitter.
        const float a = kEffectPi * RandomUnit();
        const float d = mDesc.radius * RandomUnit();
        particle.x += EffectTrunc(d * std::cos(a));
        particle.y += EffectTrunc(d * std::sin(a));
    }
}

void ZKParticleSystem::Draw(Sexy::Graphics* g)
{
    if (g == nullptr || mParticles.empty() || mImage.IsEmpty())
        return;
    Sexy::MemoryImage* image = mImage.GetImage();
    if (image == nullptr)
        return;
    const int iw = image->GetWidth();
    const int ih = image->GetHeight();
    const Sexy::Rect source(0, 0, iw, ih);
    // A copy carries the particle colours, so the caller's colour, clip and colourize flag are
    // what they were for whatever it draws next.
    Sexy::Graphics local(*g);
    local.SetClipRect(0, 0, kClipWidth, kClipHeight);
    local.SetColorizeImages(true);
    for (const ZKParticle* p : mParticles) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y))
            continue;
        const int32_t w = EffectTrunc(static_cast<float>(iw) * p->size);
        const int32_t h = EffectTrunc(static_cast<float>(ih) * p->size);
        const int32_t x = EffectTrunc(static_cast<float>(p->x) - static_cast<float>(w) * 0.5f);
        const int32_t y = EffectTrunc(static_cast<float>(p->y) - static_cast<float>(h) * 0.5f);
        local.SetColor(p->color);
        local.DrawImageStretched(image, Sexy::Rect(x, y, w, h), source);
    }
}
