/*
 * These tests drive engine-side calls into managed test scripts and compare what comes back with
 * what the runtime's own invoke gives. A test looks up a method record, builds an invocation
 * around it, sets the receiver and appends arguments, then usually runs the check before the call.
 * Results are read from the returned object, or from static fields of the scripts when a method
 * returns nothing. Failures are read from the invocation's stored exception and from captured log
 * text. Script statics and registered records outlive a single call, so counters are compared with
 * a value read beforehand, and records also made outside the registry show the path without
 * compiled entries.
 */
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <cstring>
#include <functional>
#include <vector>
#include <string>
#include <utility>

namespace
{
// Shared lookups for the tests. The helpers are static and hold no state, so what one test body
// passes to another can only travel through the runtime and the registry.
class ScriptingInvocationTest : public ::testing::Test
{
protected:
    // The returned manager is dropped. The call is made so that the manager has been requested
    // before a test body uses free helpers such as ScriptClass, which take no manager argument.
    void SetUp() override { TestManager(); }

    // Goes through the manager's registry, so asking twice for a name is expected to give the same
    // record; the check of compiledEntry after the loop over compiled calls relies on that. The
    // result is returned unchecked, so a caller that reads its fields needs a method that exists.
    static ScriptingMethod* Method(const char* klass, const char* name, int flags = kScriptingMethodAny)
    {
        return TestManager().GetScriptingMethodRegistry().GetMethod(ScriptClass(klass), name, flags);
    }
    static MonoObject* NewTarget() { return InstantiateScriptingObject(ScriptClass("InvocationTarget")); }
    // mono_object_unbox gives a pointer to the value inside the box, so the argument must be
    // non-null and must box a 32-bit int. A boxed boolean is read through MonoBoolean elsewhere
    // for this reason.
    static int Unbox(MonoObject* boxed) { return *static_cast<int*>(mono_object_unbox(boxed)); }
};

TEST_F(ScriptingInvocationTest, TypedArgumentsReachTheMethod)
{
    // No object is set because Describe is static. The three arguments have different types and
    // show up in the result in the order they were added, so a swapped or misconverted one changes
    // the string.
    ScriptingInvocation describe(Method("InvocationTarget", "Describe"));
    describe.arguments.AddString("n");
    describe.arguments.AddFloat(1.5f);
    describe.arguments.AddInt(-3);
    ASSERT_TRUE(describe.Check());
    // Invoke returns a MonoObject pointer. A managed string is itself an object and not a boxed
    // value, so it is cast and not unboxed.
    EXPECT_EQ("n:1.50:-3", ScriptingStringToUTF8(reinterpret_cast<MonoString*>(describe.Invoke())));

    ScriptingInvocation negate(Method("InvocationTarget", "Negate"));
    negate.arguments.AddBoolean(true);
    EXPECT_FALSE(negate.InvokeAndGetBool());
    // Add calls append to the argument list, so a second value needs a fresh invocation. Reusing
    // the first would leave it with two arguments for a method that takes one.
    ScriptingInvocation negateFalse(Method("InvocationTarget", "Negate"));
    negateFalse.arguments.AddBoolean(false);
    EXPECT_TRUE(negateFalse.InvokeAndGetBool());

    ScriptingInvocation add(Method("InvocationTarget", "Add"));
    add.object = NewTarget();
    add.arguments.AddInt(2);
    add.arguments.AddInt(40);
    // Add returns an int, which arrives boxed: 2 + 40 is read back as 42. CheckAndInvoke puts the
    // check and the call in one step.
    EXPECT_EQ(42, Unbox(add.CheckAndInvoke()));
}

TEST_F(ScriptingInvocationTest, CheckRefusesMismatchedCallsWithTheirMessages)
{
    // Declared before the refused calls so that their messages land in it. It gathers the text of
    // all three refusals, which is why each expectation looks for a message of its own.
    LogCapture log;
    // Built without a method, so the method pointer is null and Check has to refuse before it
    // looks at anything the method would describe.
    ScriptingInvocationNoArgs missing;
    EXPECT_FALSE(missing.Check());
    EXPECT_TRUE(log.Contains("Failed to call function because it was null"));

    ScriptingInvocationNoArgs instanceWithout(Method("InvocationTarget", "Empty"));
    // The instance id is only context for reporting. It does not stand in for the receiver, so
    // Check still refuses an instance method whose object is null.
    instanceWithout.objectInstanceIDContextForException = 77;
    EXPECT_FALSE(instanceWithout.Check());
    EXPECT_TRUE(log.Contains("Failed to call instance function Empty because the no object was provided"));

    // The reverse mismatch: a static method takes no receiver, and supplying one is refused
    // instead of ignored.
    ScriptingInvocationNoArgs staticWith(Method("InvocationTarget", "ReturnsTrue"));
    staticWith.object = NewTarget();
    EXPECT_FALSE(staticWith.Check());
    EXPECT_TRUE(log.Contains("Failed to call static function ReturnsTrue because an object was provided"));

    // The same static method without an object passes, which shows that the refusal above came
    // from the object and not from the method.
    ScriptingInvocation ok(Method("InvocationTarget", "ReturnsTrue"));
    EXPECT_TRUE(ok.Check());
    EXPECT_TRUE(ok.InvokeAndGetBool());
}

TEST_F(ScriptingInvocationTest, DirectEntriesRunTheMethodAndReportItsException)
{
    ScriptingMethod* empty = Method("InvocationTarget", "CountAfterWork");
    ASSERT_NE(nullptr, empty->directEntry);
    // The counter is a managed static that other calls may already have raised, so the test
    // compares with this reading and not with a fixed number.
    int before = ReadStaticInt("InvocationTarget", "emptyCalls");
    ScriptingInvocationNoArgs call(empty);
    call.object = NewTarget();
    EXPECT_EQ(nullptr, call.Invoke());
    // A null result alone proves little, since a method returning nothing gives null on success
    // and a throwing one gives null too. The exception field tells them apart, and the counter
    // shows that the body ran.
    EXPECT_EQ(nullptr, call.exception);
    EXPECT_EQ(before + 1, ReadStaticInt("InvocationTarget", "emptyCalls"));

    EXPECT_EQ(nullptr, Method("InvocationTarget", "Throws")->directEntry) << "a short body would lose its frame";
    ScriptingMethod* throws = Method("InvocationTarget", "ThrowsAfterWork");
    ASSERT_NE(nullptr, throws->directEntry);
    LogCapture log;
    ScriptingInvocationNoArgs failing(throws);
    failing.object = NewTarget();
    failing.Invoke();
    ASSERT_NE(nullptr, failing.exception);
    std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("InvalidOperationException: failure after 6")) << text;
    EXPECT_NE(std::string::npos, text.find("InvocationScripts.cs Line: 42)")) << text;
}

