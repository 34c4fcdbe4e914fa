/*
 * Turns an animation binding, which names a field by class and CRC32 of its dotted path, into a
 * BoundCurve that can be written and read without another lookup. The first bind against a class
 * walks the type tree of a live object and keeps the float and bool fields as a table sorted by
 * hash; later binds search that table. Native tables last as long as the cache, while script
 * tables are also dropped through a global callback. A BoundCurve copies the offset and kind it
 * needs, so it holds no pointer into a table. InitializeGenericAnimationBindingCache has to run
 * before the cache can be fetched.
 */
#include "Runtime/Animator/GenericAnimationBindingCache.h"

#include "Runtime/Animator/kinetra/InPlaceAllocator.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/SerializeTraits.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/TypeTree.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <mono/metadata/class.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr int kGameObjectClassID = 1;
constexpr int kAnimatorClassID = 95;
constexpr int kMonoBehaviourClassID = 114;

// Null before InitializeGenericAnimationBindingCache and again after
// CleanupGenericAnimationBindingCache, so callers of the getter can receive null.
GenericAnimationBindingCache* s_Cache = nullptr;

struct TableBuild
{
    std::vector<BindingTableEntry> entries;
    // Null for a native class, which makes AddAnimatableFields take offsets from the type tree
    // instead of from field pointers.
    const char* instanceBase = nullptr; // the managed instance of a script class
    size_t instanceSize = 0;
};

// Walks the tree depth first. The CRC state is passed by value, so siblings all continue from
// their parent's path: a float "speed" inside a top-level "settings" gets the hash of
// "settings.speed".
void AddAnimatableFields(const TypeTree& node, uint32_t state, bool topLevel, TableBuild& build)
{
    if (!topLevel)
        state = CRC32UpdateText(state, ".");
    state = CRC32UpdateText(state, node.m_Name.c_str(), node.m_Name.size());
    // The flag drops this node alone; its children are still visited below and judged by their own
    // flags.
    if ((node.m_MetaFlag & kDontAnimateMetaFlag) == 0)
    {
        uint32_t type = kUnboundCurve;
        if (node.m_Type == "float")
            type = kBindFloat;
        else if (node.m_Type == "bool" ||
                 (node.m_Type == "UInt8" && (node.m_MetaFlag & kTreatIntegerValueAsBooleanMetaFlag) != 0))
            type = kBindFloatToBool;
        if (type != kUnboundCurve)
        {
            int64_t offset = -1;
            if (build.instanceBase != nullptr)
            {
                const char* field = static_cast<const char*>(node.m_DirectPtr);
                // The subtraction is unsigned, so a field lying before the instance wraps to a
                // huge number and fails the same test as one past its end. Data held outside the
                // instance's own memory therefore gets no entry, since no offset from the instance
                // could reach it.
                const uint64_t difference = static_cast<uint64_t>(field - build.instanceBase);
                if (field != nullptr && difference < build.instanceSize)
                    offset = static_cast<int64_t>(difference);
            }
            else
                offset = node.m_ByteOffset;
            // A negative offset means the field has no fixed place in the object, so it stays out
            // of the table and curves on it remain unbound.
            if (offset >= 0)
                build.entries.push_back({CRC32End(state), static_cast<uint32_t>(offset), type});
        }
    }
    for (const std::unique_ptr<TypeTree>& child : node.m_Children)
        AddAnimatableFields(*child, state, false, build);
}

// The first component of the game object that derives from the class, or for a script binding
// the first MonoBehaviour running the binding's script.
Object* FindTarget(const GenericBinding& binding, Transform& target)
{
    Vorta::GameObject* gameObject = target.GetGameObject();
    if (gameObject == nullptr)
        return nullptr;
    if (binding.classID != kMonoBehaviourClassID)
        return gameObject->FindComponentDerived(binding.classID);
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (!Object::IsDerivedFrom(gameObject->GetComponentClassIDAt(i), kMonoBehaviourClassID))
            continue;
        auto* behaviour = static_cast<MonoBehaviour*>(gameObject->GetComponentAt(i));
        // Scripts share one class ID, so the script's instance ID tells them apart. With two
        // behaviours running the same script, the one at the lower component index wins.
        if (behaviour != nullptr && behaviour->GetScript().GetInstanceID() == binding.script.GetInstanceID())
            return behaviour;
    }
    return nullptr;
}

