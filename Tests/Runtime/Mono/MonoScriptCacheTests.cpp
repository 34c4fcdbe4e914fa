/*
 * Builds the method cache of small managed script classes and checks which entries are filled,
 * which stay null and what was logged. The fixture's Build keeps the log text of its latest run,
 * so a refused method can be checked both by its null entry and by its message. Fixed entries are
 * indexed by constants such as kUpdate, and message entries follow them at kMethodCount plus the
 * message ID. A built cache comes with one reference, which the test gives up with Release.
 */
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <string>

namespace
{
class MonoScriptCacheTest : public ::testing::Test
{
protected:
    // Build(nullptr) does not go through ScriptClass, so the runtime has to be started here for
    // that case.
    void SetUp() override { TestManager(); }

    // Builds the cache of a test script class, keeping what was logged.
    MonoScriptCache* Build(const char* klass)
    {
        // The capture lives for this one build, so its text is copied to the fixture before it
        // goes out of scope.
        LogCapture log;
        MonoScriptCache* cache = BuildScriptMethodCache(klass != nullptr ? ScriptClass(klass) : nullptr);
        logged = log.Text();
        return cache;
    }

    // Mono gives the class that declares the method, which tells an inherited method from one the
    // derived class declares itself.
    static MonoClass* Owner(const ScriptingMethod* method) { return mono_method_get_class(method->monoMethod); }