// The counterpart of the null direct entry expected for InvocationTarget's short Throws: these
// bodies are short as well, yet a direct entry is expected for both, and the trace must still name
// the method's own frame.
TEST_F(ScriptingInvocationTest, ShortBodiesNeverInlinedRunDirectlyAndKeepTheirFrame)
{
    ScriptingMethod* count = Method("NeverInlined", "Count");
    ASSERT_NE(nullptr, count->directEntry);
    const int before = ReadStaticInt("NeverInlined", "calls");
    ScriptingInvocationNoArgs call(count);
    call.object = InstantiateScriptingObject(ScriptClass("NeverInlined"));
    EXPECT_EQ(nullptr, call.Invoke());
    EXPECT_EQ(before + 1, ReadStaticInt("NeverInlined", "calls"));

    ScriptingMethod* throws = Method("NeverInlined", "Throws");
    ASSERT_NE(nullptr, throws->directEntry);
    LogCapture log;
    ScriptingInvocationNoArgs failing(throws);
    failing.object = InstantiateScriptingObject(ScriptClass("NeverInlined"));
    failing.Invoke();
    ASSERT_NE(nullptr, failing.exception);
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("InvalidOperationException: short failure")) << text;
    // This looks for the frame of Throws itself. The message alone would still be logged if the
    // frame had been merged into a caller, so it could not show that the frame was kept.
    EXPECT_NE(std::string::npos, text.find("at MonoTests.NeverInlined.Throws ()")) << text;
    EXPECT_NE(std::string::npos, text.find("InvocationScripts.cs Line: 234)")) << text;
}

// Records of the same methods made with direct calls off, which run through the runtime's invoke.
class RuntimeInvokeRecords
{
public:
    // The records go back to the factory that made them. The destructor body runs before the
    // members are destroyed, so m_Factory is still usable here. Pointers returned by Make are dead
    // afterwards.
    ~RuntimeInvokeRecords()
    {
        for (ScriptingMethod* record : m_Records)
            m_Factory.DestroyMethod(record);
    }
    // Builds a separate record with a factory of its own, so the registry's record of the same
    // method keeps its entries. The returned pointer stays owned by this object and must not be
    // destroyed by the caller.
    ScriptingMethod* Make(const char* klass, const char* name)
    {
        // The switch must be off while CreateMethod runs, since that is when the record's entries
        // are decided. It is then turned on, not put back to an earlier state, so callers have to
        // expect it on afterwards. Left off, records created later would lack direct entries too.
        SetDirectMethodEntriesEnabled(false);
        ScriptingMethod* record = m_Factory.CreateMethod(ScriptMethod(klass, name));
        SetDirectMethodEntriesEnabled(true);
        m_Records.push_back(record);
        return record;
    }

private:
    ScriptingMethodFactory_Mono m_Factory;
    std::vector<ScriptingMethod*> m_Records;
};

