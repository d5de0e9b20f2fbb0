// The level files: the input is a level file, or a level file and its scene after a line "--".
// It is loaded as a plain level ("cfg\l1.xml") and as a staged one ("cfg\e1.xml") onto a board
// with objects of one plain class, started, stepped, clicked, paid and freed.
#include "engine/core/ZKEngine.h"
#include "engine/level/ZKGameTime.h"
#include "engine/level/ZKLevelObject.h"
#include "engine/level/ZKLevelObjectRegistry.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/framework/PakInterface.h"
#include "tests/engine/support/QuietBoard.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// An object that does nothing of its own: the engine's handling of the scene is what is fuzzed.
class PlainObject : public ZKLevelObject {
public:
    void SetOn(bool) override {}
    void ApplyLevelSettings(const Dom::Node&) override {}
    void Update() override {}
    void OnClick() override {}
    static ZKLevelObject* Create() { return new PlainObject(); }
};

const ZKLevelObjectClass kClasses[] = {{"test", &PlainObject::Create}};

// Deleted at exit before the engine's own statics go, so that what they own is freed before the
// leak check.
std::unique_ptr<ZKEngine> gLevelEngine;
std::unique_ptr<Sexy::PakInterface> gLevelPacks;
std::string gFixtureScene;

void PlayLevel(bool staged)
{
    auto board = std::make_unique<QuietBoard>();
    gGameTime = 0.0f;
    gBoardFrameSeconds = 0.0f;
    board->LoadLevelFile(1, staged);
    board->SetVisible(true);
    board->StartLevel();
    for (int step = 0; step < 40 && board->IsRunningFlagSet(); ++step) {
        board->Update();
        if (step % 10 == 0)
            board->AddMoney(150);
    }
    for (const auto& object : gLevelObjects)
        board->ClickObject(object.get());
    board->IsLevelFinished();
    board->FreeLevel();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceDiagnostics();
    gLevelEngine = std::make_unique<ZKEngine>();
    gLevelPacks = std::make_unique<Sexy::PakInterface>(fuzz::ScratchFolder());
    Sexy::gPakInterface = gLevelPacks.get();
    std::atexit([] {
        gLevelEngine.reset();
        gLevelPacks.reset();
    });
    gLevelObjectClasses = kClasses;
    std::ifstream in(ZK_SOURCE_DIR "/tests/fixtures/level/cfg/cafe_scene.xml", std::ios::binary);
    gFixtureScene.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string level;
    std::string scene;
    fuzz::SplitInput(data, size, level, scene);
    if (scene.empty())
        scene = gFixtureScene;
    const auto* levelBytes = reinterpret_cast<const uint8_t*>(level.data());
    fuzz::WriteScratchFile("cfg/l1.xml", levelBytes, level.size());
    fuzz::WriteScratchFile("cfg/e1.xml", levelBytes, level.size());
    fuzz::WriteScratchFile("cfg/cafe_scene.xml", reinterpret_cast<const uint8_t*>(scene.data()), scene.size());
    PlayLevel(false);
    PlayLevel(true);
    return 0;
}
