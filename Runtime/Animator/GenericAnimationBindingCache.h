#pragma once

#include "Runtime/Loading/AnimationBinding.h"

#include <cstdint>
#include <utility>
#include <vector>

class Object;
class Transform;
typedef struct _MonoClass MonoClass;

// One class's animatable fields: a header and its entries, sorted by attribute hash, in one heap
// block. For a script class the offsets are inside its managed instances.
struct BindingTableEntry
{
    uint32_t attributeHash;
    uint32_t byteOffset;
    uint32_t bindingType; // kBindFloat or kBindFloatToBool
};

struct ClassBindingTable
{
    MonoClass* scriptClass; // null for a native class
    int32_t classID;
    uint32_t entryCount;
    BindingTableEntry* entries;
};

// Resolves the curves clips name to the fields, flags and custom bindings of the objects they
// animate, and writes and reads bound values. One per process, created at start-up.
class GenericAnimationBindingCache
{
public:
    static constexpr int kClassTableCount = 235;

    GenericAnimationBindingCache();
    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

    // Registers a module's custom binding (kept by the module) for targets of the class.
    void RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding);

    // Binds one float or object-reference curve to the objects of the target transform's game
    // object; `bound` is left as given (zero) when nothing binds.
    void BindFloatCurve(const GenericBinding& binding, Transform& target, animator::BoundCurve& bound);
    void BindPPtrCurve(const GenericBinding& binding, Transform& target, animator::BoundCurve& bound);

    // Frees every script class's table; runs before script classes are replaced.
    void ClearScriptBindingTables();

    const std::vector<std::pair<int, int>>& GetRegistrations() const { return m_Registrations; }
    size_t GetScriptTableCount() const { return m_ScriptTables.size(); }

private:
    void BindCustom(const GenericBinding& binding, Transform& target, animator::BoundCurve& bound);
    void BindNativeClass(const GenericBinding& binding, Transform& target, animator::BoundCurve& bound);
    void BindScript(const GenericBinding& binding, Transform& target, animator::BoundCurve& bound);

    std::vector<std::pair<int, int>> m_Registrations;
    ClassBindingTable* m_ClassTables[kClassTableCount] = {};
    std::vector<ClassBindingTable*> m_ScriptTables;
    uint32_t m_IsActiveHash;
};

// Null before start-up and after shut-down.
GenericAnimationBindingCache* GetGenericAnimationBindingCache();
// Start-up: fills the CRC-32 table, creates the cache and registers the script-table clean-up;
// shut-down undoes it. Called by the animator module.
void InitializeGenericAnimationBindingCache();
void CleanupGenericAnimationBindingCache();
// The clean-up the global callbacks run (no cache: nothing).
void ClearScriptBindingTables();

void SetBoundCurveFloatValue(const animator::BoundCurve& bound, float value);
float GetBoundCurveFloatValue(const animator::BoundCurve& bound);
void SetBoundCurvePPtrValue(const animator::BoundCurve& bound, int instanceID);
int GetBoundCurvePPtrValue(const animator::BoundCurve& bound);
bool IsDirectFieldBinding(const animator::BoundCurve& bound);

// Builds a class's table from an object's type tree (the script class's when given); the caller
// frees it with DestroyClassBindingTable. Null when the heap has no block.
ClassBindingTable* BuildClassBindingTable(Object& target, MonoClass* scriptClass);
void DestroyClassBindingTable(ClassBindingTable* table);
