/*
 * Builds one engine for the process and takes dialogs from an XML tree through a fixed round of
 * updates, input and drawing. StartScreenEngine has to come first, since RunScreens uses the
 * engine and its widget manager without a check. The engine and the frame image are kept from run
 * to run, while the dialogs are removed and deleted before a run returns.
 */
#include "fuzz/support/ScreenHarness.h"

#include "engine/core/ZKEngine.h"
#include "engine/effects/ZKEffect.h"
#include "engine/ui/ZKDialog.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/PakInterface.h"
#include "platform/framework/WidgetManager.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {

namespace {

// Deleted at exit before the engine's own statics go, so that what it owns is freed before the
// leak check.
std::unique_ptr<ZKEngine> gScreenEngine;

} // namespace

void StartScreenEngine()
{
    if (gScreenEngine)
        return;
    gScreenEngine = std::make_unique<ZKEngine>();
    std::atexit([] { gScreenEngine.reset(); });
    gScreenEngine->mWidth = 1024;
    gScreenEngine->mHeight = 768;
    static Sexy::PakInterface packs(SampleDataFolder());
    Sexy::gPakInterface = &packs;
    gScreenEngine->LoadResources();
}

void RunScreens(const Dom::Node& root)
{
    Sexy::WidgetManager* manager = gScreenEngine->mWidgetManager;
    std::vector<ZKDialog*> screens;
    std::vector<Dom::Node> elements;
    root.SelectNodes("element[@type='zkdialog']", elements);
    for (size_t i = 0; i < elements.size() && i < 4; ++i) {
        const std::string name = elements[i].Attribute("name").value_or("");
        auto* screen = new ZKDialog(nullptr, gScreenEngine.get());
        // A dialog that fails to load has not reached the manager yet, so it can be deleted at
        // once. Its element still counts towards the limit of four.
        if (!screen->LoadByName(root, name)) {
            delete screen;
            continue;
        }
        manager->AddWidget(screen);
        screen->SetVisible(true);
        screens.push_back(screen);
    }
    if (screens.empty())
        return;

    // A quarter of the screen is enough to reach every drawing path; the rest is clipped.
    static Sexy::MemoryImage frame;
    if (frame.GetWidth() == 0)
        frame.Create(256, 192);
    static const int kPoints[][2] = {{5, 5}, {60, 40}, {130, 100}, {250, 180}, {512, 384}, {900, 700}};
    // Each step takes two points: step 0 uses entries 0 and 1, step 2 uses entries 4 and 5, so
    // another step needs another pair. The last pair lies outside the 256 by 192 frame but inside
    // the 1024 by 768 screen.
    for (int step = 0; step < 3; ++step) {
        manager->UpdateFrame();
        const int* point = kPoints[step * 2];
        const int* other = kPoints[step * 2 + 1];
        manager->MouseMove(point[0], point[1]);
        manager->MouseDown(point[0], point[1], 0, 1);
        manager->MouseMove(other[0], other[1]);
        manager->MouseUp(other[0], other[1], 0, 1);
        manager->MouseDown(other[0], other[1], 1, 2);
        manager->MouseUp(other[0], other[1], 1, 2);
        manager->MouseWheel(step - 1);
        manager->KeyDown(13);
        manager->KeyChar(U'a' + step);
        manager->KeyChar(8);
        manager->KeyUp(13);
        Sexy::Graphics g(&frame);
        manager->DrawScreen(&g);
    }
    manager->MouseExit();
    for (ZKDialog* screen : screens) {
        // Out of the manager first, so that it is not left with a pointer to a deleted widget.
        manager->RemoveWidget(screen);
        delete screen;
    }
}

} // namespace fuzz
