#pragma once
// Texture descriptions that scripts write as attributes: a tuple (image id, u, v, width,
// height). The script check box, slider and list keep them to rebuild their textures.
struct ZKTextureSpec;
class ZKPythonObject;

// Fills the spec from the value. A value that is no such tuple is reported on the interpreter's
// standard error stream and leaves the spec as it was; false then.
bool ParseTextureSpec(ZKPythonObject& value, ZKTextureSpec& spec);
