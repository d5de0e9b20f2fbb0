// The script callback path: 1000 "ZKPyCandyWidget3" sprites, made by a script through the
// engine object, each with one texture and an "update_fn" (a bound method of its script object)
// that moves the sprite by setting its "x". One figure is the widgets' own update of a whole
// frame, the other floors measured in the same run:
//   BM_PlainPythonCalls   the same 1000 calls of a plain Python method from C, the body doing
//                         the same arithmetic and attribute write on a plain Python object;
//   BM_EmptyPythonCalls   1000 calls of an empty Python function from C;
//   BM_FrameCopy          copying one 1024x768 frame.
// Each figure is per frame of 1000 sprites; divide by 1000 for the cost per sprite.
#include "FrameCopyBaseline.h"
#include "engine/level/ZKGameTime.h"
#include "game/app/ZKCandyWidget3.h"
#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKScriptGil.h"
#include "platform/os/Processor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSprites = 1000;

const char* const kScript = R"(
class Sprite:
    def __init__(self, i):
        self.px = float(i)
        self.w = engine.CreateWidget(self, None)
        self.w.SetTexture('img\\sprite.png', 0, 0, 16, 16, 0, 1, 0, 0)
        self.w.update_fn = self.update

    def update(self, ms):
        self.px += ms * 0.001
        self.w.x = self.px


class Plain:
    __slots__ = ('x',)


class PlainSprite:
    def __init__(self, i):
        self.px = float(i)
        self.w = Plain()

    def update(self, ms):
        self.px += ms * 0.001
        self.w.x = self.px


def empty(ms):
    pass


sprites = [Sprite(i) for i in range(N)]
plain = [PlainSprite(i).update for i in range(N)]
)";

PyObject* MainDict()
{
    return PyModule_GetDict(PyImport_AddModule("__main__"));
}

struct Scene {
    std::vector<ZKCandyWidget3*> widgets;
    std::vector<PyObject*> plainCalls;
    PyObject* empty = nullptr;
};

bool BuildScene(Scene& scene)
{
    ZKScriptGil gil;
    PyObject* main = MainDict();
    PyDict_SetItemString(main, "engine", gExtPythonManager->GetEngineObject()->Get());
    PyObject* count = PyLong_FromLong(kSprites);
    PyDict_SetItemString(main, "N", count);
    Py_DECREF(count);
    PyObject* result = PyRun_String(kScript, Py_file_input, main, main);
    if (result == nullptr) {
        PyErr_Print();
        return false;
    }
    Py_DECREF(result);
    PyObject* sprites = PyDict_GetItemString(main, "sprites");
    PyObject* plain = PyDict_GetItemString(main, "plain");
    for (Py_ssize_t i = 0; i < kSprites; ++i) {
        PyObject* wrapper = PyObject_GetAttrString(PyList_GET_ITEM(sprites, i), "w");
        ZKPyWidgetBrotherInterface* object = GetLiveWidgetWrapper(wrapper);
        Py_XDECREF(wrapper);
        auto* widget = object != nullptr ? dynamic_cast<ZKCandyWidget3*>(object->AsWidget()) : nullptr;
        if (widget == nullptr)
            return false;
        scene.widgets.push_back(widget);
        scene.plainCalls.push_back(PyList_GET_ITEM(plain, i));
    }
    scene.empty = PyDict_GetItemString(main, "empty");
    return true;
}

void PerSprite(benchmark::State& state)
{
    state.counters["per_sprite_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSprites,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frame_copy_us"] = FrameCopyMicroseconds();
}

// The frame's update of the sprites, as the widget tree runs it: each widget's Update, whose
// first step is its "update_fn".
void BM_SpriteUpdateFn(benchmark::State& state, Scene* scene)
{
    for (auto _ : state)
        for (ZKCandyWidget3* widget : scene->widgets)
            widget->Update();
    PerSprite(state);
}

void CallEach(benchmark::State& state, const std::vector<PyObject*>& functions)
{
    ZKScriptGil gil;
    PyObject* ms = PyFloat_FromDouble(static_cast<double>(gBoardFrameSeconds) * 1000.0);
    for (auto _ : state)
        for (PyObject* function : functions) {
            PyObject* result = PyObject_CallOneArg(function, ms);
            Py_XDECREF(result);
        }
    Py_DECREF(ms);
    PerSprite(state);
}

void BM_PlainPythonCalls(benchmark::State& state, Scene* scene)
{
    CallEach(state, scene->plainCalls);
}

void BM_EmptyPythonCalls(benchmark::State& state, Scene* scene)
{
    CallEach(state, std::vector<PyObject*>(kSprites, scene->empty));
}

} // namespace

int main(int argc, char** argv)
{
    zk::os::PinToLowestProcessor();
    benchmark::Initialize(&argc, argv);
    gExtPythonManager = new ZKExtPythonManager(nullptr);
    if (!gExtPythonManager->Init()) {
        std::fprintf(stderr, "the interpreter did not start\n");
        return 1;
    }
    // A level runs: the callbacks get the board's step.
    gBoardFrameSeconds = 0.01f;
    int status = 0;
    {
        Scene scene;
        if (!BuildScene(scene)) {
            std::fprintf(stderr, "the script did not build its sprites\n");
            status = 1;
        } else {
            benchmark::RegisterBenchmark("BM_FrameCopy", BM_FrameCopy)->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_EmptyPythonCalls", BM_EmptyPythonCalls, &scene)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_PlainPythonCalls", BM_PlainPythonCalls, &scene)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_SpriteUpdateFn", BM_SpriteUpdateFn, &scene)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RunSpecifiedBenchmarks();
        }
        benchmark::Shutdown();
        ZKScriptGil gil;
        PyObject* main = MainDict();
        PyObject* done = PyRun_String("for s in sprites:\n    s.w.Reset()\n", Py_file_input, main, main);
        Py_XDECREF(done);
        PyDict_Clear(main);
    }
    gExtPythonManager->Finalize();
    delete gExtPythonManager;
    gExtPythonManager = nullptr;
    return status;
}
