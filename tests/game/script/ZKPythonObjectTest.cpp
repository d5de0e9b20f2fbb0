/*
 * Checks the C++ holder of Python values: how it classifies, converts, copies and calls them, and
 * how the tuple, list, dict and argument helpers treat mismatches. Most inputs come from Eval, and
 * failures show up as fixed return values instead of pending Python errors. Results handed out as
 * pointers carry a reference that the test releases, while holders by value give theirs up on
 * destruction. Tests that look at the error indicator or call the C API take the interpreter lock
 * first.
 */
#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKPythonObject.h"
#include "game/script/ZKScriptGil.h"
#include "platform/os/DebugOutput.h"
#include "tests/game/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using script_test::CapturedStderr;
using script_test::Eval;

namespace {

// One row: an expression to evaluate and the kPyType value its holder must report.
struct ClassifyCase {
    const char* expression;
    int type;
};

// The rows pin the order of the checks as well as the types. A callable tuple subclass counts as
// callable, but callable list and dict subclasses stay list and dict. Integers count as int only
// within 32 signed bits: 2147483647 is an int, 2147483648 is other.
TEST(ZKPythonObject, ClassifiesValuesLikeTheScriptsOldInterpreter)
{
    const ClassifyCase cases[] = {
        {"0", kPyTypeInt},
        {"True", kPyTypeInt},
        {"2**31 - 1", kPyTypeInt},
        {"-2**31", kPyTypeInt},
        {"2**31", kPyTypeOther},
        {"10**12", kPyTypeOther},
        {"1.5", kPyTypeFloat},
        {"b'narrow'", kPyTypeString},
        {"'wide'", kPyTypeUnicode},
        {"[1]", kPyTypeList},
        {"(1,)", kPyTypeTuple},
        {"{}", kPyTypeDict},
        {"len", kPyTypeCallable},
        {"int", kPyTypeCallable},
        {"__import__('math')", kPyTypeModule},
        {"None", kPyTypeNone},
        {"object()", kPyTypeOther},
        {"type('T', (tuple,), {'__call__': lambda s: 0})()", kPyTypeCallable},
        {"type('L', (list,), {'__call__': lambda s: 0})()", kPyTypeList},
        {"type('D', (dict,), {'__call__': lambda s: 0})()", kPyTypeDict},
    };
    // The expression is added to the failure message, since the loop shares one source line among
    // all rows.
    for (const ClassifyCase& c : cases)
        EXPECT_EQ(Eval(c.expression).GetType(), c.type) << c.expression;
}

// The failure value is an ordinary number, so a script value of -10000 cannot be told from a
// failed conversion.
TEST(ZKPythonObject, NumberConversionsGiveMinusTenThousandForNonNumbers)
{
    EXPECT_EQ(Eval("True").AsInt(), 1);
    EXPECT_EQ(Eval("2.9").AsInt(), 2);
    // Floats are cut towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(Eval("-2.9").AsInt(), -2);
    // An integer too large for 32 bits fails, whereas the oversized float 1e30 below is clamped to
    // the largest int.
    EXPECT_EQ(Eval("10**12").AsInt(), -10000);
    EXPECT_EQ(Eval("'7'").AsInt(), -10000);
    EXPECT_EQ(Eval("float('nan')").AsInt(), -10000);
    EXPECT_EQ(Eval("1e30").AsInt(), 2147483647);
    EXPECT_FLOAT_EQ(Eval("3").AsFloat(), 3.0f);
    EXPECT_FLOAT_EQ(Eval("None").AsFloat(), -10000.0f);
    EXPECT_EQ(ZKPythonObject().AsInt(), -10000);
}

TEST(ZKPythonObject, TextRoundTripsNarrowBytesAndWideUnits)
{
    // Narrow text is decoded as UTF-8 into a Python str, not into bytes. The byte 0xff is never
    // valid UTF-8, yet it must survive the way in and out.
    ZKPythonObject narrow("caf\xc3\xa9 \xff");
    EXPECT_EQ(narrow.GetType(), kPyTypeUnicode);
    EXPECT_STREQ(narrow.AsString(), "caf\xc3\xa9 \xff"); // undecodable byte kept

    // The last character lies outside the 16-bit range: it takes two UTF-16 units here and four
    // bytes in the narrow text.
    ZKPythonObject wide(u"caf\u00e9 \U0001F600");
    EXPECT_EQ(std::u16string(wide.AsUnicode()), u"caf\u00e9 \U0001F600");
    EXPECT_STREQ(wide.AsString(), "caf\xc3\xa9 \xf0\x9f\x98\x80");

    ZKPythonObject bytes = Eval("b'raw'");
    EXPECT_STREQ(bytes.AsString(), "raw");
    // A bytes value has a narrow form but no wide one.
    EXPECT_EQ(bytes.AsUnicode(), nullptr);
    EXPECT_EQ(Eval("5").AsString(), nullptr);
}

TEST(ZKPythonObject, CopiesShareTheValueAndClearForgetsIt)
{
    ZKPythonObject original = Eval("[1, 2]");
    ZKPythonObject copy(original);
    // The append goes to the one list both holders refer to, so the original sees three items.
    copy.ListAppend(3);
    EXPECT_EQ(original.ListSize(), 3);
    // Clearing drops this holder's reference and leaves the list and the other holder alone.
    copy.Clear();
    EXPECT_EQ(copy.GetType(), kPyTypeNone);
    EXPECT_FALSE(copy.IsSet());
    EXPECT_TRUE(original.IsSet());
    // A holder of None counts as unset, just like an empty one.
    EXPECT_FALSE(Eval("None").IsSet());
}

TEST(ZKPythonObject, GetAttrOnAnEmptyHolderHandsOutTheSharedNone)
{
    ASSERT_NE(gPyNone, nullptr);
    // Other holders may share gPyNone, so the test compares against the count found here and not
    // against a fixed number.
    const int before = gPyNone->GetRefCount();
    ZKPythonObject empty;
    ZKPythonObject* none = empty.GetAttr("anything");
    EXPECT_EQ(none, gPyNone);
    EXPECT_EQ(gPyNone->GetRefCount(), before + 1);
    // The caller owns the reference it was handed, even though the object is the shared one.
    none->Release();
    EXPECT_EQ(gPyNone->GetRefCount(), before);

    ZKPythonObject number = Eval("5");
    // On a real value a missing attribute gives null, not the shared None, and the AttributeError
    // must be cleared.
    EXPECT_EQ(number.GetAttr("missing"), nullptr);
    ZKScriptGil gil;
    EXPECT_FALSE(PyErr_Occurred());
}

TEST(ZKPythonObject, CallFunctionCallsOnlyCallablesAndPrintsErrorsOnce)
{
    ZKPythonObject args;
    BuildTuple(&args, "ii", 2, 5);
    ZKPythonObject power = Eval("pow");
    // Calls pow(2, 5), which is 32.
    EXPECT_EQ(power.CallFunction(&args).AsInt(), 32);

    ZKPythonObject notCallable = Eval("'text'");
    // Calling something that is not callable gives the int 0, which sets it apart from a call that
    // raised and gives None.
    ZKPythonObject zero = notCallable.CallFunction(&args);
    EXPECT_EQ(zero.GetType(), kPyTypeInt);
    EXPECT_EQ(zero.AsInt(), 0);

    ASSERT_TRUE(script_test::Run("def raiser(*a):\n    raise ValueError('broken script')\n"));
    CapturedStderr err;
    ZKPythonObject result = Eval("raiser").CallFunction(&args);
    EXPECT_EQ(result.GetType(), kPyTypeNone);
    EXPECT_FALSE(result.IsSet());
    const std::string text = err.Text();
    EXPECT_NE(text.find("ValueError: broken script"), std::string::npos);
    // Equal first and last positions mean that the traceback was not printed twice.
    EXPECT_EQ(text.find("Traceback"), text.rfind("Traceback")) << text;

    // An argument holder that is no tuple makes the call itself fail, printed the same way.
    ZKPythonObject list = Eval("[1]");
    EXPECT_EQ(Eval("len").CallFunction(&list).GetType(), kPyTypeNone);
}

TEST(ZKPythonObject, SystemExitEndsTheLoopInsteadOfTheProcess)
{
    int exits = 0;
    // Printing a SystemExit the usual way would end the whole test program; the host reports it to
    // this handler instead.
    script_test::Host()->SetScriptExitHandler([&exits] { ++exits; });
    ASSERT_TRUE(script_test::Run("def leave():\n    raise SystemExit(3)\n"));
    CapturedStderr err;
    Eval("leave").CallFunction();
    // The handler refers to the local counter, so it is removed before the test returns.
    script_test::Host()->SetScriptExitHandler(nullptr);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(err.Text(), "");
}

TEST(ZKPythonObject, BuildTupleFillsEveryLetterAndEmptyHoldersBecomeNone)
{
    ZKPythonObject list = Eval("[7]");
    ZKPythonObject empty;
    ZKPythonObject tuple;
    // The letter O takes a pointer to a holder, and f takes the double that C++ passes for
    // variadic floating-point arguments.
    BuildTuple(&tuple, "ifsOO", 4, 0.5, "name", &list, &empty);
    ASSERT_EQ(tuple.GetType(), kPyTypeTuple);
    ZKScriptGil gil;
    PyObject* repr = PyObject_Repr(tuple.Get());
    EXPECT_STREQ(PyUnicode_AsUTF8(repr), "(4, 0.5, 'name', [7], None)");
    // PyObject_Repr returned a new reference, and the text read from it is valid only until this
    // point.
    Py_DECREF(repr);

    ZKPythonObject built;
    BuildList(&built, "ii", 1, 2);
    EXPECT_EQ(built.GetType(), kPyTypeList);
    EXPECT_EQ(built.ListSize(), 2);
}

// Letters are matched to items by position, with conversion between int and float. The letter f
// writes a double, so its target must be a double and not a float.
TEST(ZKPythonObject, ParseArgsReadsTuplesByLetter)
{
    ZKPythonObject args = Eval("(1, 2.5, 'x')");
    int i = 0;
    double f = 0;
    const char* s = nullptr;
    EXPECT_TRUE(ParseArgs(&args, "ifs", &i, &f, &s));
    EXPECT_EQ(i, 1);
    EXPECT_DOUBLE_EQ(f, 2.5);
    EXPECT_STREQ(s, "x");

    EXPECT_TRUE(ParseArgs(&args, "fis", &f, &i, &s));
    EXPECT_DOUBLE_EQ(f, 1.0);
    EXPECT_EQ(i, 2); // the float truncated

    const char* a = "unset";
    const char* b = "unset";
    const char* c = "unset";
    // The first item is an int, which is not accepted as text, so parsing fails and the first
    // target keeps its old value.
    EXPECT_FALSE(ParseArgs(&args, "sss", &a, &b, &c));
    EXPECT_STREQ(a, "unset");
    const char* d = "unset";
    // Four letters against three items fail, and the text at index 2 is not stored although it
    // would fit its letter.
    EXPECT_FALSE(ParseArgs(&args, "ifss", &i, &f, &a, &d)); // three items only
    EXPECT_STREQ(a, "unset");

    ZKPythonObject big = Eval("(10**12,)");
    // An integer beyond 32 bits is refused, not cut down.
    EXPECT_FALSE(ParseArgs(&big, "i", &i));
}

// With a single letter the value may stand alone or be wrapped in a tuple of one item.
TEST(ZKPythonObject, ParseArgsTakesOneValueOnItsOwnOrInATuple)
{
    const char* text = nullptr;
    ZKPythonObject inTuple = Eval("('alone',)");
    EXPECT_TRUE(ParseArgs(&inTuple, "s", &text));
    EXPECT_STREQ(text, "alone");
    ZKPythonObject bare = Eval("'bare'");
    EXPECT_TRUE(ParseArgs(&bare, "s", &text));
    EXPECT_STREQ(text, "bare");
    ZKPythonObject bytes = Eval("b'raw'");
    EXPECT_TRUE(ParseArgs(&bytes, "s", &text));
    EXPECT_STREQ(text, "raw");

    const char16_t* wide = nullptr;
    EXPECT_TRUE(ParseArgs(&bare, "u", &wide));
    EXPECT_EQ(std::u16string(wide), u"bare");
    // Bytes are accepted for s above, but they have no wide form for u.
    EXPECT_FALSE(ParseArgs(&bytes, "u", &wide));

    int number = 0;
    EXPECT_FALSE(ParseArgs(&bare, "i", &number));
    ZKPythonObject value = Eval("3.7");
    EXPECT_TRUE(ParseArgs(&value, "i", &number));
    EXPECT_EQ(number, 3);

    ZKPythonObject out;
    ZKPythonObject empty;
    // An empty holder is accepted for O and arrives as None, so success does not mean that a value
    // was set.
    EXPECT_TRUE(ParseArgs(&empty, "O", &out));
    EXPECT_EQ(out.GetType(), kPyTypeNone);
    EXPECT_TRUE(ParseArgs(&value, "O", &out));
    EXPECT_EQ(out.GetType(), kPyTypeFloat);
}

// The floats flag chooses which of the two conversion functions gets the list.
struct ColorCase {
    const char* expression;
    bool floats;
    unsigned int color;
};

// The first item becomes the top byte, so 255, 16, 32, 48 give 0xFF102030. An item of 256 is not
// cut to a byte and spills into the next one, giving 0x100. Float items are scaled by 255 and
// truncated: 0.5 becomes 127, or 0x7F. An empty list or a value that is no list gives the fixed
// colour 0xFFFFF8F0.
TEST(ZKPythonObject, ColourListsPackWithoutMasking)
{
    const ColorCase cases[] = {
        {"[255, 16, 32, 48]", false, 0xFF102030u},
        {"[0, 0, 0, 256]", false, 256u},
        {"[]", false, 0xFFFFF8F0u},
        {"'not a list'", false, 0xFFFFF8F0u},
        {"[1.0, 0.5, 0.0, 1.0]", true, 0xFF7F00FFu},
        {"[0, 1, 1, 1]", true, 0x00FFFFFFu},
    };
    for (const ColorCase& c : cases) {
        ZKPythonObject list = Eval(c.expression);
        EXPECT_EQ(c.floats ? ColorFromFloatList(&list) : ColorFromIntList(&list), c.color) << c.expression;
    }
}

TEST(ZKPythonObject, ListAndTupleHelpersAnswerMismatchesWithTheirFailureValues)
{
    ZKPythonObject list;
    list.NewList(2);
    EXPECT_EQ(list.ListSize(), 2);
    list.ListSetItem(0, 5);
    list.ListSetItem(1, u"wide");
    list.ListSetItem(2, 9); // outside: nothing
    list.ListAppend(1.5);
    list.ListAppend("narrow");
    list.ListAppend(Eval("(1,)"));
    // Two items from NewList plus three appended; the write to index 2 did not lengthen the list.
    EXPECT_EQ(list.ListSize(), 5);
    ZKPythonObject item;
    EXPECT_TRUE(list.ListGetItem(1, item));
    EXPECT_EQ(std::u16string(item.AsUnicode()), u"wide");
    EXPECT_FALSE(list.ListGetItem(5, item));
    // Negative indexes do not count from the end as they do in Python.
    EXPECT_EQ(list.ListGetItem(-1), nullptr);
    EXPECT_EQ(list.TupleSize(), 0);
    EXPECT_EQ(list.TupleGetItem(0), nullptr);

    ZKPythonObject tuple = Eval("(1, 'two')");
    // The two size functions differ on a wrong type: ListSize gives -1, TupleSize gives 0.
    EXPECT_EQ(tuple.ListSize(), -1);
    EXPECT_EQ(tuple.TupleSize(), 2);
    ZKPythonObject* second = tuple.TupleGetItem(1);
    EXPECT_STREQ(second->AsString(), "two");
    second->Release();
    // An index past the end of a real tuple gives a holder of None that must still be released,
    // whereas a value that is no tuple gives null.
    ZKPythonObject* outside = tuple.TupleGetItem(2);
    EXPECT_EQ(outside->GetType(), kPyTypeNone);
    outside->Release();

    ZKScriptGil gil;
    EXPECT_FALSE(PyErr_Occurred());
}

TEST(ZKPythonObject, DictHelpersLeaveNoErrorPending)
{
    ZKPythonObject dict;
    dict.NewDict();
    dict.DictSetItem(ZKPythonObject("key"), ZKPythonObject(4));
    dict.DictSetItem(Eval("[]"), ZKPythonObject(1)); // unhashable: nothing
    ZKPythonObject value;
    EXPECT_TRUE(dict.DictGetItem("key", value));
    EXPECT_EQ(value.AsInt(), 4);
    // A missing key still counts as success and sets the output to None; false is the answer for a
    // value that is no dict. Callers have to look at the value to learn whether the key was there.
    EXPECT_TRUE(dict.DictGetItem("missing", value));
    EXPECT_EQ(value.GetType(), kPyTypeNone);
    ZKPythonObject* byInt = dict.DictGetItem(3);
    EXPECT_EQ(byInt->GetType(), kPyTypeNone);
    byInt->Release();
    ZKPythonObject* keys = dict.DictKeys();
    // One key shows that the unhashable entry was not added.
    EXPECT_EQ(keys->ListSize(), 1);
    keys->Release();
    ZKPythonObject* items = dict.DictItems();
    ZKPythonObject pair;
    ASSERT_TRUE(items->ListGetItem(0, pair));
    EXPECT_EQ(pair.TupleSize(), 2);
    items->Release();
    // Deleting an absent key is harmless and must not leave a KeyError behind.
    dict.DictDelItem(ZKPythonObject("missing"));
    dict.DictDelItem(ZKPythonObject("key"));
    EXPECT_TRUE(dict.DictGetItem("key", value));
    EXPECT_FALSE(value.IsSet());

    ZKPythonObject list = Eval("[1]");
    EXPECT_FALSE(list.DictGetItem("key", value));
    EXPECT_EQ(list.DictKeys(), nullptr);
    ZKScriptGil gil;
    EXPECT_FALSE(PyErr_Occurred());
}

TEST(ZKPythonObject, ReloadRebindsRegisteredFunctionsAndDropsVanishedOnes)
{
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zk_reload_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto writeModule = [&folder](const char* text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // Python reads it.
        std::ofstream(folder / "zk_reload_probe.py") << text;
    };
    writeModule("def kept():\n    return 1\ndef dropped():\n    return 2\n");
    // Python caches folder listings, so the caches are dropped to make sure the new file is found.
    ASSERT_TRUE(script_test::Run("import sys, importlib\nsys.path.insert(0, r'" + folder.string() + "')\nimportlib.invalidate_caches()\n"));

    ZKExtPythonManager* host = script_test::Host();
    ZKPythonObject* module = host->ImportModule("zk_reload_probe");
    ASSERT_NE(module, nullptr);
    ZKPythonObject* kept = host->GetFunction(module, "kept");
    ZKPythonObject* dropped = host->GetFunction(module, "dropped");
    ASSERT_NE(dropped, nullptr);
    // One reference is the test's own, and each of the two registered functions holds another.
    EXPECT_EQ(module->GetRefCount(), 3);

    // A reload runs the new text in the old namespace; the new text removes the old name.
    writeModule("def kept():\n    return 10\nglobals().pop('dropped', None)\n");
    std::string debugText;
    auto previous = zk::os::SetDebugOutputSink([&debugText](std::string_view text) { debugText += text; });
    script_test::Run("import importlib\nimportlib.invalidate_caches()\n");
    // The result is false because a registered function has vanished, although the new text did
    // run and kept was rebound.
    EXPECT_FALSE(host->ReloadModule(module));
    zk::os::SetDebugOutputSink(previous);

    // The old holder now calls the new body, giving 10 instead of 1.
    EXPECT_EQ(kept->CallFunction().AsInt(), 10);
    EXPECT_EQ(dropped->GetType(), kPyTypeNone);
    EXPECT_EQ(debugText, "Function not found\n");
    // The vanished function has already given up its reference on the module, so the count fell
    // from 3 to 2 before its holder is released.
    EXPECT_EQ(module->GetRefCount(), 2);
    dropped->Release();
    kept->Release();
    EXPECT_EQ(module->GetRefCount(), 1);
    module->Release();
    std::filesystem::remove_all(folder);
}

} // namespace