// The field is looked up on InvocationTarget whatever klass is, because that class declares it and
// derived objects carry it at the same place. klass must therefore be InvocationTarget or a class
// derived from it. For a value type, mono_field_set_value takes the address of the value.
MonoObject* TargetWithValue(const char* klass, int value)
{
    MonoObject* target = InstantiateScriptingObject(ScriptClass(klass));
    mono_field_set_value(target, mono_class_get_field_from_name(ScriptClass("InvocationTarget"), "value"), &value);
    return target;
}

// Reads a static field through the class's vtable in the current domain. As the field is a
// reference, the call writes the string pointer itself into text. A field that was never set gives
// an empty string, and the field keeps its content until another method records something.
std::string LastRecorded()
{
    MonoClass* klass = ScriptClass("InvocationTarget");
    MonoString* text = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass),
                                mono_class_get_field_from_name(klass, "lastRecorded"), &text);
    return text != nullptr ? ScriptingStringToUTF8(text) : "";
}

// Methods with arguments run through compiled calls of their signatures: the arguments arrive as
// the runtime's invoke passes them and the result comes back the same. A virtual method called on
// an object whose class overrides it still runs the method named, as the runtime's invoke does.
TEST_F(ScriptingInvocationTest, CompiledCallsPassArgumentsAndResultsAsTheRuntimeInvokeDoes)
{
    // The three values differ, so the digit at the end of a result tells which object the method
    // really ran on or was given.
    MonoObject* target = TargetWithValue("InvocationTarget", 4);
    MonoObject* derived = TargetWithValue("DerivedInvocationTarget", 9);
    MonoObject* other = TargetWithValue("InvocationTarget", 7);
    struct Case
    {
        const char* method;
        MonoObject* object;
        // A function and not a ready list, because the same arguments have to be appended to two
        // separate invocations, one for each record.
        std::function<void(InvocationArguments&)> add;
        // The returned string, or for a method returning nothing the string it records.
        const char* expected;
        bool compiled;
    };
    // Receivers show up as their values: "ab" twice on the object holding 4 gives "abab4", and a
    // count of -1 leaves just "4". Scale fits a factor of 3 with the boolean flipping the sign:
    // 1.5 gives -4.50 with true, -0.25 gives -0.75 with false. Kind on the derived object must
    // still answer "base".
    const Case cases[] = {
        {"Repeat", target, [](InvocationArguments& a) { a.AddString("ab"); a.AddInt(2); }, "abab4", true},
        {"Repeat", target, [](InvocationArguments& a) { a.AddString("ab"); a.AddInt(-1); }, "4", true},
        {"Repeat", derived, [](InvocationArguments& a) { a.AddString("x"); a.AddInt(1); }, "x9", true},
        {"Kind", derived, [](InvocationArguments& a) { a.AddString(">"); a.AddInt(1); }, ">base", true},
        {"Scale", nullptr, [](InvocationArguments& a) { a.AddFloat(1.5f); a.AddBoolean(true); }, "-4.50", true},
        {"Scale", nullptr, [](InvocationArguments& a) { a.AddFloat(-0.25f); a.AddBoolean(false); }, "-0.75", true},
        {"Record", target, [&](InvocationArguments& a) { a.AddObject(other); a.AddFloat(2.5f); }, "7/2.5/4", true},
        {"Record", target, [](InvocationArguments& a) { a.AddObject(nullptr); a.AddFloat(-1.0f); }, "null/-1.0/4",
         true},
        {"RecordFlag", nullptr, [](InvocationArguments& a) { a.AddBoolean(true); }, "flag set", true},
        {"RecordFlag", nullptr, [](InvocationArguments& a) { a.AddBoolean(false); }, "flag clear", true},
        {"RecordOther", target, [&](InvocationArguments& a) { a.AddObject(other); }, "other 7 on 4", true},
        {"RecordOther", derived, [](InvocationArguments& a) { a.AddObject(nullptr); }, "null on 9", true},
        {"RecordAmount", target, [](InvocationArguments& a) { a.AddFloat(0.5f); }, "0.5 on 4", true},
        {"RecordAmount", derived, [](InvocationArguments& a) { a.AddFloat(2.5f); }, "2.5 on 9", true},
    };
    // Declared outside the loop because it owns the records that the loop calls; they are
    // destroyed when the test ends.
    RuntimeInvokeRecords runtimeInvoke;
    for (const Case& c : cases)
    {
        const ScriptingMethod* registered = Method("InvocationTarget", c.method);
        ASSERT_NE(nullptr, registered);
        EXPECT_EQ(c.compiled, registered->compiledCall != nullptr) << c.method;
        const ScriptingMethod* invoked = runtimeInvoke.Make("InvocationTarget", c.method);
        // Guards the comparison itself: if this record had a compiled call too, both passes would
        // take the same path and agreement would mean nothing.
        EXPECT_EQ(nullptr, invoked->compiledCall) << c.method;
        for (const ScriptingMethod* method : {registered, invoked})
        {
            ScriptingInvocation call(method);
            call.object = c.object;
            c.add(call.arguments);
            ASSERT_TRUE(call.Check()) << c.method;
            MonoObject* result = call.Invoke();
            EXPECT_EQ(nullptr, call.exception) << c.method;
            // A null result, with the exception already expected to be null, means the method
            // returns nothing, so its effect is read from the recorded string. This must happen
            // before another call records over it.
            const std::string got =
                result != nullptr ? ScriptingStringToUTF8(reinterpret_cast<MonoString*>(result)) : LastRecorded();
            EXPECT_EQ(c.expected, got) << c.method << (method == registered ? " registered" : " through the runtime");
        }
    }
    // Depends on the loop having run first: compiledCall is there on the record from the start,
    // while compiledEntry is filled in by calling.
    EXPECT_NE(nullptr, Method("InvocationTarget", "Repeat")->compiledEntry) << "made on the first call";
}

