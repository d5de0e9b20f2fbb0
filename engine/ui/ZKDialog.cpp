/*
 * Creates child widgets from XML and tracks whether a modal dialog is registered with the widget
 * manager. LoadFromXml reads the dialog's own settings first, then BuildChildren finds each child
 * element's type in a fixed table and calls the builder listed there; a nested dialog repeats the
 * same path for its own children. Button ids travel the other way, from ButtonClicked through
 * OnButton and up the parent dialogs. The methods that start or end modality all go through
 * Register and Unregister, whose shared flag mModalRegistered pairs one push with one pop.
 */
#include "engine/ui/ZKDialog.h"

#include "engine/core/XmlAccess.h"
#include "engine/core/ZKEngine.h"
#include "engine/effects/ZKEffect.h"
#include "engine/media/ZKTexture.h"
#include "engine/ui/ZKAnim.h"
#include "engine/ui/ZKBar.h"
#include "engine/ui/ZKButton.h"
#include "engine/ui/ZKCheckBox.h"
#include "engine/ui/ZKEditWidget.h"
#include "engine/ui/ZKList.h"
#include "engine/ui/ZKScrollBar.h"
#include "engine/ui/ZKSlider.h"
#include "engine/ui/ZKText.h"
#include "engine/ui/ZKTutorialDialog.h"
#include "platform/framework/WidgetManager.h"
#include "platform/xml/Node.h"

#include <atomic>
#include <memory>

namespace {

// The widget types a screen element may name, compared in this order, exactly.
struct ZKWidgetType {
    const char* mName;
    ZKCandyWidget* (*mBuild)(ZKDialog* parent, const Dom::Node& node);
};

// The engine goes in through the constructor, so LoadFromXml needs the node alone. The new
// dialog's own BuildChildren reads it back with GetDialogEngine, which is how one engine pointer
// reaches every nesting level.
template <typename Dialog>
ZKCandyWidget* BuildDialog(ZKDialog* parent, const Dom::Node& node)
{
    auto* dialog = new Dialog(parent, parent->GetDialogEngine());
    dialog->LoadFromXml(node);
    return dialog;
}

// Widgets made with their parent and the engine.
template <typename Widget>
ZKCandyWidget* BuildWithEngine(ZKDialog* parent, const Dom::Node& node)
{
    auto* widget = new Widget(parent, parent->GetDialogEngine());
    widget->LoadFromXml(node, parent->GetDialogEngine());
    return widget;
}

// Widgets made with their parent alone, loaded with the engine.
template <typename Widget>
ZKCandyWidget* BuildLoadedWithEngine(ZKDialog* parent, const Dom::Node& node)
{
    auto* widget = new Widget(parent);
    widget->LoadFromXml(node, parent->GetDialogEngine());
    return widget;
}

// Widgets made with their parent alone and loaded from their element alone.
template <typename Widget>
ZKCandyWidget* BuildLoaded(ZKDialog* parent, const Dom::Node& node)
{
    auto* widget = new Widget(parent);
    widget->LoadFromXml(node);
    return widget;
}

// A button listens through its dialog and gets an id no other button of the run has.
ZKCandyWidget* BuildButton(ZKDialog* parent, const Dom::Node& node)
{
    // Screens can be built on the loading thread as well as the main one, so the counter is
    // atomic. The increment comes before the use: the first button gets 1, and the 0 given to the
    // constructor is only held until SetId.
    static std::atomic<int32_t> lastId{0};
    auto* button = new ZKButton(parent, 0, parent);
    button->SetId(++lastId);
    button->LoadFromXml(node, parent->GetDialogEngine());
    return button;
}

// A row's builder has to fit the widget's constructor and its LoadFromXml, with or without the
// engine. A new type needs one row here and nothing else in the lookup.
constexpr ZKWidgetType kWidgetTypes[] = {
    {"zkbutton", &BuildButton},
    {"zktext", &BuildWithEngine<ZKText>},
    {"zkdialog", &BuildDialog<ZKDialog>},
    {"zkbar", &BuildLoadedWithEngine<ZKBar>},
    {"zklist", &BuildLoadedWithEngine<ZKList>},
    {"zkscroll", &BuildLoadedWithEngine<ZKScrollBar>},
    {"zkcheckbox", &BuildLoaded<ZKCheckBox>},
    {"zkslider", &BuildLoadedWithEngine<ZKSlider>},
    {"zkedit", &BuildLoaded<ZKEditWidget>},
    {"zkanim", &BuildLoadedWithEngine<ZKAnim>},
    {"zktutorial", &BuildDialog<ZKTutorialDialog>},
};

// The result points into the constant table and is not to be freed. The comparison respects case,
// so "ZKButton" finds nothing.
const ZKWidgetType* FindWidgetType(const std::string& name)
{
    for (const ZKWidgetType& type : kWidgetTypes) {
        if (name == type.mName)
            return &type;
    }
    return nullptr;
}

} // namespace

ZKDialog::ZKDialog(ZKCandyWidget* parent, ZKEngine* engine) : ZKCandyWidget(parent), mEngine(engine)
{
    mScale = 1.0f;
    mScalePoint = {};
    mAngle = 0.0f;
}

ZKDialog::~ZKDialog()
{
    // Without this the manager would go on holding a pointer to a destroyed widget as its modal
    // base.
    Unregister();
}

