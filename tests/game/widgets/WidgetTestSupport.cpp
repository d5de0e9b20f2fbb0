/*
 * Runs Python statements and expressions for the widget tests and turns the results into text or
 * native widget pointers. The run and eval helpers bind the engine object first, so a test needs
 * no setup call of its own. GameApp swaps the global script host while an application lives and
 * hands it back to the tests' host afterwards.
 */
#include "tests/game/widgets/WidgetTestSupport.h"

#include "game/app/ZKCandyWidget3.h"
#include "game/app/ZKEngine3.h"
#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKScriptGil.h"
#include "tests/game/script/ScriptTestSupport.h"

namespace widget_test {

namespace {

void BindEngineObject()
{
    static bool bound = false;
    if (bound)
        return;
    // The lock comes before the first Python call. The module and its dictionary are borrowed
    // references, so nothing is released here.
    ZKScriptGil gil;
    PyObject* main = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyDict_SetItemString(main, "engine", script_test::Host()->GetEngineObject()->Get());
    bound = true;
}

} // namespace

bool RunScript(const std::string& statements)
{
    BindEngineObject();
    return script_test::Run(statements);
}

ZKPythonObject Eval(const std::string& expression)
{
    BindEngineObject();
    return script_test::Eval(expression);
}

std::string Repr(const std::string& expression)
{
    ZKPythonObject text = Eval("repr(" + expression + ")");
    const char* chars = text.AsString();
    // The characters are copied into the returned string before text goes out of scope.
    return chars ? chars : "<raised>";
}

ZKCandyWidget3* NativeOf(const std::string& expression)
{
    ZKPythonObject value = Eval(expression);
    ZKScriptGil gil;
    ZKPyWidgetBrotherInterface* object = GetLiveWidgetWrapper(value.Get());
    return object != nullptr ? dynamic_cast<ZKCandyWidget3*>(object->AsWidget()) : nullptr;
}

ZKCandyWidget* WidgetOf(const std::string& expression)
{
    ZKPythonObject value = Eval(expression);
    ZKScriptGil gil;
    ZKPyWidgetBrotherInterface* object = GetLiveWidgetWrapper(value.Get());
    return object != nullptr ? object->AsWidget() : nullptr;
}

bool DefineAttributeError()
{
    // Running the code with globals() lets it see and change the names of "__main__", such as w or
    // cb. Errors other than AttributeError pass through to the caller.
    return RunScript("def attribute_error(code):\n"
                     "    try:\n"
                     "        exec(code, globals())\n"
                     "    except AttributeError as e:\n"
                     "        return str(e)\n"
                     "    return 'no error'\n");
}

GameApp::GameApp()
{
    BindEngineObject();
    mApp = std::make_unique<ZKEngine3>();
    // Read after the engine is constructed, so this is the application's host, which the
    // destructor needs again.
    mAppHost = gExtPythonManager;
}

GameApp::~GameApp()
{
    // The application stops the host it made; the tests' own host serves the scripts again.
    gExtPythonManager = mAppHost;
    // Reset by hand, since the member's own destructor would run only after the Host() call below.
    mApp.reset();
    script_test::Host();
}

} // namespace widget_test