// A thunk dispatches on the object's class; a virtual method's thunk serves the classes that do not
// override it, and the runtime's invoke the others. Receivers alternate so that a class remembered
// from one call cannot serve the next.
TEST_F(ScriptingInvocationTest, OverridableMethodsRunTheMethodNamedWhateverTheReceiver)
{
    const ScriptingMethod* kind = Method("InvocationTarget", "Kind");
    const ScriptingMethod* recordKind = Method("InvocationTarget", "RecordKind");
    // The two methods cover both kinds of entry: Kind takes arguments and goes through a compiled
    // call, RecordKind takes none and has a direct entry.
    ASSERT_NE(nullptr, kind->compiledCall);
    ASSERT_NE(nullptr, recordKind->directEntry);
    MonoObject* base = TargetWithValue("InvocationTarget", 3);
    MonoObject* plain = TargetWithValue("PlainDerivedInvocationTarget", 4);
    MonoObject* overriding = TargetWithValue("DerivedInvocationTarget", 5);
    struct Case
    {
        MonoObject* receiver;
        const char* kind;
        const char* recorded;
    };
    // Neighbouring rows never share a class, and each class comes up twice after a different one.
    // The recorded numbers follow the receiver's value: 3 gives 3 (0+1+2), 4 gives 6 and 5 gives
    // 10, so a call on the wrong object is seen even though the word is "base" throughout.
    const Case cases[] = {
        {base, "-base", "base 3"},    {overriding, "-base", "base 10"}, {plain, "-base", "base 6"},
        {overriding, "-base", "base 10"}, {base, "-base", "base 3"}, {plain, "-base", "base 6"},
    };
    for (const Case& c : cases)
    {
        ScriptingInvocation withArguments(kind);
        withArguments.object = c.receiver;
        withArguments.arguments.AddString("-");
        withArguments.arguments.AddInt(1);
        MonoObject* result = withArguments.Invoke();
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(c.kind, ScriptingStringToUTF8(reinterpret_cast<MonoString*>(result))) << c.recorded;

        ScriptingInvocationNoArgs withoutArguments(recordKind);
        withoutArguments.object = c.receiver;
        withoutArguments.Invoke();
        EXPECT_EQ(nullptr, withoutArguments.exception);
        // The method returns nothing, so the recorded string is the only evidence of which body
        // ran and on which object.
        EXPECT_EQ(c.recorded, LastRecorded());
    }
}

