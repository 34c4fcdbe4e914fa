/*
 * Holds the rules on which components need, exclude or may repeat one another, keyed by class ID.
 * Start-up creates an empty table, and the first query fills it from the declarations by class
 * name. The fill happens once per table, so a class registered after the first query gets no
 * rules. Before start-up and after shut-down, queries answer with an empty list or false.
 */
#include "Runtime/Core/ComponentRequirements.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LabelAllocator.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{
struct RequirementTable
{
    std::map<int, std::vector<int>> required;
    std::map<int, std::vector<int>> conflicting;
    std::set<int> multipleAllowed;
    bool built = false;
};

RequirementTable* s_Table = nullptr;
// Returned by reference when there is no table, so callers get a valid list in that case too.
const std::vector<int> kNoClasses;

// Keeps the list in ascending order and free of duplicates, so a rule declared both for a class
// and for its base is entered once.
void InsertSorted(std::vector<int>& list, int classID)
{
    auto position = std::lower_bound(list.begin(), list.end(), classID);
    if (position == list.end() || *position != classID)
        list.insert(position, classID);
}

// Enters b for a and for every registered class derived from a, abstract ones included.
void Declare(std::map<int, std::vector<int>>& container, const char* a, const char* b)
{
    // Names are looked up when the table is filled. The core class list has no Rigidbody, for
    // example, so rules naming it count only if something else has registered that class by then.
    int classA = Object::ClassIDOfCString(a);
    int classB = Object::ClassIDOfCString(b);
    if (classA == -1 || classB == -1)
        return;
    std::vector<int> derived;
    Object::ListDerivedClassIDs(classA, derived, 0);
    for (int classID : derived)
        InsertSorted(container[classID], classB);
}

void Requires(const char* a, const char* b)
{
    Declare(s_Table->required, a, b);
}

void Conflicts(const char* a, const char* b)
{
    Declare(s_Table->conflicting, a, b);
}

// Unlike Requires and Conflicts, this covers the named class alone and not the classes derived
// from it, which is why the collider and joint classes are named one by one below.
void AllowMultiple(const char* a)
{
    int classID = Object::ClassIDOfCString(a);
    if (classID != -1)
        s_Table->multipleAllowed.insert(classID);
}

void BuildComponentRequirementTable()
{
    s_Table->required.clear();
    s_Table->conflicting.clear();
    s_Table->multipleAllowed.clear();

    for (const char* name : {"Renderer", "MeshFilter", "ParticleAnimator", "EllipsoidParticleEmitter",
                             "WorldParticleCollider", "ParticleSystem", "ParticleSystemRenderer", "Camera", "Light",
                             "SpriteRenderer"})
        Requires(name, "Transform");
    // Declare records a conflict on its first class only, so each pair is entered in both
    // directions. Without the reverse entry, the answer would depend on which of the two was asked
    // about.
    Conflicts("MeshFilter", "SpriteRenderer");
    Conflicts("MeshRenderer", "SpriteRenderer");
    Conflicts("SpriteRenderer", "MeshFilter");
    Conflicts("SpriteRenderer", "MeshRenderer");
    Requires("Rigidbody", "Transform");
    const char* const physics3D[] = {"Rigidbody", "Collider", "Joint", "ConstantForce"};
    const char* const physics2D[] = {"Rigidbody2D", "Collider2D", "Joint2D"};
    for (const char* a : physics3D)
        for (const char* b : physics2D)
            Conflicts(a, b);
    for (const char* name : physics2D)
        Requires(name, "Transform");
    for (const char* name : {"SpringJoint2D", "DistanceJoint2D", "HingeJoint2D"})
        AllowMultiple(name);
    Requires("Joint2D", "Rigidbody2D");
    for (const char* a : physics2D)
        for (const char* b : physics3D)
            Conflicts(a, b);
    for (const char* name : {"GUIElement", "AudioSource", "AudioListener", "AudioReverbZone"})
        Requires(name, "Transform");
    for (const char* name : {"AudioLowPassFilter", "AudioEchoFilter", "AudioDistortionFilter", "AudioReverbFilter",
                             "AudioHighPassFilter", "AudioChorusFilter"})
        Requires(name, "AudioBehaviour");
    Requires("TextMesh", "Transform");
    Requires("TextMesh", "MeshRenderer");
    Requires("Collider", "Transform");
    Requires("Joint", "Rigidbody");
    Requires("ConstantForce", "Rigidbody");
    Requires("FlareLayer", "Camera");
    Requires("GUILayer", "Camera");
    Requires("Halo", "Transform");
    Requires("Cloth", "Transform");
    Requires("ClothRenderer", "InteractiveCloth");
    Requires("SkinnedCloth", "SkinnedMeshRenderer");
    for (const char* name : {"HingeJoint", "FixedJoint", "CharacterJoint", "ConfigurableJoint", "SpringJoint",
                             "AudioSource", "OffMeshLink", "Skybox", "MonoBehaviour", "NetworkView", "BoxCollider",
                             "SphereCollider", "CapsuleCollider", "MeshCollider", "CircleCollider2D", "BoxCollider2D",
                             "EdgeCollider2D", "PolygonCollider2D"})
        AllowMultiple(name);
}

bool EnsureBuilt()
{
    if (s_Table == nullptr)
        return false;
    if (!s_Table->built)
    {
        // Set before the fill, so a query made while the table is being filled would not start a
        // second one.
        s_Table->built = true;
        BuildComponentRequirementTable();
    }
    return true;
}
} // namespace

static StartupShutdownRegistration s_RequirementTableRegistration(InitializeComponentRequirementTable,
                                                           CleanupComponentRequirementTable, 0);

void InitializeComponentRequirementTable()
{
    if (s_Table == nullptr)
        s_Table = new (VORTA_MALLOC(kMemBaseObject, sizeof(RequirementTable))) RequirementTable();
}

void CleanupComponentRequirementTable()
{
    if (s_Table == nullptr)
        return;
    // The object was constructed in place in memory from VORTA_MALLOC, so it is destroyed by hand
    // before that memory is returned. Clearing the pointer afterwards lets a later initialization
    // start afresh.
    s_Table->~RequirementTable();
    VORTA_FREE(kMemBaseObject, s_Table);
    s_Table = nullptr;
}

const std::vector<int>& GetRequiredComponents(int classID)
{
    if (!EnsureBuilt())
        return kNoClasses;
    // A class without rules gets an empty list inserted here. Later insertions into the map leave
    // the returned reference valid; cleaning up the table ends it.
    return s_Table->required[classID];
}

const std::vector<int>& GetConflictingComponents(int classID)
{
    if (!EnsureBuilt())
        return kNoClasses;
    return s_Table->conflicting[classID];
}

bool AllowsMultipleInstances(int classID)
{
    return EnsureBuilt() && s_Table->multipleAllowed.count(classID) != 0;
}

// Refuses a repeated class that is not allowed several times, then one that conflicts with what is
// attached. Missing required components do not make it fail.
bool CanAddComponent(Vorta::GameObject& gameObject, int classID)
{
    if (gameObject.CountComponentsDerived(classID) != 0 && !AllowsMultipleInstances(classID))
        return false;
    return gameObject.FindConflictingComponent(classID) == nullptr;
}