Sexy::WidgetManager* ZKDialog::GetManager() const
{
    // The engine given at construction comes first. When no manager can be reached, Register and
    // Unregister return without touching their flag.
    ZKEngine* engine = mEngine != nullptr ? mEngine : GetEngine();
    return engine != nullptr ? engine->mWidgetManager : nullptr;
}

void ZKDialog::Register()
{
    Sexy::WidgetManager* manager = GetManager();
    // A second push would have no pop to match it. With no manager yet the flag stays 0, so Update
    // tries again on a later pass.
    if (mModalRegistered || manager == nullptr)
        return;
    manager->PushModal(this);
    mModalRegistered = 1;
}

void ZKDialog::Unregister()
{
    Sexy::WidgetManager* manager = GetManager();
    if (!mModalRegistered || manager == nullptr)
        return;
    manager->PopModal(this);
    mModalRegistered = 0;
}

// --- building --------------------------------------------------------------------------------

bool ZKDialog::LoadByName(const Dom::Node& root, const std::string& name)
{
    // The name is bound as a variable, never pasted into the expression.
    const Dom::Node node =
        root.SelectSingleNode("element[@name=$name and @type=\"zkdialog\"]", {{"name", name}});
    if (!node)
        return false;
    LoadFromXml(node);
    return true;
}

void ZKDialog::LoadFromXml(const Dom::Node& node)
{
    ZKCandyWidget::LoadFromXml(node);
    if (const Dom::Node background = node.SelectSingleNode("texture[@id=\"normal\"]")) {
        auto* texture = new ZKTexture();
        // The texture is handed the dialog's size, which is why the base reads the element first.
        texture->LoadFromXml(background, mWidth, mHeight);
        AddTexture(0, texture);
    }
    bool modal = false;
    // An element without the attribute leaves mModal as it was. Only the flag changes here;
    // registration follows from Activate or Update.
    if (XmlReadBool(node, "modal", modal))
        mModal = modal ? 1 : 0;
    BuildChildren(node);
}

void ZKDialog::BuildChildren(const Dom::Node& node)
{
    for (const Dom::Node& element : node.ChildElements()) {
        // The background "texture" is a child element too and is passed over here. An element with
        // a missing or unknown type, or without a name, is left out and the loop goes on with the
        // next.
        if (element.Name() != "element")
            continue;
        std::string typeName;
        if (!XmlReadString(element, "type", typeName, kXmlValueBytes))
            continue;
        const ZKWidgetType* type = FindWidgetType(typeName);
        if (type == nullptr)
            continue;
        std::string name;
        if (!XmlReadString(element, "name", name, kXmlValueBytes))
            continue;
        // Type and name are both checked before this point, so no widget is allocated that could
        // not be added. The event fires when the widget is fully loaded but before AddChild; for a
        // nested dialog, its children have had theirs by then.
        ZKCandyWidget* widget = type->mBuild(this, element);
        if (ZKEffect* effect = widget->GetEffect())
            effect->FireEvent("oncreate");
        AddChild(name, widget);
    }
}

// --- modal registration ----------------------------------------------------------------------

void ZKDialog::SetModal(bool modal)
{
    mModal = modal ? 1 : 0;
    if (modal)
        Register();
    else
        Unregister();
}

void ZKDialog::Activate()
{
    ZKCandyWidget::Activate();
    // Screens built on the loading thread register at their first update instead: the
    // widget manager belongs to the main thread.
    ZKEngine* engine = mEngine != nullptr ? mEngine : GetEngine();
    if (mModal && engine != nullptr && engine->IsMainThread())
        Register();
}

void ZKDialog::Deactivate()
{
    ZKCandyWidget::Deactivate();
    // mModal itself stays set, so the next Activate registers the dialog again.
    Unregister();
}

void ZKDialog::Update()
{
    ZKCandyWidget::Update();
    // A dialog that became visible before its modal flag was read, or off the main thread,
    // is active all the same.
    if (mModal && !mModalRegistered && IsVisibleInTree())
        Register();
}

// --- drawing and input -----------------------------------------------------------------------

void ZKDialog::Draw(Sexy::Graphics* g)
{
    ApplyTreeAlpha(g);
    ZKCandyWidget::Draw(g);
}

void ZKDialog::MouseDown(int x, int y, int button, int clicks)
{
    // The handler may destroy this dialog, for example by closing the screen. The token tells
    // whether members may still be touched after the call.
    const std::weak_ptr<const char> life = GetLifeToken();
    if (Sexy::Widget* handler = mMouseDownHandler.Get())
        handler->MouseDown(x, y, button, clicks);
    if (!life.expired())
        ZKCandyWidget::MouseDown(x, y, button, clicks);
}

void ZKDialog::OnButton(int id)
{
    // With dialog C inside B inside A, a click in C reaches C, then B, then A. The climb ends at
    // the first parent that is not a dialog. The call is virtual, so a derived dialog on the way
    // can act on an id or stop it.
    if (auto* parent = dynamic_cast<ZKDialog*>(GetParentWidget()))
        parent->OnButton(id);
}

void ZKDialog::ButtonClicked(int id)
{
    OnButton(id);
}

void ZKDialog::SetBackground(const ZKImage& image, const Sexy::Rect& source)
{
    ZKTexture* texture = GetFirstTexture();
    // No texture is created here: a dialog loaded without a background ignores the call.
    if (texture == nullptr)
        return;
    texture->SetImage(image);
    texture->SetRect(source);
}