// A call without arguments reaches the method through whichever entry it has: its direct entry
// (tested first on this path), a compiled call, or the runtime's invoke.
TEST_F(ScriptingInvocationTest, ParameterlessCallsRunThroughWhicheverEntryTheMethodHas)
{
    struct Case
    {
        const char* method;
        bool direct;
        bool compiled;
        // The returned string, or for a method returning nothing the string it records.
        const char* expected;
    };
    // One row for each route: a direct entry, a compiled call, and neither, which leaves the
    // runtime's invoke. No row has both entries.
    const Case cases[] = {
        {"RecordKind", true, false, "base 3"},
        {"Summary", false, true, "summary 33"},
        {"Label", false, false, "label"},
    };
    for (const Case& c : cases)
    {
        const ScriptingMethod* method = Method("InvocationTarget", c.method);
        ASSERT_NE(nullptr, method) << c.method;
        EXPECT_EQ(c.direct, method->directEntry != nullptr) << c.method;
        EXPECT_EQ(c.compiled, method->compiledCall != nullptr) << c.method;
        ScriptingInvocationNoArgs call(method);
        call.object = TargetWithValue("InvocationTarget", 3);
        MonoObject* result = call.Invoke();
        EXPECT_EQ(nullptr, call.exception) << c.method;
        const std::string got =
            result != nullptr ? ScriptingStringToUTF8(reinterpret_cast<MonoString*>(result)) : LastRecorded();
        EXPECT_EQ(c.expected, got) << c.method;
    }
}

// A method returning a boolean gets a call that gives the value itself to InvokeAndGetBool, while
// Invoke still hands back the boxed boolean the runtime's invoke makes; both agree with the record
// that runs through the runtime, a thrown exception included, and a virtual method still runs the
// method named on an object whose class overrides it.
TEST_F(ScriptingInvocationTest, BooleanReturnsReadAsTheRuntimeInvokeGivesThem)
{
    // HasMore takes no arguments, so the receiver's value alone selects its outcome: 4 gives true,
    // 1 and 3 give false, and -1 throws.
    MonoObject* target = TargetWithValue("InvocationTarget", 4);
    MonoObject* derived = TargetWithValue("DerivedInvocationTarget", 1);
    MonoObject* odd = TargetWithValue("InvocationTarget", 3);
    MonoObject* negative = TargetWithValue("InvocationTarget", -1);
    struct Case
    {
        const char* method;
        MonoObject* object;
        std::function<void(InvocationArguments&)> add;
        bool expected;
        const char* thrown; // the exception's message in the log, or null
    };
    // SumExceeds adds consecutive numbers from the receiver's value: from 4, three of them make
    // 4+5+6 = 15, which exceeds 14.5 but not 15.0, so the comparison is strict. Sixty of them make
    // 240 + 1770 = 2010, the sum named in the exception. IsBase on the derived object must still
    // be true, as the base method is the one named.
    const Case cases[] = {
        {"SumExceeds", target, [](InvocationArguments& a) { a.AddInt(3); a.AddFloat(14.5f); }, true, nullptr},
        {"SumExceeds", target, [](InvocationArguments& a) { a.AddInt(3); a.AddFloat(15.0f); }, false, nullptr},
        {"SumExceeds", target, [](InvocationArguments& a) { a.AddInt(60); a.AddFloat(0.0f); }, false, "sum 2010"},
        {"Differ", nullptr, [&](InvocationArguments& a) { a.AddObject(target); a.AddBoolean(false); }, false, nullptr},
        {"Differ", nullptr, [&](InvocationArguments& a) { a.AddObject(target); a.AddBoolean(true); }, true, nullptr},
        {"Differ", nullptr, [](InvocationArguments& a) { a.AddObject(nullptr); a.AddBoolean(false); }, true, nullptr},
        {"IsBase", target, [](InvocationArguments& a) { a.AddInt(2); }, true, nullptr},
        {"IsBase", derived, [](InvocationArguments& a) { a.AddInt(2); }, true, nullptr},
        {"HasMore", target, [](InvocationArguments&) {}, true, nullptr},
        {"HasMore", derived, [](InvocationArguments&) {}, false, nullptr},
        {"HasMore", odd, [](InvocationArguments&) {}, false, nullptr},
        {"HasMore", negative, [](InvocationArguments&) {}, false, "no steps -1"},
    };
    RuntimeInvokeRecords runtimeInvoke;
    for (const Case& c : cases)
    {
        const ScriptingMethod* registered = Method("InvocationTarget", c.method);
        ASSERT_NE(nullptr, registered);
        // For these methods the boolean call takes the place of the general compiled call, so a
        // record has the first and not the second.
        EXPECT_NE(nullptr, registered->compiledBooleanCall) << c.method;
        EXPECT_EQ(nullptr, registered->compiledCall) << c.method;
        const ScriptingMethod* invoked = runtimeInvoke.Make("InvocationTarget", c.method);
        EXPECT_EQ(nullptr, invoked->compiledBooleanCall) << c.method;
        for (const ScriptingMethod* method : {registered, invoked})
        {
            const char* path = method == registered ? " registered" : " through the runtime";
            // A new capture for each pass, so a message logged by the registered record cannot
            // satisfy the search made for the runtime one.
            LogCapture log;
            ScriptingInvocation read(method);
            read.object = c.object;
            read.objectInstanceIDContextForException = 3;
            c.add(read.arguments);
            ASSERT_TRUE(read.Check()) << c.method;
            EXPECT_EQ(c.expected, read.InvokeAndGetBool()) << c.method << path;
            // A throwing call also reads as false, so the value alone cannot separate "false" from
            // "failed". The stored exception does.
            EXPECT_EQ(c.thrown != nullptr, read.exception != nullptr) << c.method << path;
            if (c.thrown != nullptr)
                EXPECT_NE(std::string::npos, log.Text().find(c.thrown)) << log.Text();

            // The second call asks for the boxed form on a fresh invocation. Logging is off
            // because the message was already checked above and the throwing rows throw again
            // here.
            ScriptingInvocation boxed(method);
            boxed.object = c.object;
            boxed.logException = false;
            c.add(boxed.arguments);
            MonoObject* result = boxed.Invoke();
            // A boolean method yields a box whenever it completes, even for false, so null here
            // has to mean that it threw.
            ASSERT_EQ(c.thrown == nullptr, result != nullptr) << c.method << path;
            // The box holds a one-byte MonoBoolean. Reading it as an int would take in bytes
            // beyond the value.
            if (result != nullptr)
                EXPECT_EQ(c.expected, *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0) << c.method << path;
        }
    }
}