    // Replaced by each Build, so it has to be checked before the next class is built.
    std::string logged;
};

TEST_F(MonoScriptCacheTest, UpdateIsCachedAndACoroutineStartGoesToTheCoroutineEntry)
{
    MonoScriptCache* cache = Build("UpdateAndCoroutineStart");
    EXPECT_EQ(kScriptTypeMonoBehaviourDerived, cache->scriptType);
    // The entries below are read by index, so a table of the wrong size has to stop the test here.
    ASSERT_EQ(kMethodCount + GetMessageDispatchTable().GetMessageCount(), static_cast<int>(cache->methods.size()));
    ASSERT_NE(nullptr, cache->methods[kUpdate]);
    EXPECT_STREQ("Update", GetScriptingMethodName(cache->methods[kUpdate]));
    // A Start that is a coroutine leaves the plain entry null, so a caller has to look at
    // kCoroutineStart to find it.
    EXPECT_EQ(nullptr, cache->methods[kStart]);
    ASSERT_NE(nullptr, cache->methods[kCoroutineStart]);
    EXPECT_STREQ("Start", GetScriptingMethodName(cache->methods[kCoroutineStart]));
    // A coroutine is accepted for Start without a message, while the same declaration of Update is
    // reported in the CoroutineUpdate case.
    EXPECT_EQ("", logged);
    cache->Release();
}

TEST_F(MonoScriptCacheTest, APlainStartFillsBothStartEntries)
{
    MonoScriptCache* cache = Build("PlainStart");
    EXPECT_NE(nullptr, cache->methods[kStart]);
    // Both entries hold the same pointer, so kCoroutineStart finds the method whether or not it is
    // a coroutine.
    EXPECT_EQ(cache->methods[kStart], cache->methods[kCoroutineStart]);
    EXPECT_NE(nullptr, cache->methods[kOnDestroy]) << "non-public methods count";
    EXPECT_EQ(nullptr, cache->methods[kUpdate]);
    cache->Release();
}

// A refused method costs its own entry and a message, but the build still returns a cache that can
// be read and released.
TEST_F(MonoScriptCacheTest, WronglyDeclaredMethodsAreReportedAndLeftOut)
{
    struct Case
    {
        const char* klass;
        int entry;
        const char* message;
    };
    const Case cases[] = {
        {"CoroutineUpdate", kUpdate, "Script error (CoroutineUpdate): Update() can not be a coroutine."},
        {"UpdateWithParameter", kUpdate, "Script error (UpdateWithParameter): Update() can not take parameters."},
        {"RenderImageOneParameter", kRenderImageFilter,
         "Script error (RenderImageOneParameter): OnRenderImage.\nThe function must have exactly 2 parameters.\n"
         "The function will be ignored."},
        {"RenderImageWrongTypes", kRenderImageFilter,
         "OnRenderImage.\nThe function parameters have to be of type: RenderTexture and RenderTexture.\n"},
        {"AudioFilterWrongTypes", kAudioFilterRead,
         "Script error(AudioFilterWrongTypes): OnAudioFilterRead.\nThe function parameters have to be of type: "
         "Single[] and Int32.\nThe function will be ignored."},
    };
    for (const Case& c : cases)
    {
        MonoScriptCache* cache = Build(c.klass);
        EXPECT_EQ(nullptr, cache->methods[static_cast<size_t>(c.entry)]) << c.klass;
        // The expected text is searched for within the log, because some cases list just the part
        // of the message that matters.
        EXPECT_NE(std::string::npos, logged.find(c.message)) << c.klass << "\n" << logged;
        cache->Release();
    }
}

TEST_F(MonoScriptCacheTest, AudioFilterWithFloatsAndChannelsIsAccepted)
{
    MonoScriptCache* cache = Build("AudioFilter");
    EXPECT_NE(nullptr, cache->methods[kAudioFilterRead]);
    EXPECT_EQ("", logged);
    cache->Release();
}

TEST_F(MonoScriptCacheTest, AnImageFilterTakingTwoRenderTexturesIsAccepted)
{
    MonoScriptCache* cache = Build("RenderImageFilter");
    EXPECT_NE(nullptr, cache->methods[kRenderImageFilter]);
    EXPECT_EQ("", logged);
    cache->Release();
}

// Update is declared in both classes and resolves to DerivedUpdate, while LateUpdate resolves to
// the method BaseUpdate declares.
TEST_F(MonoScriptCacheTest, MostDerivedMethodWinsAndInheritedOnesAreFound)
{
    MonoScriptCache* cache = Build("DerivedUpdate");
    ASSERT_NE(nullptr, cache->methods[kUpdate]);
    EXPECT_EQ(ScriptClass("DerivedUpdate"), Owner(cache->methods[kUpdate]));
    ASSERT_NE(nullptr, cache->methods[kLateUpdate]);
    EXPECT_EQ(ScriptClass("BaseUpdate"), Owner(cache->methods[kLateUpdate]));
    // The lookup by name has to agree with the entry table; at() throws for a missing name instead
    // of adding a null entry.
    EXPECT_EQ(ScriptClass("DerivedUpdate"), Owner(cache->methodsByName.at("Update")));
    cache->Release();
}

// Even a null class gives a cache, whose scriptType holds the reason the class can't be used, so
// callers need not handle a null cache here.
TEST_F(MonoScriptCacheTest, ScriptTypesOfUnusableClasses)
{
    struct Case
    {
        const char* klass;
        int type;
    };
    const Case cases[] = {
        {"AbstractBehaviour", kScriptTypeClassIsAbstract},
        {"GenericBehaviour`1", kScriptTypeClassIsGeneric},
        {"NotAScript", kScriptTypeClassNotDerivedFromMonoBehaviour},
        {nullptr, kScriptTypeClassNotFound},
        {"ScriptableThing", kScriptTypeScriptableObjectDerived},
        {"ClosedGeneric", kScriptTypeMonoBehaviourDerived},
    };
    for (const Case& c : cases)
    {
        MonoScriptCache* cache = Build(c.klass);
        // Streaming a null char pointer is not allowed, so the case without a class gets a name of
        // its own.
        EXPECT_EQ(c.type, cache->scriptType) << (c.klass != nullptr ? c.klass : "no class");
        cache->Release();
    }
}

TEST_F(MonoScriptCacheTest, ScriptTypeTexts)
{
    struct Case
    {
        int type;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {1, ""},
        {2, ""},
        {-1, "The class in script file named 'Hero' is not yet initialized!"},
        {-2, "The class defined in the script file named 'Hero' is not derived from MonoBehaviour or ScriptableObject!"},
        {-3, "The class defined in script file named 'Hero' does not match the file name!"},
        {-4, "The class in script file named 'Hero' is abstract. The script class can't be abstract!"},
        {-5, "The class in script file named 'Hero' is an interface. The script can't be an interface!"},
        {-6, "The class in script file named 'Hero' is generic. Generic MonoBehaviours are not supported!"},
        {-7, "The referenced script on this Behaviour is missing!"},
    };
    for (const Case& c : cases)
    {
        // The old text shows that valid types clear the output: for type 0 the result must be
        // empty, not "stale".
        std::string text = "stale";
        GetScriptTypeErrorMessage(text, c.type, "Hero");
        EXPECT_EQ(c.text, text) << c.type;
        EXPECT_EQ(c.type >= 0, IsValidScriptType(c.type)) << c.type;
    }
    // Valid types end at 2, so a check for non-negative values alone would wrongly accept 3.
    EXPECT_FALSE(IsValidScriptType(3));
}

// Message entries follow the fixed entries in the order of the message IDs.
size_t MessageEntry(const MessageDescriptor& message)
{
    // A negative ID means the message was not registered. ID 2, for example, gives kMethodCount +
    // 2, the third entry after the fixed ones.
    if (message.messageID >= 0)
        return kMethodCount + static_cast<size_t>(message.messageID);
    // The ASSERT macros return without a value and can't be used here. The failure is recorded
    // instead, and entry 0 keeps the caller's index within the table.
    ADD_FAILURE() << message.name << " is not registered";
    return 0;
}

TEST_F(MonoScriptCacheTest, MessageHandlersAreCheckedAgainstWhatTheMessageCarries)
{
    MonoScriptCache* cache = Build("MessageHandlers");
    ASSERT_EQ(kMethodCount + GetMessageDispatchTable().GetMessageCount(), static_cast<int>(cache->methods.size()));
    EXPECT_NE(nullptr, cache->methods[MessageEntry(kOnLevelWasLoaded)]);
    EXPECT_NE(nullptr, cache->methods[MessageEntry(kOnApplicationPause)]);
    EXPECT_NE(nullptr, cache->methods[MessageEntry(kOnApplicationQuit)]);
    EXPECT_NE(nullptr, cache->methods[MessageEntry(kOnJointBreak)]) << "System.Object takes any value";
    EXPECT_EQ(nullptr, cache->methods[MessageEntry(kOnBecameVisible)]);
    EXPECT_EQ(nullptr, cache->methods[MessageEntry(kOnApplicationFocus)]);
    EXPECT_EQ(nullptr, cache->methods[MessageEntry(kOnTransformChanged)]) << "not sent to scripts";
    EXPECT_NE(std::string::npos, logged.find("Script error: OnBecameVisible\nThe message may not have any parameters.\n"
                                             "The message will be ignored."))
        << logged;
    // The text stops before the type name, so the check does not depend on how the expected type
    // is printed.
    EXPECT_NE(std::string::npos, logged.find("Script error: OnApplicationFocus\nThis message parameter has to be of type: "))
        << logged;
    cache->Release();

    // The first cache is already released, and this build replaces the logged text the checks
    // below search.
    cache = Build("TwoParameterMessage");
    EXPECT_EQ(nullptr, cache->methods[MessageEntry(kOnLevelWasLoaded)]);
    EXPECT_NE(std::string::npos, logged.find("Script error: OnLevelWasLoaded\nThe message must have 0 or 1 parameters.\n"
                                             "The message will be ignored."))
        << logged;
    cache->Release();
}

// A new cache starts at one reference, so one Retain makes 2 and two Release calls are needed.
TEST_F(MonoScriptCacheTest, ReferenceCountKeepsTheCacheUntilTheLastRelease)
{
    MonoScriptCache* cache = Build("PlainStart");
    cache->Retain();
    EXPECT_EQ(2, cache->refCount.load());
    cache->Release();
    EXPECT_EQ(1, cache->refCount.load());
    // This gives up the last reference, so the count is not read again afterwards.
    cache->Release();
}
}
