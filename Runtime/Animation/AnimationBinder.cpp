/*
 * Turns animation curve keys into write targets on a game object's hierarchy and puts sampled
 * values into them. A key's path is walked down from a root transform, its class or script picks
 * the object there, and its attribute becomes an address with a packed kind in a BoundCurve.
 * RebuildBindings does this for the clips of the component's states together and hands the states
 * their curves by record index, so records, lookup indices and curve slots must stay in step.
 * SampleAnimationClip instead binds, samples and writes one curve at a time, with no state
 * involved.
 */
#include "Runtime/Animation/AnimationBinder.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/TypeTree.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Shading/Material.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

namespace
{
constexpr int kGameObjectClassID = Vorta::GameObject::kClassID;
constexpr int kTransformCurveClassID = Transform::kClassID;
constexpr int kMaterialCurveClassID = Material::kClassID;
constexpr int kRendererClassID = Renderer::kClassID;
constexpr int kScriptClassID = MonoBehaviour::kClassID;
constexpr uint32_t kBoolAsByteMetaFlag = 0x100;
// Animated booleans arrive as floats, so a value counts as true once it lies further than this
// from zero: 0.0005 is false, while 0.5 and -0.5 are both true.
constexpr float kBoolThreshold = 0.001f;

uint32_t ElfHash(const std::string& text)
{
    uint32_t h = 0;
    for (char c : text)
    {
        // Going through signed char makes bytes above 0x7F count as negative whatever the
        // platform's plain char does, so names outside ASCII hash alike everywhere.
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        // The top four bits are folded into bits 4 to 7 and then cleared, which keeps the hash
        // below 2^28. For "ab" the steps are 0x61, then 0x610 + 0x62 = 0x672, with nothing to fold
        // yet.
        const uint32_t g = h & 0xF0000000u;
        h = (h ^ (g >> 24)) & ~g;
    }
    return h;
}

struct CurveKeyHash
{
    // The key already carries its hash, so a lookup does not hash the strings again. Different
    // keys may share a hash, which is why the key's equality also compares the strings.
    size_t operator()(const CurveKey& key) const { return key.hash; }
};

// One type tree per class ID for the generic field lookup, kept for the process.
std::map<int, std::unique_ptr<TypeTree>>& TypeTreeCache()
{
    static std::map<int, std::unique_ptr<TypeTree>> s_Cache;
    return s_Cache;
}

// The type name and flag of a field decide how SetFloatValue will write it. A type with no match
// here yields kBoundNone, which makes CalculateTargetPtr refuse the field.
uint32_t KindOfNode(const TypeTree& node)
{
    if (node.m_Type == "float")
        return kBoundFloat;
    if (node.m_Type == "bool")
        return kBoundBool;
    if (node.m_Type == "UInt8" && (node.m_MetaFlag & kBoolAsByteMetaFlag) != 0)
        return kBoundBool;
    if (node.m_Type == "PPtr<Material>")
        return kBoundMaterialReference;
    if (node.m_Type == "PPtr<Sprite>")
        return kBoundSpriteReference;
    return kBoundNone;
}

// Parses "[index].property.selector", where the index part and the selector part may be absent.
// "[2]._Color.g" means material 2, property _Color, component 1; without brackets the material is
// 0, and without a selector the property is a plain float.
bool BindMaterialAttribute(const std::string& attribute, void*& address, uint32_t& type)
{
    std::string rest = attribute;
    intptr_t materialIndex = 0;
    if (!rest.empty() && rest[0] == '[')
    {
        const size_t dot = rest.find('.');
        if (dot == std::string::npos)
            return false;
        // The conversion stops at the closing bracket, so "[2]" yields 2. The range is not checked
        // here but at each write, against the renderer's material count at that moment.
        materialIndex = std::strtol(rest.c_str() + 1, nullptr, 10);
        rest = rest.substr(dot + 1);
    }
    const size_t dot = rest.find('.');
    uint32_t kind = kBoundMaterialFloat;
    uint32_t component = 0;
    std::string property = rest;
    if (dot != std::string::npos)
    {
        property = rest.substr(0, dot);
        const char selector = dot + 1 < rest.size() ? rest[dot + 1] : '\0';
        const bool selectorIsLast = dot + 2 == rest.size();
        const char last = rest.back();
        kind = kBoundMaterialVector;
        // The letter r selects component 0 only when it ends the attribute; the other colour and
        // axis letters are judged by the first character after the dot alone.
        if (selector == 'x' || (selector == 'r' && selectorIsLast))
            component = 0;
        else if (selector == 'y' || selector == 'g')
            component = 1;
        else if (selector == 'z' || selector == 'b')
            component = 2;
        else if (selector == 'w' || selector == 'a')
            component = 3;
        else if (selector == 's')
        {
            kind = kBoundMaterialScaleOffset;
            // Scale takes components 0 and 1 and offset takes 2 and 3, so one index covers the
            // four values. A selector of "scale.y" gives 1 and "offset.x" gives 2.
            component = last == 'x' ? 0 : 1;
        }
        else if (selector == 'o')
        {
            kind = kBoundMaterialScaleOffset;
            component = last == 'x' ? 2 : 3;
        }
        else
            return false;
    }
    // Bits 0-3 hold the kind, bits 4-23 the property ID and bits 28 and up the component. Property
    // 5 as a vector with component 1 packs to 0xC | 0x50 | 0x10000000 = 0x1000005C. SetFloatValue
    // unpacks with the same shifts, so both places must change together.
    const uint32_t propertyID = static_cast<uint32_t>(FastPropertyName(property.c_str()).index) & 0xFFFFFu;
    type = kind | (propertyID << 4) | (component << 28);
    // For material kinds the address field carries the material index instead of a pointer, and
    // must not be dereferenced.
    address = reinterpret_cast<void*>(materialIndex);
    return true;
}

// Picks the object a key animates on the transform it was resolved to, or null when the game
// object has no match.
Object* FindTarget(const CurveKey& key, Transform& transform)
{
    Vorta::GameObject* gameObject = transform.GetGameObject();
    if (gameObject == nullptr)
        return nullptr;
    if (key.classID == kTransformCurveClassID)
        return &transform;
    if (key.classID == kGameObjectClassID)
        return gameObject;
    // A material is not a component, so its curves bind to the renderer that holds it, and
    // SetFloatValue later fetches the material from there.
    const int classID = key.classID == kMaterialCurveClassID ? kRendererClassID : key.classID;
    // A game object can carry several scripts of the same class ID, so the script's instance ID
    // tells them apart; the first component with that script wins.
    if (key.script != 0 && classID == kScriptClassID)
    {
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
            if (auto* behaviour = ObjectCast<MonoBehaviour>(gameObject->GetComponentAt(i)))
                if (behaviour->GetScript().GetInstanceID() == key.script)
                    return behaviour;
        return nullptr;
    }
    if (Object::FindClassInfo(classID) == nullptr)
        return nullptr;
    return gameObject->FindComponentDerived(classID);
}
} // namespace

