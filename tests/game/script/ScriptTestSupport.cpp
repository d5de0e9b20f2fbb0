/*
 * Runs one Python interpreter for the whole test program and gives tests short ways to use it. A
 * global test environment starts the host before the first test and finalizes it after the last.
 * Eval, Repr and Run share the namespace of __main__, so names set by one call are visible to the
 * next, across tests too. The functions that touch Python objects take the interpreter lock
 * themselves.
 */
#include "tests/game/script/ScriptTestSupport.h"

#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKScriptGil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace script_test {

namespace {

ZKExtPythonManager* gHost = nullptr;

class ScriptEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Nothing in the environment may redirect the interpreter or its library.
        setenv("PYTHONPATH", "/nonexistent/hostile/path", 1);
        setenv("PYTHONHOME", "/nonexistent/hostile/home", 1);
        // Debug files of the tests go to a scratch folder, never the user's own.
        mData = std::filesystem::temp_directory_path() /
                ("zk_script_tests_" + std::to_string(getpid()));
        setenv("XDG_DATA_HOME", mData.c_str(), 1);
        gHost = new ZKExtPythonManager(nullptr);
        gExtPythonManager = gHost;
        ASSERT_TRUE(gHost->Init());
        // The imports land in __main__, so later expressions can use sys and u directly.
        Run("import sys\nimport py_utils as u\nsys.path.append(" + Quote(FixtureFolder()) + ")");
    }

    void TearDown() override
    {
        // Set before Init is checked, so a host whose start failed is wound down too. Finalize
        // comes before the delete because it is a call on the host.
        if (gHost) {
            gHost->Finalize();
            delete gHost;
            gHost = nullptr;
            gExtPythonManager = nullptr;
        }
        // Each test process has its own folder; left behind, they pile up in the temporary folder.
        std::error_code ignored;
        std::filesystem::remove_all(mData, ignored);
    }

    // A raw literal keeps backslashes as they are, but the text must not contain a single quote.
    static std::string Quote(const std::string& text) { return "r'" + text + "'"; }

private:
    std::filesystem::path mData;
};

// Registered during static initialisation, ahead of RUN_ALL_TESTS. GoogleTest owns the object and
// deletes it.
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptEnvironment);

PyObject* MainDict()
{
    // Both calls return borrowed references, so callers must not release the result.
    return PyModule_GetDict(PyImport_AddModule("__main__"));
}

} // namespace

ZKExtPythonManager* Host()
{
    // Application tests in this program make and delete hosts of their own; the scripts of
    // these tests talk to the environment's host again.
    gExtPythonManager = gHost;
    return gHost;
}

ZKPythonObject Eval(const std::string& expression)
{
    ZKScriptGil gil;
    ZKPythonObject result;
    PyObject* value = PyRun_String(expression.c_str(), Py_eval_input, MainDict(), MainDict());
    if (value)
        result.Take(value, true);
    else
        PrintPythonError(true);
    return result;
}

std::string Repr(const std::string& expression)
{
    ZKPythonObject text = Eval("repr(" + expression + ")");
    const char* chars = text.AsString();
    // The characters are copied into the returned string before text, which provides them, is
    // destroyed.
    return chars ? chars : "<raised>";
}

bool Run(const std::string& statements)
{
    ZKScriptGil gil;
    PyObject* value = PyRun_String(statements.c_str(), Py_file_input, MainDict(), MainDict());
    if (!value) {
        PrintPythonError(true);
        return false;
    }
    // Statements yield a new reference to None, which has to be given back.
    Py_DECREF(value);
    return true;
}

std::string FixtureFolder()
{
    return std::string(ZK_TEST_FIXTURES) + "/script";
}

void UseGameModuleFolder(const std::string& name)
{
    // Python caches imported modules, so the old one is dropped to make the next import read the
    // chosen folder. The trailing slash in the filter removes earlier subfolders but keeps the
    // fixture folder itself.
    Run("import sys\n"
        "sys.modules.pop('OrvelleJUX', None)\n"
        "sys.path[:] = [p for p in sys.path if not p.startswith(r'" + FixtureFolder() + "/')]\n"
        "sys.path.insert(0, r'" + FixtureFolder() + "/" + name + "')\n");
}

CapturedStderr::CapturedStderr() : mSaved(nullptr), mBuffer(nullptr)
{
    ZKScriptGil gil;
    PyObject* io = PyImport_ImportModule("io");
    mBuffer = PyObject_CallMethod(io, "StringIO", nullptr);
    Py_XDECREF(io);
    mSaved = PySys_GetObject("stderr");
    // PySys_GetObject lends its reference. Without one of our own, replacing stderr could free the
    // old stream before the destructor puts it back.
    Py_XINCREF(mSaved);
    PySys_SetObject("stderr", mBuffer);
}

CapturedStderr::~CapturedStderr()
{
    ZKScriptGil gil;
    PySys_SetObject("stderr", mSaved);
    Py_XDECREF(mSaved);
    Py_XDECREF(mBuffer);
}

std::string CapturedStderr::Text() const
{
    ZKScriptGil gil;
    PyObject* value = PyObject_CallMethod(mBuffer, "getvalue", nullptr);
    std::string text = value ? PyUnicode_AsUTF8(value) : "";
    Py_XDECREF(value);
    return text;
}

} // namespace script_test