// Looks only at the records and invokes nothing, so arguments and receivers are not needed.
TEST_F(ScriptingInvocationTest, CompiledCallsAreOnlyMadeForSignaturesTheyPass)
{
    struct Case
    {
        const char* method;
        bool compiled;
    };
    const Case cases[] = {
        {"Add", false},            // returns an int, which the runtime boxes
        {"Describe", false},       // three parameters
        {"Empty", false},          // a short body loses its frame in a thunk
        {"CountAfterWork", false}, // has its direct entry
        {"ThrowsWith", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.compiled, Method("InvocationTarget", c.method)->compiledCall != nullptr) << c.method;
}

// The general compiled call and the two signatures the dispatch calls without it.
TEST_F(ScriptingInvocationTest, CompiledCallExceptionIsStoredAndLoggedWithItsSourcePosition)
{
    struct Case
    {
        const char* method;
        std::function<void(InvocationArguments&)> add;
        const char* message;
        const char* line;
    };
    // The number in the first message is computed in the script before it throws: a count of 4
    // gives 0+1+2+3 = 6, so the integer argument is seen to arrive along with the string. The line
    // numbers are positions in InvocationScripts.cs and move with that script.
    const Case cases[] = {
        {"ThrowsWith", [](InvocationArguments& a) { a.AddString("bad input"); a.AddInt(4); },
         "InvalidOperationException: bad input 6", "InvocationScripts.cs Line: 90)"},
        {"RecordAmount", [](InvocationArguments& a) { a.AddFloat(-2.0f); }, "ArgumentException: negative amount 3",
         "InvocationScripts.cs Line: 136)"},
    };
    for (const Case& c : cases)
    {
        const ScriptingMethod* method = Method("InvocationTarget", c.method);
        ASSERT_NE(nullptr, method->compiledCall) << c.method;
        // One capture for each case, so the text searched below belongs to this call alone.
        LogCapture log;
        ScriptingInvocation call(method);
        call.object = TargetWithValue("InvocationTarget", 3);
        call.objectInstanceIDContextForException = 5;
        c.add(call.arguments);
        EXPECT_EQ(nullptr, call.Invoke());
        ASSERT_NE(nullptr, call.exception) << c.method;
        std::string text = log.Text();
        EXPECT_NE(std::string::npos, text.find(c.message)) << text;
        EXPECT_NE(std::string::npos, text.find(c.line)) << text;
    }
}

TEST_F(ScriptingInvocationTest, ArgumentCountMustMatchUntilAdjusted)
{
    ScriptingInvocation add(Method("InvocationTarget", "Add"));
    add.object = NewTarget();
    add.arguments.AddInt(1);
    add.arguments.AddInt(2);
    add.arguments.AddInt(3);
    EXPECT_FALSE(add.Check());
    // Drops the surplus from the end: of 1, 2 and 3 the first two stay, and Add gives 1 + 2 = 3.
    // Had the first been dropped, the sum would be 5.
    add.AdjustArgumentCount();
    EXPECT_EQ(2, add.arguments.count);
    EXPECT_TRUE(add.Check());
    EXPECT_EQ(3, Unbox(add.Invoke()));

    ScriptingInvocation tooFew(Method("InvocationTarget", "Add"));
    tooFew.object = NewTarget();
    tooFew.arguments.AddInt(1);
    // Adjusting only trims. With one argument for two parameters nothing is filled in, so the
    // check still refuses the call.
    tooFew.AdjustArgumentCount();
    EXPECT_FALSE(tooFew.Check());
}

TEST_F(ScriptingInvocationTest, ObjectArgumentsMustFitTheParameterClass)
{
    struct Case
    {
        MonoObject* argument;
        bool passes;
    };
    // An object of the parameter's class and a null reference both pass, while an object of an
    // unrelated class is refused by Check, before any managed code receives it.
    const Case cases[] = {
        {NewTarget(), true},
        {nullptr, true},
        {InstantiateScriptingObject(ScriptClass("RegistryBase")), false},
    };
    for (const Case& c : cases)
    {
        ScriptingInvocation call(Method("InvocationTarget", "TakesTarget"));
        call.object = NewTarget();
        call.arguments.AddObject(c.argument);
        EXPECT_EQ(c.passes, call.Check());
    }
}

TEST_F(ScriptingInvocationTest, ThrownExceptionIsStoredAndLoggedWithItsSourcePosition)
{
    LogCapture log;
    ScriptingInvocation call(Method("InvocationTarget", "Throws"));
    call.object = NewTarget();
    call.objectInstanceIDContextForException = 5;
    EXPECT_EQ(nullptr, call.Invoke());
    // An assertion and not an expectation: without a stored exception, the log searches below
    // would have nothing to find.
    ASSERT_NE(nullptr, call.exception);
    std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("InvalidOperationException: script failure")) << text;
    EXPECT_NE(std::string::npos, text.find("InvocationScripts.cs Line: 25)")) << text;

    // The engine goes on: the next call works.
    ScriptingInvocation next(Method("InvocationTarget", "ReturnsTrue"));
    EXPECT_TRUE(next.InvokeAndGetBool());
}

