#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <set>
#include <string>
#include <vector>

namespace
{
// The real factory, with every request and every freed record counted.
class CountingFactory : public IScriptingMethodFactory
{
public:
    ScriptingMethod* FindMethod(MonoClass* klass, const char* name, int searchFlags) override
    {
        // Counted before forwarding, so a search that finds nothing counts as well.
        ++finds;
        return m_Real.FindMethod(klass, name, searchFlags);
    }
    ScriptingMethod* CreateMethod(MonoMethod* method) override { return m_Real.CreateMethod(method); }
    void DestroyMethod(ScriptingMethod* method) override
    {
        // Recorded before the real factory frees it; afterwards the pointer may be compared but
        // not dereferenced.
        destroyed.push_back(method);
        m_Real.DestroyMethod(method);
    }

    int finds = 0;
    // A vector and not a set, so a record freed twice appears twice.
    std::vector<ScriptingMethod*> destroyed;

private:
    ScriptingMethodFactory_Mono m_Real;
};

// A provider that counts class lookups.
class CountingProvider : public IScriptingTypeProvider
{
public:
    MonoClass* FindClass(const char* ns, const char* name) override
    {
        ++finds;
        return TestManager().FindClass(ns, name);
    }
    // The class serves as its own scripting type, so there is nothing to release and tests can
    // compare results directly with the MonoClass pointer.
    MonoClass* ClassToScriptingType(MonoClass* klass) override { return klass; }
    void ReleaseScriptingType(MonoClass*) override {}

    int finds = 0;
};

// The registries keep the addresses of the provider and factory, so those are declared first.
// Members are destroyed in reverse order, which ends the registries while both are still alive.
class ScriptingRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { TestManager(); }

    CountingProvider provider;
    ScriptingTypeRegistry types{&provider};
    CountingFactory factory;
    ScriptingMethodRegistry methods{&factory, &types};
};

TEST_F(ScriptingRegistryTest, TypeLookupsAreCachedMissesIncluded)
{
    MonoClass* derived = types.GetTypeByName("MonoTests", "RegistryDerived");
    EXPECT_EQ(ScriptClass("RegistryDerived"), derived);
    EXPECT_EQ(derived, types.GetTypeByName("MonoTests", "RegistryDerived"));
    EXPECT_EQ(nullptr, types.GetTypeByName("MonoTests", "Missing"));
    EXPECT_EQ(nullptr, types.GetTypeByName("MonoTests", "Missing"));
    // Four lookups by name reach the provider twice: once for the class and once for the missing
    // name. The null answer is stored too.
    EXPECT_EQ(2, provider.finds);
    EXPECT_EQ(derived, types.GetType(derived));
    EXPECT_EQ(derived, types.GetTypeFromSystemType(GetSystemTypeObject(derived)));

    // Clearing forgets the stored name, so the same lookup raises the count from 2 to 3.
    types.Clear();
    types.GetTypeByName("MonoTests", "RegistryDerived");
    EXPECT_EQ(3, provider.finds);
}

TEST_F(ScriptingRegistryTest, InheritedMethodIsFoundAndCachedUnderBothClasses)
{
    ScriptingMethod* start = methods.GetMethod(ScriptClass("RegistryDerived"), "Start", kScriptingMethodInstanceOnly);
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(ScriptClass("RegistryBase"), mono_method_get_class(start->monoMethod));
    // Remembered instead of checked against a fixed number, because a search that climbs to a base
    // class may ask the factory more than once.
    int findsAfterFirst = factory.finds;
    EXPECT_EQ(start, methods.GetMethod(ScriptClass("RegistryBase"), "Start", kScriptingMethodInstanceOnly));
    EXPECT_EQ(start, methods.GetMethod(ScriptClass("RegistryDerived"), "Start", kScriptingMethodInstanceOnly));
    EXPECT_EQ(findsAfterFirst, factory.finds);

    // This name has not been requested before, so no stored record can influence the answer.
    EXPECT_EQ(nullptr, methods.GetMethod(ScriptClass("RegistryDerived"), "BaseOnly",
                                         kScriptingMethodInstanceOnly | kScriptingMethodDontSearchBaseClasses));
}

TEST_F(ScriptingRegistryTest, StoredMissAnswersEveryLaterSearchWithoutTheFactory)
{
    // A miss is stored without its flags: once the static-only search fails, even the unrestricted
    // search below gets null from the store.
    EXPECT_EQ(nullptr, methods.GetMethod(ScriptClass("RegistryBase"), "Nowhere", kScriptingMethodStaticOnly));
    int finds = factory.finds;
    EXPECT_EQ(nullptr, methods.GetMethod(ScriptClass("RegistryBase"), "Nowhere", kScriptingMethodAny));
    EXPECT_EQ(finds, factory.finds);
}