uint32_t AnimationBinder::HashCurve(const std::string& path, const std::string& attribute)
{
    const uint32_t hash = ElfHash(path) ^ 4u ^ ElfHash(attribute);
    // Values 0 and 1 are never returned, which leaves 0 free to mean "not computed yet" in the
    // clip's records. Path "a" with attribute "e" gives 0x61 ^ 4 ^ 0x65 = 0 and is raised to 2.
    return hash < 2 ? 2 : hash;
}

Transform* AnimationBinder::FindRelativeTransform(Transform& root, const std::string& path)
{
    Transform* current = &root;
    size_t start = 0;
    while (current != nullptr && start < path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(start, end - start);
        Transform* found = nullptr;
        // The first child with a matching name is taken and the walk never backs up: if two
        // siblings are called "arm" and only the second has a "hand", "arm/hand" is not found.
        for (size_t i = 0; i < current->GetChildrenCount() && found == nullptr; ++i)
        {
            Transform* child = current->GetChild(i);
            if (child != nullptr && child->GetGameObject() != nullptr && name == child->GetGameObject()->GetName())
                found = child;
        }
        current = found;
        start = end + 1;
    }
    return current;
}

bool AnimationBinder::CalculateTargetPtr(int classID, Object& target, const std::string& attribute, void*& address,
                                         uint32_t& type)
{
    address = nullptr;
    type = kBoundNone;
    if (classID == kGameObjectClassID && attribute == "m_IsActive")
    {
        address = &target;
        type = kBoundGameObjectActive;
        return true;
    }
    if (classID == kTransformCurveClassID)
    {
        auto& transform = static_cast<Transform&>(target);
        if (attribute == "m_LocalPosition")
            type = kBoundLocalPosition;
        else if (attribute == "m_LocalRotation")
            type = kBoundLocalRotation;
        else if (attribute == "m_LocalScale")
            type = kBoundLocalScale;
        if (type != kBoundNone)
        {
            // The address is the transform itself, not the field, because these values are written
            // through its setters.
            address = &transform;
            return true;
        }
    }
    if (classID == kMaterialCurveClassID)
        return BindMaterialAttribute(attribute, address, type) && type != kBoundNone;
    // Script fields live in the managed heap, whose collector moves objects: they are not bound
    // by address.
    if (classID == kScriptClassID || target.GetCachedClassID() == kScriptClassID)
        return false;
    // The tree is cached under the target's own class rather than the key's, since a lookup by
    // base class can return a derived component with a different field layout.
    std::unique_ptr<TypeTree>& tree = TypeTreeCache()[target.GetCachedClassID()];
    if (tree == nullptr)
    {
        tree = std::make_unique<TypeTree>();
        GenerateTypeTreeOf(target, *tree, 0);
    }
    const TypeTree* node = tree->FindByPath(attribute);
    // A negative offset marks a node without a place in the object, so there is no address to
    // write to.
    if (node == nullptr || node->m_ByteOffset < 0)
        return false;
    type = KindOfNode(*node);
    address = reinterpret_cast<uint8_t*>(&target) + node->m_ByteOffset;
    return type != kBoundNone;
}

