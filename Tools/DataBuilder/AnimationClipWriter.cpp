/*
 * Turns the scene's animation clip descriptions into AnimationClip objects placed in the shared
 * asset file. CreateAnimationClips works on a copy of each description's fields: it takes the
 * compression flag and the dense rates out, fills in what was left out, and has
 * SetSerializedFields write the rest into the new clip, with object references going through
 * ResolveClipReference. The checks then run on the clip itself, so they see what the transfer
 * produced and not the text of the description. A clip is placed and its name noted after all of
 * this has succeeded; the first failure ends the whole run.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/MuscleClipBuilder.h"
#include "Tools/DataBuilder/LevelAssets.h"
#include "Tools/DataBuilder/SerializedFieldWriter.h"

#include <cmath>
#include <string>

namespace
{
// A step in a curve is an infinite slope; a slope that is no number is refused like a value.
bool IsSlope(float slope)
{
    return !std::isnan(slope);
}

// Works on anything that can be indexed: CheckClip asks for 4 components of a rotation, 3 of a
// position or scale and 1 of a FloatView.
template <class Value>
bool AllFinite(const Value& value, int components)
{
    for (int c = 0; c < components; ++c)
        if (!std::isfinite(value[c]))
            return false;
    return true;
}

template <class Value>
bool AllSlopes(const Value& value, int components)
{
    for (int c = 0; c < components; ++c)
        if (!IsSlope(value[c]))
            return false;
    return true;
}

// Gives a plain float the indexing that AllFinite and AllSlopes need, so float curves share
// CheckKeys with the vector ones. The index is ignored, which is right for the component count of
// 1 it is used with.
struct FloatView
{
    float value;
    float operator[](int) const { return value; }
};

// `view` turns a key's value or slope into something that can be indexed. The first bad key is
// logged with its place in the description and ends the check; a curve without keys passes.
template <class Curve, class Get>
bool CheckKeys(const Curve& curve, int components, const std::string& where, Get view)
{
    for (int k = 0; k < curve.GetKeyCount(); ++k)
    {
        const auto& key = curve.GetKey(k);
        const std::string at = where + ".m_Curve[" + std::to_string(k) + "]";
        if (!std::isfinite(key.time) || !AllFinite(view(key.value), components) ||
            !AllSlopes(view(key.inSlope), components) || !AllSlopes(view(key.outSlope), components))
        {
            VORTA_ERROR("%s: a key's time, value or slopes are not finite numbers", at.c_str());
            return false;
        }
        // Equal times are allowed: 0, 1, 1 passes, while 0, 1, 0.5 is refused at key 2. The finite
        // check has to come first, because a comparison with NaN is false and would let the key
        // through.
        if (k > 0 && key.time < curve.GetKey(k - 1).time)
        {
            VORTA_ERROR("%s: the key at %g comes after one at %g; keys must be in time order", at.c_str(),
                        static_cast<double>(key.time), static_cast<double>(curve.GetKey(k - 1).time));
            return false;
        }
    }
    return true;
}

// The values can already be indexed, so the lambda hands each one back by reference, without a
// copy.
template <class Records>
bool CheckCompoundCurves(Records& records, int components, const std::string& where)
{
    for (size_t i = 0; i < records.size(); ++i)
        if (!CheckKeys(records[i].curve, components, where + "[" + std::to_string(i) + "].curve",
                       [](const auto& value) -> const auto& { return value; }))
            return false;
    return true;
}

// What the clip's transfer took from the description: every key and event at a finite time in
// time order, values finite.
bool CheckClip(AnimationClip& clip, const std::string& where)
{
    if (!CheckCompoundCurves(clip.GetRotationCurves(), 4, where + ".m_RotationCurves") ||
        !CheckCompoundCurves(clip.GetPositionCurves(), 3, where + ".m_PositionCurves") ||
        !CheckCompoundCurves(clip.GetScaleCurves(), 3, where + ".m_ScaleCurves"))
        return false;
    for (size_t i = 0; i < clip.GetFloatCurves().size(); ++i)
        if (!CheckKeys(clip.GetFloatCurves()[i].curve, 1, where + ".m_FloatCurves[" + std::to_string(i) + "].curve",
                       [](float value) { return FloatView{value}; }))
            return false;
    // The keys of these curves hold objects, so there are no slopes or numbers to test and the
    // times are all that is checked.
    for (size_t i = 0; i < clip.GetPPtrCurves().size(); ++i)
    {
        const auto& keys = clip.GetPPtrCurves()[i].curve;
        for (size_t k = 0; k < keys.size(); ++k)
            if (!std::isfinite(keys[k].time) || (k > 0 && keys[k].time < keys[k - 1].time))
            {
                VORTA_ERROR("%s.m_PPtrCurves[%zu].curve[%zu]: keys must be at finite times in time order",
                            where.c_str(), i, k);
                return false;
            }
    }
    const AnimationClip::Events& events = clip.GetEvents();
    for (size_t i = 0; i < events.size(); ++i)
        if (!std::isfinite(events[i].time) || !std::isfinite(events[i].floatParameter) ||
            (i > 0 && events[i].time < events[i - 1].time))
        {
            VORTA_ERROR("%s.m_Events[%zu]: events must be at finite times in time order, with finite numbers",
                        where.c_str(), i);
            return false;
        }
    if (!std::isfinite(clip.GetSampleRate()))
    {
        VORTA_ERROR("%s.m_SampleRate: the sample rate is not a finite number", where.c_str());
        return false;
    }
    return true;
}
// A value made here has no place of its own in the description, so it carries the place of the
// record or key it is filled into.
DescribedValue Number(double value, const std::string& where)
{
    DescribedValue number;
    number.kind = DescribedValue::kNumber;
    number.number = value;
    number.where = where;
    return number;
}

DescribedValue Text(const std::string& where)
{
    DescribedValue text;
    text.kind = DescribedValue::kString;
    text.where = where;
    return text;
}

DescribedValue NullReference(const std::string& where)
{
    DescribedValue reference;
    reference.kind = DescribedValue::kNullReference;
    reference.where = where;
    return reference;
}

// Zero of the same shape as a key's value: a number, or a list of as many numbers.
DescribedValue ZeroLike(const DescribedValue& value)
{
    // Whatever is not a list gets a single number, so a key value of 5 leads to a slope of 0.
    if (value.kind != DescribedValue::kList)
        return Number(0.0, value.where);
    DescribedValue zero;
    zero.kind = DescribedValue::kList;
    zero.where = value.where;
    // A list keeps its entries in `components` or in `elements`, and isComponents tells which. The
    // zeros go into `elements` either way: a value of three components gives a list of three
    // zeros.
    const size_t count = value.isComponents ? value.components.size() : value.elements.size();
    for (size_t i = 0; i < count; ++i)
        zero.elements.push_back(Number(0.0, value.where));
    return zero;
}

// Adds the field when it is absent and never replaces one that was given. A record that is not an
// object is left as it is.
void Default(DescribedValue& record, const char* name, const DescribedValue& value)
{
    if (record.kind == DescribedValue::kObject && record.fields.find(name) == record.fields.end())
        record.fields[name] = value;
}

// What a new curve, key or event of a description may leave out, as a new one of the clip's
// records holds it: the object's own path, no script, clamped ends, flat slopes, an event
// without arguments.
void FillClipDefaults(DescribedFields& fields)
{
    for (const char* list : {"m_RotationCurves", "m_PositionCurves", "m_ScaleCurves", "m_FloatCurves", "m_PPtrCurves"})
    {
        auto found = fields.find(list);
        if (found == fields.end() || found->second.kind != DescribedValue::kList)
            continue;
        // These two lists are the ones whose records get a default script; on the other curves no
        // such field is added.
        const bool hasScript = std::string(list) == "m_FloatCurves" || std::string(list) == "m_PPtrCurves";
        for (DescribedValue& record : found->second.elements)
        {
            Default(record, "path", Text(record.where));
            if (hasScript)
                Default(record, "script", NullReference(record.where));
            auto curve = record.fields.find("curve");
            // An object-reference curve is a bare list of keys, without infinity modes or slopes,
            // so its record is finished once path and script are filled.
            if (std::string(list) == "m_PPtrCurves" || curve == record.fields.end() ||
                curve->second.kind != DescribedValue::kObject)
                continue;
            Default(curve->second, "m_PreInfinity", Number(kCurveInternalClamp, curve->second.where));
            Default(curve->second, "m_PostInfinity", Number(kCurveInternalClamp, curve->second.where));
            auto keys = curve->second.fields.find("m_Curve");
            if (keys == curve->second.fields.end() || keys->second.kind != DescribedValue::kList)
                continue;
            for (DescribedValue& key : keys->second.elements)
            {
                // The slopes copy their shape from the value, so a key without one gets no slopes
                // either. A value of [1, 2, 3] gives inSlope and outSlope [0, 0, 0].
                auto value = key.fields.find("value");
                if (key.kind != DescribedValue::kObject || value == key.fields.end())
                    continue;
                const DescribedValue zero = ZeroLike(value->second);
                Default(key, "inSlope", zero);
                Default(key, "outSlope", zero);
            }
        }
    }
    auto events = fields.find("m_Events");
    if (events == fields.end() || events->second.kind != DescribedValue::kList)
        return;
    for (DescribedValue& event : events->second.elements)
    {
        Default(event, "functionName", Text(event.where));
        Default(event, "data", Text(event.where));
        Default(event, "objectReferenceParameter", NullReference(event.where));
        // The event's time is not among the defaults, here or above; it stays as the description
        // has it.
        for (const char* number : {"floatParameter", "intParameter", "messageOptions"})
            Default(event, number, Number(0.0, event.where));
    }
}
// Takes the curves' "dense" rates out of the description (the clip does not store them): a rate
// in frames per second above 0, at most 1000, one rate for every dense curve of a clip.
bool TakeDenseRates(DescribedFields& fields, const std::string& where, DenseCurveRates& rates)
{
    const DescribedValue* first = nullptr;
    // Object-reference curves are not in this list, so a "dense" on one of them is not taken out.
    for (const char* list : {"m_PositionCurves", "m_RotationCurves", "m_ScaleCurves", "m_FloatCurves"})
    {
        auto found = fields.find(list);
        if (found == fields.end() || found->second.kind != DescribedValue::kList)
            continue;
        for (size_t i = 0; i < found->second.elements.size(); ++i)
        {
            DescribedValue& record = found->second.elements[i];
            auto dense = record.fields.find("dense");
            if (record.kind != DescribedValue::kObject || dense == record.fields.end())
                continue;
            const std::string at = where + ".fields." + list + "[" + std::to_string(i) + "].dense";
            const DescribedValue& rate = dense->second;
            // Written as !(x > 0) so that NaN is refused as well. 0 fails, 0.5 and 1000 pass, and
            // infinity fails the upper bound.
            if (rate.kind != DescribedValue::kNumber || !(rate.number > 0.0) || rate.number > 1000.0)
            {
                VORTA_ERROR("%s: a dense curve's rate is a number of frames a second above 0 and at most 1000",
                            at.c_str());
                return false;
            }
            if (first != nullptr && first->number != rate.number)
            {
                VORTA_ERROR("%s: the clip samples its dense curves at one rate: %g here, %g at %s", at.c_str(),
                            rate.number, first->number, first->where.c_str());
                return false;
            }
            first = first != nullptr ? first : &rate;
            // The rate is filed under the list's name and the record's index. No record is removed
            // here, so the index still fits the list when the muscle clip is built.
            rates[{list, i}] = static_cast<float>(rate.number);
            record.fields.erase(dense);
        }
    }
    return true;
}
} // namespace

bool DataBuilder::ResolveClipReference(const DescribedValue& value, int fieldClassID, const std::string& source,
                                       const std::string& where, const SerializedReferenceResolver& typed,
                                       int& instanceID, std::string& reason)
{
    // Handles the cases peculiar to clips and leaves the rest to `typed`. When it refuses a value
    // itself it sets `reason`; it sets instanceID from a script once that script is found.
    if (value.kind == DescribedValue::kReference || value.kind == DescribedValue::kPrefab)
    {
        reason = "a clip names assets of its scene, not game objects";
        return false;
    }
    // A curve's script is named by its class, as a script component's is.
    if (fieldClassID == MonoScript::kClassID && value.kind == DescribedValue::kString)
    {
        // The callback passes a script object that had to be made on to PlaceScript.
        MonoScript* script = m_ScriptWriter.ScriptForClass(value.text, where, [this](Object& made) { PlaceScript(made); });
        if (script == nullptr)
        {
            reason = "names no behaviour class of the script assemblies (\"" + value.text + "\")";
            return false;
        }
        instanceID = script->GetInstanceID();
        return true;
    }
    // A key of an object-reference curve holds any object: of assets sharing its name, the class
    // must be given.
    if (fieldClassID == Object::kClassID && value.kind == DescribedValue::kString)
        return ResolveNamedAsset(value, source, instanceID, reason);
    return typed(value, fieldClassID, instanceID, reason);
}

bool DataBuilder::CreateAnimationClips(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (const AnimationClipDescription& description : scene.animationClips)
    {
        const std::string where = scene.path + ": " + description.where;
        auto* clip = CreateBuiltObject<AnimationClip>(kMemAnimation, where, "animation");
        if (clip == nullptr)
            return false;
        ResetAndAwakeNewObject(*clip);
        clip->SetName(description.name.c_str());
        // Both resolvers are made anew for each clip, since `typed` is tied to this clip's
        // instance ID and `where` to its description.
        const SerializedReferenceResolver typed = ReferencesFrom(clip->GetInstanceID(), scene.path);
        const SerializedReferenceResolver references = [this, &scene, where, typed](const DescribedValue& value,
                                                                                    int fieldClassID, int& instanceID,
                                                                                    std::string& reason) {
            return ResolveClipReference(value, fieldClassID, scene.path, where, typed, instanceID, reason);
        };
        // Compression applies when the clip is written: the description's rotation curves are read
        // as plain ones, and the flag is set afterwards.
        DescribedFields fields = description.fields;
        bool compressed = false;
        if (auto flag = fields.find("m_Compressed"); flag != fields.end())
        {
            // The flag goes through the same field writer as the other fields and is then read
            // back from the clip. Erasing it from the copy keeps the second SetSerializedFields
            // from setting it again.
            DescribedFields only{{flag->first, flag->second}};
            if (!SetSerializedFields(*clip, only, where, references))
                return false;
            compressed = clip->IsCompressed();
            clip->SetCompressed(false);
            fields.erase(flag);
        }
        // Has to run before the fields are written, because the clip has no field for these rates;
        // they travel in `dense` to BuildGenericMuscleClip.
        DenseCurveRates dense;
        if (!TakeDenseRates(fields, where, dense))
            return false;
        FillClipDefaults(fields);
        if (!SetSerializedFields(*clip, fields, where, references) || !CheckClip(*clip, where + ".fields"))
            return false;
        clip->SetCompressed(compressed);
        // Comes after CheckClip, so the muscle clip is built from keys known to be finite and in
        // time order.
        if (clip->IsAnimatorMotion() && !BuildGenericMuscleClip(*clip, dense, where))
            return false;
        clip->ClipWasModified(false);
        // The name is noted under the scene's path, the same pair FindSceneAsset uses when a
        // controller asks for a clip, so clips have to be created before controllers.
        PlaceNext(assets.sharedFile, *clip);
        assets.preloadAssets.push_back(clip->GetInstanceID());
        NoteNamedAsset(scene.path, description.name, *clip);
    }
    return true;
}
