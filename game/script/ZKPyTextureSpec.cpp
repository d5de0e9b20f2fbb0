/*
 * Unpacks a script tuple such as ("id", 0, 0, 64, 32) into a texture spec while holding the
 * interpreter's lock, writing the fields only once the whole tuple has parsed.
 */
#include "game/script/ZKPyTextureSpec.h"

#include "engine/media/ZKTexture.h"
#include "game/script/ZKPythonObject.h"
#include "game/script/ZKScriptArgs.h"
#include "game/script/ZKScriptGil.h"

bool ParseTextureSpec(ZKPythonObject& value, ZKTextureSpec& spec)
{
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return false;
    ZKScriptArgs reader(value.Get());
    const char* imageId;
    int u, v, width, height;
    if (!reader.ParseOrPrint("siiii", &imageId, &u, &v, &width, &height))
        return false;
    spec.mImageId = imageId;
    spec.mU = u;
    spec.mV = v;
    spec.mWidth = width;
    spec.mHeight = height;
    return true;
}