bool AnimationBinder::BindCurve(const CurveKey& key, Transform& root, BoundCurve& record)
{
    // Starting from an empty record means a failed bind leaves kind kBoundNone and null pointers,
    // which RebuildBindings keeps as a placeholder.
    record = BoundCurve();
    Transform* transform = FindRelativeTransform(root, key.path);
    if (transform == nullptr)
        return false;
    Object* target = FindTarget(key, *transform);
    if (target == nullptr)
        return false;
    void* address = nullptr;
    uint32_t type = kBoundNone;
    if (!CalculateTargetPtr(key.classID, *target, key.attribute, address, type))
        return false;
    record.targetInstanceID = target->GetInstanceID();
    record.targetAddress = address;
    record.boundType = type;
    record.targetObject = target;
    return true;
}

bool AnimationBinder::SetFloatValue(const BoundCurve& record, float value)
{
    const uint32_t kind = record.boundType & 0xF;
    switch (kind)
    {
    case kBoundFloat:
        *static_cast<float*>(record.targetAddress) = value;
        return true;
    case kBoundBool:
        *static_cast<uint8_t*>(record.targetAddress) = value > kBoolThreshold || value < -kBoolThreshold ? 1 : 0;
        return true;
    case kBoundGameObjectActive:
        static_cast<Vorta::GameObject*>(record.targetObject)->SetActive(value > kBoolThreshold || value < -kBoolThreshold);
        return true;
    case kBoundMaterialFloat:
    case kBoundMaterialVector:
    case kBoundMaterialScaleOffset:
    {
        auto* renderer = static_cast<Renderer*>(record.targetObject);
        const intptr_t index = reinterpret_cast<intptr_t>(record.targetAddress);
        // The material list may have changed since the curve was bound, so the index is checked at
        // each write.
        if (index < 0 || index >= renderer->GetMaterialCount())
            return false;
        Material* material = renderer->GetInstantiatedMaterial(static_cast<int>(index));
        if (material == nullptr)
            return false;
        FastPropertyName name;
        name.index = static_cast<int>((record.boundType >> 4) & 0xFFFFFu);
        const int component = static_cast<int>(record.boundType >> 28);
        if (kind == kBoundMaterialFloat)
            material->SetFloat(name, value);
        else if (kind == kBoundMaterialVector)
            material->SetColorIndexed(name, component, value);
        else
            material->SetTextureScaleAndOffsetIndexed(name, component, value);
        return true;
    }
    default:
        return false;
    }
}

