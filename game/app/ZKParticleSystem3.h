#pragma once
// The particle system the game's scripts own: an emitter made on a script widget, tuned through
// its script attributes, started and stopped by the script and stepped and drawn by its widget.
// It is registered in the engine's particle registry under that widget for its whole life.
#include "engine/effects/ZKParticleSystem.h"
#include "game/script/ZKPyWidgetBrotherInterface.h"

#include <vector>

class ZKCandyWidget3;

class ZKParticleSystem3 : public ZKParticleSystem, public ZKPyWidgetBrotherInterface {
public:
    // Registered under the owner, stopped and empty. The owner link itself is set by the owner
    // when it lists the system.
    ZKParticleSystem3(PyObject* brother, const ZKParticleSystemDesc* desc, ZKCandyWidget3* owner);
    ~ZKParticleSystem3() override;

    // The script type of the system's wrapper.
    static ZKPyWrapperType& ScriptType();

    // The script's "update_fn" (the escape-menu rule judged from the owner), then the particles.
    void Update(float dt) override;

    // The description every script system starts from, drawing the given image.
    static ZKParticleSystemDesc MakeDefaultDesc(const char* imageId);

    // Replaces the colour keys by these, sorted by rising age, the oldest taken as just past
    // the end of life; keys beyond the description's room are dropped. Not otherwise checked.
    void SetColorKeys(std::vector<ZKParticleColorKey> keys);

    void SetOwner(ZKCandyWidget3* owner) { mOwner = owner; }
    ZKCandyWidget3* GetOwner() const { return mOwner; }

    // --- the interface part ---
    // No attribute can be read: every name but "debug" goes to the methods.
    bool GetAttr(const char* name, ZKPythonObject& out) override { return false; }
    PyObject* FindMethod(PyObject* wrapper, PyObject* name) override;
    int SetAttr(ZKPythonObject& value, const char* name) override;
    ZKCandyWidget* AsWidget() override { return nullptr; }

protected:
    // Leaves the owner's list.
    void DetachFromParent() override;

private:
    ZKCandyWidget3* mOwner = nullptr;
};