// Needs the table sorted by attribute hash. When the hash is missing, `bound` is left as the
// caller passed it.
void BindFromClassBindingTable(const ClassBindingTable& table, const GenericBinding& binding, char* base,
                               Object& targetObject, bool scriptField, animator::BoundCurve& bound)
{
    const BindingTableEntry* end = table.entries + table.entryCount;
    const BindingTableEntry* found = std::lower_bound(
        static_cast<const BindingTableEntry*>(table.entries), end, binding.attribute,
        [](const BindingTableEntry& entry, uint32_t hash) { return entry.attributeHash < hash; });
    if (found == end || found->attributeHash != binding.attribute)
        return;
    // A script instance can move with the collector: its field is found from the behaviour at
    // each write, by its offset.
    bound.target = scriptField ? reinterpret_cast<void*>(static_cast<uintptr_t>(found->byteOffset))
                               : static_cast<void*>(base + found->byteOffset);
    bound.targetType = found->bindingType;
    bound.targetObject = &targetObject;
}

// The address a direct field binding writes, null when a script has no instance now.
void* FieldAddress(const animator::BoundCurve& bound)
{
    // For a script, `target` holds a byte offset and not an address, so it must be added to the
    // instance's current address and must not be dereferenced directly.
    if (bound.targetObject != nullptr && bound.targetObject->IsDerivedFromClass(kMonoBehaviourClassID))
    {
        MonoObject* instance = static_cast<MonoBehaviour*>(bound.targetObject)->GetInstance();
        return instance == nullptr
                   ? nullptr
                   : reinterpret_cast<char*>(instance) + reinterpret_cast<uintptr_t>(bound.target);
    }
    return bound.target;
}
} // namespace

// Returns null when the block cannot be allocated. For a script the behaviour needs a live
// instance, because field offsets are measured against it.
ClassBindingTable* BuildClassBindingTable(Object& target, MonoClass* scriptClass)
{
    TypeTree tree;
    GenerateTypeTreeOf(target, tree, 0);
    TableBuild build;
    if (scriptClass != nullptr)
    {
        build.instanceBase = reinterpret_cast<const char*>(static_cast<MonoBehaviour&>(target).GetInstance());
        build.instanceSize = static_cast<size_t>(mono_class_instance_size(scriptClass));
    }
    // A class that describes itself under a root of its own (script behaviours do) has its
    // fields one level down.
    const TypeTree* root = &tree;
    if (root->m_Children.size() == 1 && root->m_Children[0]->m_Name == "Base")
        root = root->m_Children[0].get();
    // The walk starts at the children, so the root's name is not part of any hash: a field is
    // found as "speed", not as "Base.speed".
    for (const std::unique_ptr<TypeTree>& field : root->m_Children)
        AddAnimatableFields(*field, CRC32Begin(), true, build);
    // BindFromClassBindingTable does a binary search on the hash and depends on this order.
    std::sort(build.entries.begin(), build.entries.end(),
              [](const BindingTableEntry& a, const BindingTableEntry& b) { return a.attributeHash < b.attributeHash; });

    // Table and entries share one block, so one free releases both. The extra 16 bytes leave room
    // for alignment while carving.
    const size_t bytes = 16 + sizeof(ClassBindingTable) + build.entries.size() * sizeof(BindingTableEntry);
    void* block = VORTA_MALLOC_ALIGNED(kMemAnimation, bytes, 16);
    if (block == nullptr)
        return nullptr;
    kinetra::memory::InPlaceAllocator carve(block, bytes);
    // The table has to be carved first: DestroyClassBindingTable frees the block through the
    // table's pointer, which must therefore be the block's start.
    auto* table = kinetra::memory::Construct<ClassBindingTable>(carve, 16);
    table->scriptClass = scriptClass;
    table->classID = target.GetClassID();
    table->entryCount = static_cast<uint32_t>(build.entries.size());
    table->entries = kinetra::memory::ConstructArray<BindingTableEntry>(carve, table->entryCount, 4);
    if (table->entryCount != 0)
        memcpy(table->entries, build.entries.data(), build.entries.size() * sizeof(BindingTableEntry));
    return table;
}

