#pragma once
// A counted holder of one script value with the type code decided when the value was taken.
// Everything the game layer does with the interpreter goes through these holders: conversions to
// C values, lists, tuples, dicts, modules, calls, argument tuples and colour lists.
// Interpreter errors never leave an operation: calls print them, lookups clear them, container
// operations answer with their failure values. Each operation that touches the interpreter takes
// its lock itself (ZKScriptGil), so holders can be used and released on any thread; before the
// interpreter starts and after it stops they touch nothing and released values are only forgotten.
#include "game/script/ZKBaseRefCntr.h"

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

typedef struct _object PyObject;

// What a holder holds. Narrow text is bytes, wide text (and all text scripts make) is str; an int
// counts as an int only while it fits in 32 bits, larger ones are "other", as longs once were.
enum ZKPyTypeCode {
    kPyTypeInt = 0,
    kPyTypeFloat = 1,
    kPyTypeString = 2,
    kPyTypeUnicode = 3,
    kPyTypeList = 4,
    kPyTypeTuple = 5,
    kPyTypeDict = 6,
    kPyTypeCallable = 7,
    kPyTypeModule = 8,
    kPyTypeOther = 9,
    kPyTypeNone = 10,
};

// The value every number conversion gives for something that is no number.
constexpr int kPyNotANumber = -10000;

class ZKPythonObject : public ZKBaseRefCntr {
public:
    ZKPythonObject();
    explicit ZKPythonObject(PyObject* object);
    ZKPythonObject(const ZKPythonObject& other);
    explicit ZKPythonObject(int value);
    explicit ZKPythonObject(double value);
    explicit ZKPythonObject(const char16_t* text);
    explicit ZKPythonObject(const char* text);
    ~ZKPythonObject() override;

    ZKPythonObject& operator=(const ZKPythonObject& other);

    // Lets go of the value, the registration with a module and the children list.
    void Clear();
    void Assign(const ZKPythonObject& other);
    // The held object with one more reference, owned by the caller; null when empty.
    PyObject* NewRef() const;
    // The held object, borrowed; null when empty.
    PyObject* Get() const { return mObject; }

    int GetType() const { return mType; }
    bool IsSet() const;

    int AsInt() const;
    float AsFloat() const;
    // Narrow text of a str or bytes value, valid while this holder keeps the value; else null.
    const char* AsString();
    // Wide text of a str value, valid while this holder keeps the value; else null.
    const char16_t* AsUnicode();

    // New holder of the attribute, or null. On an empty holder: the shared None holder, raised.
    ZKPythonObject* GetAttr(const char* name) const;
    bool SetAttr(const char* name, const ZKPythonObject& value);
    // Calls the held callable with the tuple in `args` (or none); see the source for the rules.
    ZKPythonObject CallFunction(const ZKPythonObject* args = nullptr) const;

    void SetName(const char* name);
    const char* GetName() const { return mName; }

    // Module holders keep the function holders fetched from them, so that a reload rebinds them.
    void RegisterChild(ZKPythonObject* function);
    void UnregisterChild(ZKPythonObject* function);
    void SetOwner(ZKPythonObject* module) { mOwner = module; }
    ZKPythonObject* GetOwner() const { return mOwner; }

    void AddModule(const char* name);
    bool ImportModule(const char* name);
    ZKPythonObject* GetDict() const;
    // Reloads a module holder and rebinds its registered functions; always false.
    bool Reload();

    void NewList(int size);
    int ListSize() const;
    void ListSetItem(int index, int value);
    void ListSetItem(int index, double value);
    void ListSetItem(int index, const char* value);
    void ListSetItem(int index, const char16_t* value);
    void ListSetItem(int index, const ZKPythonObject& value);
    void ListAppend(int value);
    void ListAppend(double value);
    void ListAppend(const char* value);
    void ListAppend(const ZKPythonObject& value);
    ZKPythonObject* ListGetItem(int index) const;
    bool ListGetItem(int index, ZKPythonObject& out) const;

    void NewDict();
    ZKPythonObject* DictKeys() const;
    bool DictKeys(ZKPythonObject& out) const;
    ZKPythonObject* DictItems() const;
    ZKPythonObject* DictGetItem(const ZKPythonObject& key) const;
    ZKPythonObject* DictGetItem(PyObject* key) const;
    ZKPythonObject* DictGetItem(int key) const;
    ZKPythonObject* DictGetItem(double key) const;
    ZKPythonObject* DictGetItem(const char* key) const;
    bool DictGetItem(const ZKPythonObject& key, ZKPythonObject& out) const;
    bool DictGetItem(const char* key, ZKPythonObject& out) const;
    void DictSetItem(const ZKPythonObject& key, const ZKPythonObject& value);
    void DictDelItem(const ZKPythonObject& key);

    int TupleSize() const;
    ZKPythonObject* TupleGetItem(int index) const;
    void TupleSetItem(int index, const ZKPythonObject& value);

    // Replaces the value with `object`, taking a reference of its own; used by the free functions.
    void Take(PyObject* object, bool stealReference);
    // Keeps narrow text made for a caller alive as long as this holder keeps its value.
    const char* KeepText(std::string text);
    const char16_t* KeepText(std::u16string text);

private:
    void ClearUnlocked();
    bool DictLookup(PyObject* key, ZKPythonObject& out) const;
    bool IsDictLike() const;

    // Text handed out by AsString/AsUnicode/ParseArgs when the value had none of its own.
    struct KeptText {
        std::deque<std::string> narrow;
        std::deque<std::u16string> wide;
    };
    // Made on the first text handed out: holders that carry numbers, calls and arguments
    // through the frame loop allocate nothing for it.
    KeptText& Kept();

    char mName[256];
    int mType;
    PyObject* mObject;
    ZKPythonObject* mOwner;
    std::vector<ZKPythonObject*>* mChildren;
    std::unique_ptr<KeptText> mKept;
};

// A float truncated toward zero as an int; NaN is no number, values beyond the range clamp.
int TruncatePythonFloat(double value);
// The type code of an object, by the same rules as a holder; the caller holds the lock.
int ClassifyPythonObject(PyObject* object);

ZKPythonObject* NewPythonObject();
ZKPythonObject* NewPythonObjectFrom(PyObject* object);
ZKPythonObject* NewPythonInt(int value);
ZKPythonObject* NewPythonFloat(double value);

// Argument tuples and lists from the letters i (int), f (double), s (narrow text), O (holder).
void BuildTuple(ZKPythonObject* holder, const char* format, ...);
void BuildList(ZKPythonObject* holder, const char* format, ...);
// Reads a tuple (or, for one letter, the holder itself) by the letters i (int*), f (double*),
// s (const char**), u (const char16_t**) and O (ZKPythonObject*). Text pointers stay valid while
// the holder keeps its value. Never raises; false when a letter did not match.
bool ParseArgs(ZKPythonObject* holder, const char* format, ...);
// 0xAARRGGBB from [a, r, g, b]; channels are not masked, missing ones count as -10000.
unsigned int ColorFromIntList(const ZKPythonObject* holder);
unsigned int ColorFromFloatList(const ZKPythonObject* holder);
// Prints (when asked) and clears a pending interpreter error; false when none was pending.
// A SystemExit is not printed: it ends the frame loop (ScriptExitRequest).
bool PrintPythonError(bool print);

// Set while the interpreter runs; holders give values back to it only then.
extern std::atomic<bool> gPythonAlive;
// The shared holder of None, made when the interpreter starts and released before it stops.
extern ZKPythonObject* gPyNone;
