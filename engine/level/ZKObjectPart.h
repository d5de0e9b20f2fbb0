#pragma once

#include <memory>
#include <string_view>

class ZKEffect;

// A part of a level object that animates on its own, through its own effect.
class ZKObjectPart {
public:
    // The part owns the effect; null for a part without one.
    explicit ZKObjectPart(ZKEffect* effect = nullptr);
    virtual ~ZKObjectPart();

    ZKObjectPart(const ZKObjectPart&) = delete;
    ZKObjectPart& operator=(const ZKObjectPart&) = delete;

    // Fires the event on the part's effect, when it has one.
    virtual void FireEvent(std::string_view name);

    ZKEffect* GetEffect() const { return mEffect.get(); }

private:
    std::unique_ptr<ZKEffect> mEffect;
};
