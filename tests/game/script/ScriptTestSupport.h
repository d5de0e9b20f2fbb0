#pragma once
// One interpreter serves the whole game test program: it is started before the first test by
// a global environment (with a hostile PYTHONPATH and PYTHONHOME in place, which must change
// nothing) and stopped after the last. Helpers run script text and catch what scripts print.
#include "game/script/ZKPythonObject.h"

#include <string>

class ZKExtPythonManager;

namespace script_test {

// The host the environment started.
ZKExtPythonManager* Host();
// The holder of the value of a script expression, evaluated in "__main__"; empty if it raised.
ZKPythonObject Eval(const std::string& expression);
// The repr() text of a script expression; "<raised>" if it raised.
std::string Repr(const std::string& expression);
// Runs script statements in "__main__"; false (error printed) if they raised.
bool Run(const std::string& statements);
// The folder of the test scripts.
std::string FixtureFolder();
// Puts tests/fixtures/script/<name> first on the module path and forgets a previously
// imported "OrvelleJUX", so that the next import of the game module takes that folder's.
void UseGameModuleFolder(const std::string& name);

// Gathers what the interpreter writes to its standard error stream while it lives.
class CapturedStderr {
public:
    CapturedStderr();
    ~CapturedStderr();
    std::string Text() const;

private:
    PyObject* mSaved;
    PyObject* mBuffer;
};

} // namespace script_test