void DestroyClassBindingTable(ClassBindingTable* table)
{
    if (table != nullptr)
        VORTA_FREE(kMemAnimation, table);
}

GenericAnimationBindingCache::GenericAnimationBindingCache() : m_IsActiveHash(ComputeCRC32("m_IsActive")) {}

GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    for (ClassBindingTable*& table : m_ClassTables)
        DestroyClassBindingTable(std::exchange(table, nullptr));
    ClearScriptBindingTables();
}

void GenericAnimationBindingCache::RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding)
{
    // The call below needs its leading "::"; without it the name would resolve to this member and
    // recurse without end.
    m_Registrations.emplace_back(classID, customType);
    ::RegisterIAnimationBinding(classID, customType, binding);
}

// A curve that finds no target leaves `bound` unchanged. A custom type is tested before the script
// class, so a custom binding on a script goes to BindCustom and not to the field table.
void GenericAnimationBindingCache::BindFloatCurve(const GenericBinding& binding, Transform& target, animator::BoundCurve& bound)
{
    if (binding.classID == kAnimatorClassID)
        return; // such a curve drives an animator parameter
    if (binding.classID == kGameObjectClassID)
    {
        // The animator's own game object is never switched off by its curves.
        if (binding.attribute == m_IsActiveHash && binding.path != 0 && target.GetGameObject() != nullptr)
        {
            bound.targetType = kBindGameObjectActive;
            bound.targetObject = target.GetGameObject();
        }
        return;
    }
    if (binding.customType != 0)
        BindCustom(binding, target, bound);
    else if (binding.classID == kMonoBehaviourClassID)
        BindScript(binding, target, bound);
    else
        BindNativeClass(binding, target, bound);
}

// Object references are bound through custom bindings alone; field tables hold just floats and
// bools.
void GenericAnimationBindingCache::BindPPtrCurve(const GenericBinding& binding, Transform& target, animator::BoundCurve& bound)
{
    if (binding.customType != 0)
        BindCustom(binding, target, bound);
}

void GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, Transform& target, animator::BoundCurve& bound)
{
    Object* component = FindTarget(binding, target);
    IAnimationBinding* custom = GetRegisteredAnimationBinding(binding.customType);
    if (component == nullptr || custom == nullptr)
        return;
    // Filled in on the side, so that a binding refused by BindValue leaves no half-written state
    // in `bound`. The custom type becomes the target type, which sends later reads and writes to
    // the default case of the value functions.
    animator::BoundCurve candidate;
    candidate.targetType = binding.customType;
    candidate.customBinding = custom;
    candidate.targetObject = component;
    if (custom->BindValue(*component, binding, candidate) != kAnimationBindingUnbound)
        bound = candidate;
}

void GenericAnimationBindingCache::BindNativeClass(const GenericBinding& binding, Transform& target,
                                                   animator::BoundCurve& bound)
{
    Object* component = FindTarget(binding, target);
    // The class ID indexes m_ClassTables directly, so an ID past its end has to be turned away
    // before the lookup.
    if (component == nullptr || binding.classID >= kClassTableCount)
        return;
    ClassBindingTable*& table = m_ClassTables[binding.classID];
    // Built from the first component bound under this class ID and reused afterwards. If the
    // allocation fails the slot stays null, and the next bind tries again.
    if (table == nullptr)
        table = BuildClassBindingTable(*component, nullptr);
    if (table != nullptr)
        BindFromClassBindingTable(*table, binding, reinterpret_cast<char*>(component), *component, false, bound);
}

void GenericAnimationBindingCache::BindScript(const GenericBinding& binding, Transform& target, animator::BoundCurve& bound)
{
    auto* behaviour = static_cast<MonoBehaviour*>(FindTarget(binding, target));
    // The instance is needed at bind time because a missing table is built by measuring its
    // fields.
    if (behaviour == nullptr || behaviour->GetInstance() == nullptr || behaviour->GetClass() == nullptr)
        return;
    MonoClass* scriptClass = behaviour->GetClass();
    ClassBindingTable* table = nullptr;
    // A table is added only when this search finds none, so there is at most one per script class.
    for (ClassBindingTable* candidate : m_ScriptTables)
        if (candidate->scriptClass == scriptClass)
            table = candidate;
    if (table == nullptr)
    {
        table = BuildClassBindingTable(*behaviour, scriptClass);
        if (table == nullptr)
            return;
        m_ScriptTables.push_back(table);
    }
    BindFromClassBindingTable(*table, binding, nullptr, *behaviour, true, bound);
}

