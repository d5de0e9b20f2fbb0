/*
 * Holds a part's own effect and passes events to it; without an effect they are dropped.
 */
#include "engine/level/ZKObjectPart.h"

#include "engine/effects/ZKEffect.h"

ZKObjectPart::ZKObjectPart(ZKEffect* effect)
    : mEffect(effect)
{
}

ZKObjectPart::~ZKObjectPart() = default;

void ZKObjectPart::FireEvent(std::string_view name)
{
    if (mEffect)
        mEffect->FireEvent(name);
}