// Only fields written straight into memory need this call; the other kinds that SetFloatValue
// writes go through a setter of their object.
void AnimationBinder::SetValueAwakeGeneric(const BoundCurve& record)
{
    const uint32_t kind = record.boundType & 0xF;
    if ((kind == kBoundFloat || kind == kBoundBool) && record.targetObject != nullptr)
        record.targetObject->AwakeAfterLoad(0);
}

// --- The component's bindings ---

void Animation::ClearBindings()
{
    m_BoundCurves.clear();
    // Zero is the "not checked" value, so an earlier liveness result cannot vouch for records
    // bound later.
    m_TargetsAliveAt = 0;
    m_AnimatedTransforms.clear();
    m_TransformChangeMask = 0;
    m_ActiveStateCacheCount = 0;
    // The states' curve slots are indexed like the bound records, so they have to go when those
    // records go.
    for (AnimationState* state : m_States)
        state->FreeCurves();
}

namespace
{
// Visits the keys of the clip's curves in binding order: rotation, position, scale, then float
// curves, with each record's cached hash (computed here on first use) and its curve.
template <class Visit>
void ForEachCurveKey(AnimationClip& clip, Visit visit)
{
    auto transformCurves = [&](auto& records, const char* attribute) {
        for (auto& record : records)
        {
            // The hash is stored back into the clip's record, so the strings are hashed once and
            // later visits reuse the result. This is why the clip is taken as non-const.
            if (record.hash == 0)
                record.hash = AnimationBinder::HashCurve(record.path, attribute);
            // The curve is passed untyped because the lists hold different curve classes; the
            // visitor has to cast by the kind of the target.
            visit(CurveKey{record.path, kTransformCurveClassID, attribute, 0, record.hash}, &record.curve,
                  record.curve.GetKeyCount());
        }
    };
    transformCurves(clip.GetRotationCurves(), "m_LocalRotation");
    transformCurves(clip.GetPositionCurves(), "m_LocalPosition");
    transformCurves(clip.GetScaleCurves(), "m_LocalScale");
    for (FloatCurve& record : clip.GetFloatCurves())
    {
        if (record.hash == 0)
            record.hash = AnimationBinder::HashCurve(record.path, record.attribute);
        visit(CurveKey{record.path, record.classID, record.attribute, record.script.GetInstanceID(), record.hash},
              &record.curve, record.curve.GetKeyCount());
    }
}
} // namespace