// Curves already bound keep working on their copied offsets; the next bind of a script class
// builds its table anew.
void GenericAnimationBindingCache::ClearScriptBindingTables()
{
    for (ClassBindingTable* table : m_ScriptTables)
        DestroyClassBindingTable(table);
    m_ScriptTables.clear();
}

GenericAnimationBindingCache* GetGenericAnimationBindingCache()
{
    return s_Cache;
}

void InitializeGenericAnimationBindingCache()
{
    if (s_Cache != nullptr)
        return;
    // Must come before the constructor, which already computes the hash of "m_IsActive".
    InitializeCRC32Table();
    s_Cache = new GenericAnimationBindingCache();
    GlobalCallbacks::Get().terrainRegistration.Register(ClearScriptBindingTables);
}

void CleanupGenericAnimationBindingCache()
{
    GlobalCallbacks::Get().terrainRegistration.Unregister(ClearScriptBindingTables);
    delete std::exchange(s_Cache, nullptr);
}

// Does nothing without a cache, so the callback may fire at any time.
void ClearScriptBindingTables()
{
    if (s_Cache != nullptr)
        s_Cache->ClearScriptBindingTables();
}

void SetBoundCurveFloatValue(const animator::BoundCurve& bound, float value)
{
    // Bools switch on a small dead zone around zero: 0.0005 is off, while 0.5 and -0.5 are both
    // on. NaN fails both comparisons and counts as off.
    const bool on = value > 0.001f || value < -0.001f;
    switch (bound.targetType)
    {
    case kUnboundCurve: return;
    case kBindGameObjectActive: static_cast<Vorta::GameObject*>(bound.targetObject)->SetActive(on); return;
    case kBindFloatToBool:
        if (void* field = FieldAddress(bound))
            *static_cast<uint8_t*>(field) = on ? 1 : 0;
        return;
    case kBindFloat:
        // The address is looked up at each write; when the script has no instance, the value is
        // dropped.
        if (void* field = FieldAddress(bound))
            memcpy(field, &value, sizeof value);
        return;
    default:
        if (bound.customBinding != nullptr)
            bound.customBinding->SetFloatValue(bound, value);
        return;
    }
}

// Mirrors the setter, but bools come back as exactly 0 or 1: writing 0.3 to a bool field reads
// back as 1. A script without an instance reads as 0.
float GetBoundCurveFloatValue(const animator::BoundCurve& bound)
{
    switch (bound.targetType)
    {
    case kUnboundCurve: return 0.0f;
    case kBindGameObjectActive: return static_cast<Vorta::GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
    case kBindFloatToBool:
    {
        const void* field = FieldAddress(bound);
        return field != nullptr && *static_cast<const uint8_t*>(field) != 0 ? 1.0f : 0.0f;
    }
    case kBindFloat:
    {
        float value = 0.0f;
        if (const void* field = FieldAddress(bound))
            memcpy(&value, field, sizeof value);
        return value;
    }
    default: return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(bound) : 0.0f;
    }
}

void SetBoundCurvePPtrValue(const animator::BoundCurve& bound, int instanceID)
{
    if (bound.customBinding != nullptr)
        bound.customBinding->SetPPtrValue(bound, instanceID);
}

// Instance ID 0 stands for no object here, returned when the curve has no custom binding.
int GetBoundCurvePPtrValue(const animator::BoundCurve& bound)
{
    return bound.customBinding != nullptr ? bound.customBinding->GetPPtrValue(bound) : 0;
}

// True for the two kinds whose value is reached through FieldAddress; active-state and custom
// curves go through calls on their objects.
bool IsDirectFieldBinding(const animator::BoundCurve& bound)
{
    return bound.targetType == kBindFloat || bound.targetType == kBindFloatToBool;
}