TEST_F(ScriptingInvocationTest, ExceptionWithLoggingOffIsStoredSilently)
{
    LogCapture log;
    ScriptingInvocation call(Method("InvocationTarget", "Throws"));
    call.object = NewTarget();
    call.logException = false;
    // Receives the exception through the caller's pointer. The invocation keeps the same object in
    // its own field, which the equality below confirms.
    MonoObject* slot = nullptr;
    EXPECT_EQ(nullptr, call.InvokeWithException(&slot));
    EXPECT_NE(nullptr, slot);
    EXPECT_EQ(slot, call.exception);
    EXPECT_EQ("", log.Text());
    // Runs the same invocation a second time. The method throws again, and the boolean read falls
    // back to false without a result to unbox.
    EXPECT_FALSE(call.InvokeAndGetBool());
}

TEST_F(ScriptingInvocationTest, InvocationByNames)
{
    ScriptingInvocation byNames("MonoTests", "InvocationTarget", "ReturnsTrue");
    EXPECT_TRUE(byNames.InvokeAndGetBool());
    ScriptingInvocation byClass(ScriptClass("InvocationTarget"), "ReturnsTrue");
    // Comparing pointers shows that both constructors end at one shared record and do not make a
    // copy each.
    EXPECT_EQ(byNames.method, byClass.method);
    // A name that cannot be found leaves the method null instead of failing in the constructor.
    // Check is what reports a null method.
    ScriptingInvocation missing("MonoTests", "InvocationTarget", "Absent");
    EXPECT_EQ(nullptr, missing.method);
}

TEST_F(ScriptingInvocationTest, ArgumentsBeyondTenAreRefused)
{
    LogCapture log;
    InvocationArguments arguments;
    // Adds the values 0 to 10, one more than the list holds.
    for (int i = 0; i < 11; ++i)
        arguments.AddInt(i);
    EXPECT_EQ(10, arguments.count);
    // Slot 9 still holds 9, so the eleventh value, 10, was dropped and did not overwrite the last
    // accepted one. Each slot holds a pointer to its value, hence the cast and dereference.
    EXPECT_EQ(9, *static_cast<int*>(arguments.arguments[9]));
    EXPECT_TRUE(log.Contains("A script call takes at most 10 arguments"));
}

TEST_F(ScriptingInvocationTest, BooleanArgumentIsOneByte)
{
    InvocationArguments arguments;
    arguments.AddBoolean(true);
    // Read through the one-byte type the runtime uses for booleans. The type tag is kept in a
    // parallel array at the same index.
    EXPECT_EQ(1, *static_cast<MonoBoolean*>(arguments.arguments[0]));
    EXPECT_EQ(InvocationArguments::kBoolean, arguments.types[0]);
}

