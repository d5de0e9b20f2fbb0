/*
 * Tests the texture pointer before its contents, so a child without one is rejected.
 */
#include "game/app/ScreenPage.h"

#include "engine/media/ZKTexture.h"
#include "engine/ui/ZKCandyWidget.h"

bool IsScreenPage(const ZKCandyWidget& child)
{
    ZKTexture* texture = child.GetFirstTexture();
    return texture != nullptr && !texture->IsEmpty();
}
