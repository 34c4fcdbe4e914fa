#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptionInfo.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include "Runtime/Core/PathNameUtility.h"

#include <mono/metadata/metadata.h>
#include <mono/metadata/mono-gc.h>

#include <set>
#include <string>
#include <thread>

namespace
{
class ScriptingAPITest : public ::testing::Test
{
protected:
    void SetUp() override { TestManager(); }

    static std::u16string Units(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }
    static MonoString* FromUTF16(const std::u16string& text)
    {
        return mono_string_new_utf16(mono_domain_get(), reinterpret_cast<const mono_unichar2*>(text.data()),
                                     static_cast<int32_t>(text.size()));
    }
};

TEST_F(ScriptingAPITest, StringConversionGivesTheSameTextOnBothPaths)
{
    struct Case
    {
        std::u16string units;
        std::string utf8;
    };
    const Case cases[] = {
        {Units(std::string(256, 'a')), std::string(256, 'a')},
        {Units(std::string(257, 'b')), std::string(257, 'b')},
        {u"caf\u00e9", "caf\xc3\xa9"},
        {u"", ""},
        {u"\u65e5\u672c\u8a9e", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.utf8, ScriptingStringToUTF8(FromUTF16(c.units))) << c.utf8.size() << " bytes";
    EXPECT_EQ("", ScriptingStringToUTF8(nullptr));
}

TEST_F(ScriptingAPITest, StringCreationNeverGivesNull)
{
    MonoString* fromNull = NewScriptingString(nullptr);
    MonoString* fromInvalid = NewScriptingString("bad \xff\xfe bytes");
    MonoString* fromInvalidLength = NewScriptingStringWithLength("\xc3", 1);
    MonoString* fromNullUTF16 = NewScriptingStringFromUTF16(nullptr);
    for (MonoString* text : {fromNull, fromInvalid, fromInvalidLength, fromNullUTF16})
    {
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(0, mono_string_length(text));
    }
    EXPECT_EQ("x\xc3\xa9", ScriptingStringToUTF8(NewScriptingStringWithLength("x\xc3\xa9yz", 3)));
    const uint16_t utf16[] = {'h', 0xe9, 0};
    EXPECT_EQ("h\xc3\xa9", ScriptingStringToUTF8(NewScriptingStringFromUTF16(utf16)));
}

TEST_F(ScriptingAPITest, NarrowingStopsAtTheFirstNonAsciiUnitAndKeepsWhatWasCopied)
{
    const uint16_t units[] = {'a', 'b', 0x80, 'c'};
    char destination[4] = {'-', '-', '-', '-'};
    EXPECT_FALSE(NarrowUTF16Ascii(destination, units, 4));
    EXPECT_EQ('a', destination[0]);
    EXPECT_EQ('b', destination[1]);
    EXPECT_EQ('-', destination[2]);
    EXPECT_TRUE(NarrowUTF16Ascii(destination, units, 2));
    EXPECT_TRUE(IsUTF16Ascii(units, 2));
    EXPECT_FALSE(IsUTF16Ascii(units, 3));
}

TEST_F(ScriptingAPITest, DefaultConstructorRunsOnlyTheClassesOwnParameterlessOne)
{
    int parameterRuns = ReadStaticInt("OnlyParameterConstructor", "runs");
    int baseRuns = ReadStaticInt("ConstructedBase", "runs");

    MonoObject* exception = reinterpret_cast<MonoObject*>(0x1);
    InvokeDefaultConstructor(InstantiateScriptingObject(ScriptClass("OnlyParameterConstructor")), &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(parameterRuns, ReadStaticInt("OnlyParameterConstructor", "runs"));

    exception = reinterpret_cast<MonoObject*>(0x1);
    InvokeDefaultConstructor(InstantiateScriptingObject(ScriptClass("ConstructedDerived")), &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(baseRuns, ReadStaticInt("ConstructedBase", "runs"));

    exception = nullptr;
    InvokeDefaultConstructor(InstantiateScriptingObject(ScriptClass("ConstructedBase")), &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(baseRuns + 1, ReadStaticInt("ConstructedBase", "runs"));
}

TEST_F(ScriptingAPITest, ConstructorExceptionIsLoggedNotThrown)
{
    LogCapture log;
    InvokeDefaultConstructorAndLog(InstantiateScriptingObject(ScriptClass("ThrowingConstructor")));
    InvokeDefaultConstructorAndLog(nullptr);
    EXPECT_TRUE(log.Contains("FormatException: constructor failure")) << log.Text();
}

TEST_F(ScriptingAPITest, FileAndLineComeFromTheFirstUsefulFrame)
{
    SetBaseFolder("/project/Data");
    struct Case
    {
        const char* trace;
        const char* file;
        int line;
    };
    const Case cases[] = {
        {"A:B() (at /elsewhere/Lib.cs:10)\nC:D() (at Assets/Game.cs:42)\n", "Assets/Game.cs", 42},
        {"A:B() (at Assets\\First.cs:7)\nC:D() (at Assets/Second.cs:9)\n", "Assets/First.cs", 7},
        {"A:B() (at /elsewhere/One.cs:1)\nC:D() (at /elsewhere/Two.cs:2)\n", "/elsewhere/One.cs", 1},
        {"A:B() (at /project/Data/Own.cs:5)\nC:D() (at Rel.cs:6)\n", "/project/Data/Own.cs", 5},
        {"no position here\n", "", -1},
        {"A:B() (at nothing after", "", -1},
    };
    for (const Case& c : cases)
    {
        std::string file;
        int line = -1;
        ExtractFileAndLineFromStackTrace(c.trace, line, file);
        EXPECT_EQ(c.file, file) << c.trace;
        EXPECT_EQ(c.line, line) << c.trace;
    }
    SetBaseFolder(GetTestDataFolder());
}

TEST_F(ScriptingAPITest, ExceptionInfoNamesTheExceptionAndTheThrowingLine)
{
    MonoObject* target = InstantiateScriptingObject(ScriptClass("InvocationTarget"));
    MonoObject* exception = nullptr;
    mono_runtime_invoke(ScriptMethod("InvocationTarget", "Throws", 0), target, nullptr, &exception);
    ASSERT_NE(nullptr, exception);

    ExceptionInfo info;
    ExtractManagedExceptionInfo(exception, info);
    EXPECT_EQ("InvalidOperationException: script failure", info.message);
    EXPECT_NE(std::string::npos, info.stackTrace.find("MonoTests.InvocationTarget.Throws"));
    EXPECT_NE(std::string::npos, info.processedStackTrace.find("MonoTests.InvocationTarget.Throws () (at "))
        << info.processedStackTrace;
    EXPECT_NE(std::string::npos, info.file.find("Scripts/InvocationScripts.cs")) << info.file;
    EXPECT_EQ(25, info.line);
    EXPECT_EQ(0, info.errorNumber);
}

TEST_F(ScriptingAPITest, SecondaryExceptionLeavesTheRecordAndNamesItsClass)
{
    LogCapture log;
    ExceptionInfo info;
    info.message = "kept";
    info.line = 12;
    ExtractManagedExceptionInfo(reinterpret_cast<MonoObject*>(NewScriptingString("not an exception")), info);
    EXPECT_EQ("kept", info.message);
    EXPECT_EQ(12, info.line);
    EXPECT_TRUE(log.Contains("Couldn't extract exception string from exception (another exception of class "
                             "'ArgumentException' was thrown while processing the stack trace)"))
        << log.Text();
}

TEST_F(ScriptingAPITest, ArraysAndListFields)
{
    MonoArray* grid = NewScriptingArray2D(2, 3, mono_get_int32_class());
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(6u, GetScriptingArrayLength(grid));
    EXPECT_EQ(2, mono_class_get_rank(mono_object_get_class(reinterpret_cast<MonoObject*>(grid))));
    MonoArray* cube = NewScriptingArray3D(2, 2, 2, mono_get_single_class());
    EXPECT_EQ(8u, GetScriptingArrayLength(cube));
    EXPECT_EQ(0u, GetScriptingArrayLength(nullptr));

    MonoArray* objects = mono_array_new(mono_domain_get(), mono_get_object_class(), 2);
    MonoObject* text = reinterpret_cast<MonoObject*>(NewScriptingString("element"));
    SetScriptingArrayElement(objects, 1, text);
    EXPECT_EQ(text, GetScriptingArrayElement(objects, 1));
    {
        LogCapture log;
        SetScriptingArrayElement(objects, 2, text);
        EXPECT_EQ(nullptr, GetScriptingArrayElementAddress(objects, 5, 8));
        EXPECT_TRUE(log.Contains("Array element 2 is out of range (the array holds 2)"));
    }

    MonoObject* list = mono_runtime_invoke(ScriptMethod("InvocationTarget", "MakeList", 0), nullptr, nullptr, nullptr);
    MonoType* listType = mono_class_get_type(mono_object_get_class(list));
    MonoClassField* items = GetListItemsField(mono_type_get_type(listType), listType);
    ASSERT_NE(nullptr, items);
    EXPECT_STREQ("_items", mono_field_get_name(items)) << "the backing array";
    EXPECT_EQ(nullptr, GetListItemsField(MONO_TYPE_CLASS, listType));
}

TEST_F(ScriptingAPITest, ClassesObjectsAndHandles)
{
    MonoClass* derived = ScriptClass("RegistryDerived");
    MonoClass* base = ScriptClass("RegistryBase");
    EXPECT_TRUE(IsScriptingClassSubclassOf(derived, base));
    EXPECT_TRUE(IsScriptingClassSubclassOf(base, base));
    EXPECT_FALSE(IsScriptingClassSubclassOf(base, derived));
    EXPECT_TRUE(IsScriptingClassEnum(ScriptClass("Colour")));
    EXPECT_EQ(base, GetScriptingClassParent(derived));

    MonoObject* systemType = GetSystemTypeObject(derived);
    EXPECT_EQ(derived, GetScriptingTypeFromSystemType(systemType, TestManager().GetScriptingTypeRegistry()));
    EXPECT_EQ(nullptr, GetSystemTypeObject(nullptr));

    MonoBoolean yes = 1;
    MonoBoolean no = 0;
    int32_t number = 1;
    EXPECT_TRUE(IsScriptingBooleanTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &yes)));
    EXPECT_FALSE(IsScriptingBooleanTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &no)));
    EXPECT_FALSE(IsScriptingBooleanTrue(mono_value_box(mono_domain_get(), mono_get_int32_class(), &number)));
    EXPECT_FALSE(IsScriptingBooleanTrue(nullptr));

    MonoObject* object = InstantiateScriptingObject(derived);
    uint32_t handle = NewScriptingGCHandle(object);
    mono_gc_collect(mono_gc_max_generation());
    EXPECT_EQ(object, GetScriptingGCHandleTarget(handle)) << "pinned handles keep the object in place";
    FreeScriptingGCHandle(handle);

    std::string message;
    FormatUnsupportedEnumTypeMessage(message, mono_class_get_type(ScriptClass("Colour")), mono_class_get_type(derived), "tint");
    EXPECT_EQ("Unsupported enum type 'MonoTests.Colour' used for field 'tint' in class 'MonoTests.RegistryDerived'", message);
}

TEST_F(ScriptingAPITest, MethodQueries)
{
    ScriptingMethodRegistry& registry = TestManager().GetScriptingMethodRegistry();
    ScriptingTypeRegistry& types = TestManager().GetScriptingTypeRegistry();
    ScriptingMethod* add = registry.GetMethod(ScriptClass("InvocationTarget"), "Add", 0);
    ASSERT_NE(nullptr, add);
    EXPECT_STREQ("Add", GetScriptingMethodName(add));
    EXPECT_EQ(2, GetScriptingMethodParamCount(add));
    EXPECT_EQ(mono_get_int32_class(), GetScriptingMethodReturnClass(add));
    EXPECT_EQ(mono_get_int32_class(), GetScriptingMethodFirstParamType(add, types));
    EXPECT_TRUE(IsScriptingMethodInstance(add));
    EXPECT_EQ(nullptr, add->directEntry);

    ScriptingMethod* empty = registry.GetMethod(ScriptClass("InvocationTarget"), "Empty", 0);
    EXPECT_EQ(nullptr, GetScriptingMethodFirstParamType(empty, types));
    EXPECT_EQ(nullptr, empty->directEntry) << "a short body would be inlined into its thunk";
    EXPECT_NE(nullptr, registry.GetMethod(ScriptClass("InvocationTarget"), "CountAfterWork", 0)->directEntry)
        << "longer parameterless instance methods returning nothing run directly";
    EXPECT_EQ(nullptr, registry.GetMethod(ScriptClass("InvocationTarget"), "ReturnsTrue", 0)->directEntry);

    MonoClass* marker = ScriptClass("MarkerAttribute");
    EXPECT_TRUE(ScriptingMethodHasAttribute(registry.GetMethod(ScriptClass("InvocationTarget"), "Marked", 0), marker));
    EXPECT_FALSE(ScriptingMethodHasAttribute(empty, marker));

    ScriptingMethod* kind = registry.GetMethod(ScriptClass("RegistryBase"), "Kind", 0);
    ScriptingMethod* resolved = GetScriptingVirtualMethod(InstantiateScriptingObject(ScriptClass("RegistryDerived")), kind, registry);
    ASSERT_NE(nullptr, resolved);
    EXPECT_EQ(ScriptClass("RegistryDerived"), mono_method_get_class(resolved->monoMethod));

    std::vector<ScriptingMethod*> declared;
    CollectScriptingMethodsOfClass(ScriptClass("RegistryDerived"), registry, declared);
    std::set<std::string> names;
    for (ScriptingMethod* method : declared)
        names.insert(GetScriptingMethodName(method));
    EXPECT_EQ((std::set<std::string>{".ctor", "Update", "Kind"}), names) << "own methods only";
}

TEST_F(ScriptingAPITest, ThreadsThatAreNotAttachedAreRefusedNotAborted)
{
    EXPECT_TRUE(IsCurrentThreadAttachedToScripting());
    bool attached = true;
    bool checkResult = true;
    std::string logged;
    std::thread worker([&] {
        LogCapture log;
        attached = IsCurrentThreadAttachedToScripting();
        checkResult = CheckCurrentThreadAttachedToScripting();
        logged = log.Text();
    });
    worker.join();
    EXPECT_FALSE(attached);
    EXPECT_FALSE(checkResult);
    EXPECT_NE(std::string::npos, logged.find("Thread is not attached to scripting runtime"));
}
}
