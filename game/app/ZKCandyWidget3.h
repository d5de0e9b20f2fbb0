#pragma once
// The general-purpose widget of the game's scripts: a rectangle of any number of textures that
// scales on two axes and turns about a pivot of its own, tints itself and its children, can be
// masked by another widget, takes clicks on the pixels of its textures (or of a hit mask, or on
// its whole rectangle) and holds the child widgets the scripts add to it.
//
// Scripts create it with the engine object's "CreateWidget"; it joins the widget tree only when
// a script adds it to a parent, and it takes no mouse input until a script allows it.
#include "engine/ui/ZKCandyWidget.h"
#include "game/script/ZKPyWidgetBrotherInterface.h"

#include <vector>

class ZKTexture;
class ZKPyWrapperType;
class ZKParticleSystem3;

class ZKCandyWidget3 : public ZKCandyWidget, public ZKPyWidgetBrotherInterface {
public:
    // The brother is the script object that asked for the widget; the parent only becomes the
    // engine parent link until a script adds the widget somewhere.
    ZKCandyWidget3(PyObject* brother, ZKCandyWidget* parent);
    ~ZKCandyWidget3() override;

    // The script type of the widget's wrapper.
    static ZKPyWrapperType& ScriptType();

    // --- kit and engine operations ---
    void Update() override;
    void Draw(Sexy::Graphics* g) override;
    void MouseEnter() override;
    // The point is in the widget's own pixels, unscaled and unrotated.
    bool HitTestPoint(int x, int y) override;
    void GetTransform(Sexy::Matrix3& out) override;
    void GetColorScale(float& r, float& g, float& b) const override;
    // Scales both axes.
    void SetScale(float scale) override;
    virtual void SetScaleX(float scale);
    virtual void SetScaleY(float scale);

    // --- what the script methods do ---
    // Adds a texture on layer 0, after the textures already there.
    void AddScriptTexture(const char* imageId, int u, int v, int width, int height, int fps,
                          int count, int oneshot, bool additive);
    // Replaces the hit mask: it alone decides mouse hits and is never drawn.
    void SetHitMask(const char* imageId, int u, int v, int width, int height, int fps, int count,
                    int oneshot, bool additive);
    // The widget whose first texture masks this one's drawing; null for none. Not owned: the
    // link reads as null once that widget is gone.
    void SetMaskWidget(ZKCandyWidget* mask);
    ZKCandyWidget* GetMaskWidget() const;
    // Colour [a, r, g, b] packed as 0xAARRGGBB: the alpha and the multipliers handed down.
    void SetPackedColor(unsigned int argb);
    // A new particle system of the scripts' default description with the image, listed and
    // owned by this widget: stepped by its updates and drawn by its draws.
    ZKParticleSystem3* CreateParticleSystem(const char* imageId);
    // The systems this widget steps and draws, in creation order; not owned by the list.
    void AddParticleSystem(ZKParticleSystem3* system);
    // Takes the system out of the list; nothing when it is not there.
    void RemoveParticleSystem(const ZKParticleSystem3* system);
    const std::vector<ZKParticleSystem3*>& GetParticleSystems() const { return mParticleSystems; }

    // --- the interface part ---
    bool GetAttr(const char* name, ZKPythonObject& out) override;
    PyObject* FindMethod(PyObject* wrapper, PyObject* name) override;
    int SetAttr(ZKPythonObject& value, const char* name) override;
    ZKCandyWidget* AsWidget() override { return this; }

    bool mAllowSolidRect = false;
    float mColorR = 1.0f;
    float mColorG = 1.0f;
    float mColorB = 1.0f;
    bool mIsMask = false;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;

private:
    void UpdateTextureTransforms();
    void DrawTextures(Sexy::Graphics* g);
    void DrawDebugFrame(Sexy::Graphics* g);
    // Puts the names of the widget and its parents into the window title.
    void ShowWidgetPath();
    // Scripts put every texture of this widget on layer 0: the one at that place in drawing
    // order, null past the last.
    ZKTexture* ScriptTexture(int32_t index) const { return GetTexture(0, index); }
    template <typename Visit>
    void ForEachScriptTexture(Visit&& visit) const
    {
        ForEachTexture(0, visit);
    }

    // What the cached transform was built from.
    struct TransformInputs {
        double x = 0;
        double y = 0;
        int32_t offsetX = 0;
        int32_t offsetY = 0;
        int32_t pivotX = 0;
        int32_t pivotY = 0;
        float angle = 0;
        float scaleX = 0;
        float scaleY = 0;
        ZKCandyWidget* parent = nullptr;
        uint64_t parentStamp = 0;
        bool operator==(const TransformInputs&) const = default;
    };

    TransformInputs mTransformInputs;
    // The stamp of the transform and the clip last handed to the textures.
    uint64_t mTexturesStamp = 0;
    Sexy::Rect mTexturesClip;
    ZKTexture* mHitMask = nullptr;
    Sexy::WidgetRef mMaskWidget;
    std::vector<ZKParticleSystem3*> mParticleSystems;
};