// Works in two passes over the clips: the first collects the distinct keys and binds them, the
// second gives each state its curves. Without a root transform the bindings end up empty, yet the
// rebind flag is still cleared.
void Animation::RebuildBindings()
{
    std::unordered_map<CurveKey, size_t, CurveKeyHash> lookup;
    lookup.reserve(1024);
    std::vector<const CurveKey*> keys;
    ClearBindings();
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (root != nullptr)
    {
        for (AnimationState* state : m_States)
            if (state->GetClip() != nullptr)
                ForEachCurveKey(*state->GetClip(), [&](const CurveKey& key, void*, int) {
                    // The size is read before the insertion, so a new key gets the next free index
                    // and a known key keeps its own. If one clip has keys A and B and the next has
                    // B and C, the indices are A 0, B 1, C 2.
                    auto [at, added] = lookup.emplace(key, lookup.size());
                    if (added)
                        keys.push_back(&at->first);
                });
        m_BoundCurves.resize(keys.size());
        std::vector<Transform*> marked;
        for (size_t k = 0; k < keys.size(); ++k)
        {
            const CurveKey& key = *keys[k];
            // A key that fails to bind keeps its empty record, because removing it would shift the
            // indices held in the lookup.
            if (!AnimationBinder::BindCurve(key, *root, m_BoundCurves[k]) || key.classID != kTransformCurveClassID)
                continue;
            marked.push_back(static_cast<Transform*>(m_BoundCurves[k].targetObject));
            if (key.attribute.rfind("m_LocalRotation", 0) == 0)
                m_TransformChangeMask |= Transform::kRotationChanged;
            else if (key.attribute.rfind("m_LocalPosition", 0) == 0)
                m_TransformChangeMask |= Transform::kPositionChanged;
            else if (key.attribute.rfind("m_LocalScale", 0) == 0)
                m_TransformChangeMask |= Transform::kScaleChanged;
        }
        // The top-most animated transforms, depth first: a marked one is taken and its children
        // are not visited.
        std::vector<Transform*> pending{root};
        while (!pending.empty())
        {
            Transform* transform = pending.back();
            pending.pop_back();
            if (std::find(marked.begin(), marked.end(), transform) != marked.end())
            {
                m_AnimatedTransforms.push_back(transform);
                continue;
            }
            // Children are pushed last to first so that the first child is popped first, which
            // gives hierarchy order.
            for (size_t i = transform->GetChildrenCount(); i-- > 0;)
                if (Transform* child = transform->GetChild(i))
                    pending.push_back(child);
        }
        for (AnimationState* state : m_States)
        {
            state->AllocateCurves(m_BoundCurves.size());
            if (state->GetClip() == nullptr)
                continue;
            ForEachCurveKey(*state->GetClip(), [&](const CurveKey& key, void* curve, int keyCount) {
                // A curve with fewer than two keys keeps its bound record, but the state gets no
                // curve in that slot.
                if (keyCount < 2)
                    return;
                auto found = lookup.find(key);
                if (found == lookup.end())
                    return;
                const BoundCurve& record = m_BoundCurves[found->second];
                const uint32_t kind = record.boundType & 0xF;
                // A state can exclude transforms from its mix; its slot then stays unset while
                // other states may still drive the same record.
                if ((kind == kBoundLocalPosition || kind == kBoundLocalRotation || kind == kBoundLocalScale) &&
                    !state->ShouldMixTransform(*static_cast<Transform*>(record.targetObject)))
                    return;
                state->SetCurve(found->second, curve);
            });
        }
    }
    m_ActiveStateCacheCount = 0;
    m_DirtyMask &= ~kRebindDirty;
}

void AnimationBinder::SampleAnimationClip(Vorta::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    Transform* root = gameObject.GetTransform();
    if (root == nullptr)
        return;
    const float t = WrapTime(time, clip.GetRange(), wrapMode);
    ForEachCurveKey(clip, [&](const CurveKey& key, void* curve, int keyCount) {
        BoundCurve record;
        // An empty curve has nothing to sample, and a key that does not bind is skipped without
        // stopping the rest.
        if (keyCount == 0 || !BindCurve(key, *root, record))
            return;
        auto* transform = static_cast<Transform*>(record.targetObject);
        switch (record.boundType & 0xF)
        {
        case kBoundLocalPosition:
            transform->SetLocalPosition(static_cast<AnimationCurveVector3*>(curve)->SampleClamped(t));
            break;
        case kBoundLocalScale:
            transform->SetLocalScale(static_cast<AnimationCurveVector3*>(curve)->SampleClamped(t));
            break;
        case kBoundLocalRotation:
        {
            const Quaternionf q = static_cast<AnimationCurveQuaternion*>(curve)->SampleClamped(t);
            // Sampling componentwise can leave a quaternion off unit length, and dividing by a
            // length near zero would blow up. For example (0, 0, 0.6, 0.8) has length 1 and stays
            // as it is.
            const float length = std::sqrt(Dot(q, q));
            transform->SetLocalRotation(length < 0.00001f ? Quaternionf(0, 0, 0, 1)
                                                           : Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length));
            break;
        }
        default:
            // The target is woken only after a successful write, so a refused value does not
            // trigger a needless re-read.
            if (SetFloatValue(record, static_cast<AnimationCurve*>(curve)->SampleClamped(t)))
                SetValueAwakeGeneric(record);
            break;
        }
    });
}
