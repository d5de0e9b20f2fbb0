#pragma once
// The container widget and the builder of screens: from an "element" of "cfg\ui.xml" it reads
// its own attributes, its background and its modal flag and creates a child widget for each
// "element" below it, nested dialogs included. It listens to the buttons it creates and passes
// their ids up the dialog tree.
#include "engine/ui/ZKCandyWidget.h"
#include "platform/framework/ButtonListener.h"

#include <string>

class ZKEngine;
class ZKImage;

class ZKDialog : public ZKCandyWidget, public Sexy::ButtonListener {
public:
    ZKDialog(ZKCandyWidget* parent, ZKEngine* engine);
    // A dialog that goes while it is the modal base gives the mouse back to what lies below.
    ~ZKDialog() override;

    void Update() override;
    void Draw(Sexy::Graphics* g) override;
    // The mouse-down handler hears of the press first.
    void MouseDown(int x, int y, int button, int clicks) override;
    // While active a modal dialog is registered as the widget manager's modal base.
    void Activate() override;
    void Deactivate() override;

    // Reads the dialog's element and builds its children.
    virtual void LoadFromXml(const Dom::Node& node);
    // Passes a button's id up to the parent dialog; the root dialog ignores it.
    virtual void OnButton(int id);
    // Registers or unregisters at once, whether the dialog is visible or not.
    virtual void SetModal(bool modal);
    // The first background texture takes the image and its source rectangle.
    virtual void SetBackground(const ZKImage& image, const Sexy::Rect& source);

    void ButtonClicked(int id) override;

    // Builds the dialog from the "zkdialog" element of that name under the root of
    // "cfg\ui.xml"; false, and the dialog left as it is, when there is none.
    bool LoadByName(const Dom::Node& root, const std::string& name);
    void SetMouseDownHandler(Sexy::Widget* handler) { mMouseDownHandler = handler; }

    ZKEngine* GetDialogEngine() const { return mEngine; }
    bool IsModal() const { return mModal != 0; }
    bool IsModalRegistered() const { return mModalRegistered != 0; }

protected:
    uint8_t mModal = 0;

private:
    void BuildChildren(const Dom::Node& node);
    Sexy::WidgetManager* GetManager() const;
    void Register();
    void Unregister();

    // Not owned; reads as null once the handler is gone.
    Sexy::WidgetRef mMouseDownHandler;
    ZKEngine* mEngine;
    uint8_t mModalRegistered = 0;
};
