#include "game/app/ZKEditWidget3.h"

#include "engine/core/KeyNames.h"
#include "engine/core/ZKEngine.h"
#include "engine/level/ZKBoard_Game.h"
#include "engine/media/ZKImageRegistry.h"
#include "platform/framework/WidgetManager.h"

namespace {

// Focus belongs to the widget manager, which only the main thread may change; a script on a
// level thread has it changed at the start of the main thread's next loop pass.
void ChangeFocus(Sexy::WidgetRef target)
{
    ZKEngine* engine = GetEngine();
    if (engine == nullptr)
        return;
    engine->RunOnMainThread([target] {
        ZKEngine* app = GetEngine();
        Sexy::Widget* widget = target.Get();
        if (app != nullptr && app->mWidgetManager != nullptr && widget != nullptr)
            app->mWidgetManager->SetFocus(widget);
    });
}

} // namespace

ZKEditWidget3::ZKEditWidget3(PyObject* brother, ZKCandyWidget* parent)
    : ZKEditWidget(parent), ZKPyWidgetBrotherInterface(brother)
{
}

ZKEditWidget3::~ZKEditWidget3()
{
    EndScriptWidget();
}

void ZKEditWidget3::Update()
{
    CallUpdateFn(this);
    ZKEditWidget::Update();
    DestroyPending();
}

void ZKEditWidget3::KeyDown(int keyCode)
{
    const std::weak_ptr<const char> life = GetLifeToken();
    ZKEditWidget::KeyDown(keyCode);
    // The key may have reached the board's script, which may have reset this field.
    if (life.expired())
        return;
    CallBrotherMethod("on_key_enter", GetKeyName(keyCode).c_str());
}

void ZKEditWidget3::SetBackground(const char* imageId, const Sexy::Rect& source)
{
    ZKImageRegistry* registry = ZKEngine::GetImageRegistry();
    if (registry != nullptr)
        SetStateImage(0, registry->Find(imageId, true), source);
}

void ZKEditWidget3::RequestFocus()
{
    ChangeFocus(Sexy::WidgetRef(this));
}

void ZKEditWidget3::ReleaseFocus()
{
    ChangeFocus(Sexy::WidgetRef(gGameBoard));
}