TEST_F(ScriptingRegistryTest, SearchFlagsPickAmongMethodsOfTheSameName)
{
    struct Case
    {
        const char* klass;
        int flags;
        bool expectInstance;
        int expectParameters;
    };
    // With kScriptingMethodAny the two classes yield different kinds of method, so neither static
    // nor instance is preferred as such.
    const Case cases[] = {
        {"RegistryBase", kScriptingMethodAny, false, 0},
        {"RegistryBase", kScriptingMethodInstanceOnly, true, 1},
        {"RegistryBase", kScriptingMethodStaticOnly, false, 0},
        {"RegistryInstanceFirst", kScriptingMethodAny, true, 1},
        {"RegistryInstanceFirst", kScriptingMethodNoParameters, false, 0},
    };
    for (const Case& c : cases)
    {
        // New registries for each case, so a "Twice" stored by an earlier case cannot answer for
        // other flags.
        ScriptingTypeRegistry freshTypes(&provider);
        ScriptingMethodRegistry fresh(&factory, &freshTypes);
        ScriptingMethod* twice = fresh.GetMethod(ScriptClass(c.klass), "Twice", c.flags);
        ASSERT_NE(nullptr, twice) << c.klass << " flags " << c.flags;
        EXPECT_EQ(c.expectInstance, twice->isInstance) << c.klass << " flags " << c.flags;
        EXPECT_EQ(c.expectParameters, GetScriptingMethodParamCount(twice)) << c.klass << " flags " << c.flags;
    }
}

TEST_F(ScriptingRegistryTest, ClearFreesARecordHeldByBothMapsOnce)
{
    ScriptingMethod* update = methods.GetMethod(ScriptClass("RegistryDerived"), "Update", kScriptingMethodAny);
    ASSERT_NE(nullptr, update);
    ScriptingMethod* byRuntimeMethod = methods.GetMethod(update->monoMethod);
    std::vector<ScriptingMethod*> all;
    methods.GetMethods(ScriptClass("RegistryDerived"), all, kScriptingMethodAny);

    methods.Clear();
    // The set drops repeats: if one pointer had been freed twice, it would be smaller than the
    // vector.
    std::set<ScriptingMethod*> unique(factory.destroyed.begin(), factory.destroyed.end());
    EXPECT_EQ(unique.size(), factory.destroyed.size()) << "no record freed twice";
    EXPECT_TRUE(unique.count(update));
    EXPECT_TRUE(unique.count(byRuntimeMethod));
    for (ScriptingMethod* method : all)
        EXPECT_TRUE(unique.count(method));
}

TEST_F(ScriptingRegistryTest, GetMethodsListsOwnMethodsBeforeThoseOfBases)
{
    std::vector<ScriptingMethod*> found;
    methods.GetMethods(ScriptClass("RegistryDerived"), found, kScriptingMethodInstanceOnly);
    std::vector<MonoClass*> owners;
    for (ScriptingMethod* method : found)
    {
        EXPECT_TRUE(method->isInstance);
        MonoClass* owner = mono_method_get_class(method->monoMethod);
        // Runs of methods with one owner collapse into one entry: Derived, Derived, Base, Object
        // gives three. A class whose methods were split up would appear again and shift the
        // entries checked below.
        if (owners.empty() || owners.back() != owner)
            owners.push_back(owner);
    }
    ASSERT_GE(owners.size(), 3u);
    EXPECT_EQ(ScriptClass("RegistryDerived"), owners[0]);
    EXPECT_EQ(ScriptClass("RegistryBase"), owners[1]);
    EXPECT_EQ(mono_get_object_class(), owners[2]);

    std::vector<ScriptingMethod*> ownOnly;
    methods.GetMethods(ScriptClass("RegistryDerived"), ownOnly, kScriptingMethodDontSearchBaseClasses);
    for (ScriptingMethod* method : ownOnly)
        EXPECT_EQ(ScriptClass("RegistryDerived"), mono_method_get_class(method->monoMethod));
}

TEST_F(ScriptingRegistryTest, RecordsByNamespaceAndClassName)
{
    ScriptingMethod* update = methods.GetMethod("MonoTests", "RegistryDerived", "Update", kScriptingMethodNoParameters);
    ASSERT_NE(nullptr, update);
    EXPECT_STREQ("Update", GetScriptingMethodName(update));
    // An unknown class yields null, just as an unknown method does.
    EXPECT_EQ(nullptr, methods.GetMethod("MonoTests", "NoSuchClass", "Update", 0));
}
}