TEST_F(ScriptingInvocationTest, StaticCallsByNameLogWhatIsMissingAndWhatIsThrown)
{
    LogCapture log;
    // Neither a missing method nor a missing class raises an error to the caller: both return
    // null, and the log message says which lookup failed.
    EXPECT_EQ(nullptr, CallStaticMethodByName(ScriptClass("StaticEntry"), "Absent", nullptr));
    EXPECT_TRUE(log.Contains("Couldn't call method Absent in class StaticEntry because it wasn't found."));
    EXPECT_EQ(nullptr, CallStaticMethodByClassName("NoSuchEngineClass", "Run", nullptr));
    EXPECT_TRUE(log.Contains("Couldn't call method Run because the class NoSuchEngineClass couldn't be found."));

    int calls = ReadStaticInt("StaticEntry", "calls");
    CallStaticMethodByName(ScriptClass("StaticEntry"), "Touch", nullptr);
    EXPECT_EQ(calls + 1, ReadStaticInt("StaticEntry", "calls"));
    // Null is also what a missing method returns, so the logged exception is what shows that Fail
    // was found and run.
    EXPECT_EQ(nullptr, CallStaticMethodByName(ScriptClass("StaticEntry"), "Fail", nullptr));
    EXPECT_TRUE(log.Contains("ArgumentException: static failure"));

    MonoString* folder = NewScriptingString("/tmp/");
    // The raw array form used by the runtime's invoke: a reference argument goes in as the object
    // pointer itself, whereas a value type would go in as the address of its value.
    void* arguments[] = {folder};
    CallStaticMethodByClassName("StackTraceUtility", "SetProjectFolder", arguments);
    EXPECT_NE(nullptr, FindEngineStaticMethod("StackTraceUtility", "PostprocessStacktrace"));
}

TEST_F(ScriptingInvocationTest, EntryTableHoldsTheEngineEntryPointsThatExist)
{
    const CommonScriptingClasses& table = TestManager().GetCommonClasses();
    EXPECT_NE(nullptr, table.monoBehaviour);
    EXPECT_NE(nullptr, table.engineObject);
    EXPECT_NE(nullptr, table.serializeField);
    EXPECT_EQ(mono_get_enum_class(), table.enumClass);
    EXPECT_EQ(mono_get_int32_class(), table.int32);
    // Mono keeps one class for each element class and rank, so pointer equality is a valid test.
    // Rank 1 makes this the plain float[] class.
    EXPECT_EQ(mono_array_class_get(mono_get_single_class(), 1), table.floatSingleArray);
    EXPECT_NE(nullptr, table.hideInInspector);
    EXPECT_NE(nullptr, table.imageEffectOpaque);
    // Gathered in an array so that one loop covers them. A failure here does not name the method,
    // as the loop carries no label.
    const ScriptingMethod* methods[] = {table.invokeMember, table.invokeStatic, table.checkIsEditorScript,
                                        table.extractStackTrace, table.extractStringFromExceptionInternal,
                                        table.postprocessStacktrace, table.getRequiredComponents,
                                        table.setProjectFolder, table.iEnumeratorMoveNext, table.iEnumeratorCurrent,
                                        table.iDisposableDispose};
    for (const ScriptingMethod* method : methods)
        EXPECT_NE(nullptr, method);
    // Being non-null does not show that the slot holds the right method, so one interface method
    // is also checked by name.
    EXPECT_STREQ("MoveNext", GetScriptingMethodName(table.iEnumeratorMoveNext));
    // This slot is expected to stay empty, so filling it makes the test fail.
    EXPECT_EQ(nullptr, table.unused43);
    // The game-centre classes live outside the engine namespace and are found under their own.
    const std::pair<MonoClass*, const char*> gameCenterClasses[] = {
        {table.gameCenterPlatform, "GameCenterPlatform"},
        {table.gcScoreData, "GcScoreData"},
        {table.gcAchievementData, "GcAchievementData"},
        {table.gcAchievementDescriptionData, "GcAchievementDescriptionData"},
        {table.gcUserProfileData, "GcUserProfileData"},
    };
    for (const auto& [klass, name] : gameCenterClasses)
    {
        // Stops the test on a null class, because the name and namespace queries below need a real
        // one.
        ASSERT_NE(nullptr, klass) << name;
        EXPECT_STREQ(name, mono_class_get_name(klass));
        EXPECT_STREQ("VortaEngine.SocialPlatforms.GameCenter", mono_class_get_namespace(klass));
    }
    EXPECT_NE(nullptr, table.webCamDevice);
}
}
