#pragma once
// A 2-D particle emitter. While it plays it emits sprites of one image at a fixed rate from a
// point, a rectangle or a half disc, each with a speed that friction slows to rest, a direction
// scattered around a base angle, a constant drift, a size that goes from its born to its die
// value and a colour taken by age from the description's colour keys; it draws them as tinted,
// stretched copies of its image.
//
// Particles live in a pool sized, when the description is taken, for the most that can be alive
// at once, so a running system never touches the general heap. The system is entered in the
// engine's particle registry under its owner for its whole life. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/effects/ZKParticleSystemDesc.h"
#include "engine/media/ZKImage.h"

namespace Sexy {
class Graphics;
}
class ZKBlockPool;
struct ZKParticle;

class ZKParticleSystem {
public:
    // Stopped and empty; takes the description (null: none, the system stays inert until
    // SetDesc) and registers under the owner.
    ZKParticleSystem(const ZKParticleSystemDesc* desc, const void* owner);
    virtual ~ZKParticleSystem();
    ZKParticleSystem(const ZKParticleSystem&) = delete;
    ZKParticleSystem& operator=(const ZKParticleSystem&) = delete;

    // Ages, moves and colours the particles, removes the dead, then emits while playing.
    virtual void Update(float dt);

    // Drops every particle and takes the description, sizing the pool for it. False when its
    // colour keys are unusable: the copy is kept but the system never emits or draws. A null
    // description changes nothing.
    bool SetDesc(const ZKParticleSystemDesc* desc);
    void Play();
    // No new particles; those already out live on.
    void Stop();
    // No new particles and none left.
    void Reset();
    // Gives back every particle, the pool and the image.
    void ReleaseAll();
    // The particles centred on their positions, in the Graphics' coordinates; the Graphics
    // itself is left as it was.
    void Draw(Sexy::Graphics* g);

    // Changed in place between updates by the scripts; the pool keeps the size it was given.
    ZKParticleSystemDesc& GetDesc() { return mDesc; }
    const ZKParticleSystemDesc& GetDesc() const { return mDesc; }
    const std::vector<ZKParticle*>& GetParticles() const { return mParticles; }
    const ZKBlockPool* GetPool() const { return mPool; }
    int32_t GetLimit() const { return mLimit; }
    float GetEmissionTime() const { return mEmissionTime; }
    bool IsEmitting() const { return mEmitting != 0; }

private:
    static bool CheckColorKeys(const ZKParticleSystemDesc& desc);
    void AllocateParticles();
    void LoadImage();
    void Emit();
    void EmitOne(float age);
    void PlaceOnShape(ZKParticle& particle) const;
    void UpdateColor(ZKParticle& particle, float ratio) const;
    void FreeParticle(ZKParticle* particle);
    void FreeAllParticles();

    std::vector<ZKParticle*> mParticles;
    ZKBlockPool* mPool = nullptr;
    ZKParticleSystemDesc mDesc;
    int32_t mLimit = 0;
    // Emission earned and not yet turned into particles.
    float mEmissionTime = 0.0f;
    uint8_t mEmitting = 0;
    ZKImage mImage;
};
