/*
 * Lets scripts create, sample and edit a gradient that lives in native memory. Incoming key arrays
 * are checked first, then turned into a pointer and a count and handed to the gradient. Outgoing
 * keys travel the other way, from 8-bit colours and 16-bit times to floats in a new managed array.
 * Functions that need the native gradient get it through OrRaise and stop when it yields null.
 */
#include "Runtime/Bindings/OwnedNativeRecord.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cmath>

// VortaEngine.Gradient: the managed object owns one native gradient through its first field,
// m_Ptr. Key arrays cross as raw records: GradientColorKey (Color, time) of 20 bytes and
// GradientAlphaKey (alpha, time) of 8, the layouts of both sides.

namespace
{
// Four colour floats and a time make 5 * 4 = 20 bytes. KeysOf reinterprets script memory as these
// structs, so an added field or padding must fail the build instead of shifting every key after
// the first.
static_assert(sizeof(GradientColorKey) == 20, "colour keys are copied as 20-byte records");
static_assert(sizeof(GradientAlphaKey) == 8, "alpha keys are copied as 8-byte records");

using OwnedGradient = OwnedNativeRecord<Gradient>;

// Finds the key class in the same image as the gradient's own class, so no class pointer has to be
// cached.
MonoClass* KeyClass(MonoObject* self, const char* name)
{
    return mono_class_from_name(mono_class_get_image(mono_object_get_class(self)), "VortaEngine", name);
}

// Refused arrays are logged and change nothing.
bool ValidKeys(MonoArray* keys, const char* missing, const char* tooMany)
{
    // Null is refused, but an empty array passes and reaches the gradient as a null pointer with
    // count 0.
    if (keys == nullptr)
    {
        VORTA_ERROR("%s", missing);
        return false;
    }
    // The length is compared before it is narrowed to int, so a huge one cannot wrap and slip
    // under the limit.
    const size_t count = GetScriptingArrayLengthNoCheck(keys);
    if (count > static_cast<size_t>(Gradient::kMaxKeys))
    {
        // tooMany is itself the format string and must hold two %d: the limit, then the given
        // count.
        VORTA_ERROR(tooMany, Gradient::kMaxKeys, static_cast<int>(count));
        return false;
    }
    return true;
}

bool ValidColorKeys(MonoArray* keys)
{
    return ValidKeys(keys, "SetKeys: Invalid input ColorKey array", "Max number of color keys is %d (given %d)");
}

bool ValidAlphaKeys(MonoArray* keys)
{
    return ValidKeys(keys, "SetKeys: Invalid input AlphaKey array", "Max number of alpha keys is %d (given %d)");
}

// Points straight into the managed array without copying, so the result is usable only while that
// array lives. Callers run the matching Valid check first, which also guarantees that the length
// fits an int.
template <class Key>
const Key* KeysOf(MonoArray* keys, int& count)
{
    count = static_cast<int>(GetScriptingArrayLengthNoCheck(keys));
    return count > 0 ? static_cast<const Key*>(GetScriptingArrayElementAddress(keys, 0, sizeof(Key))) : nullptr;
}

void Gradient_Init(MonoObject* self)
{
    OwnedGradient::Create(self);
}

void Gradient_Cleanup(MonoObject* self)
{
    OwnedGradient::Destroy(self);
}

// A NaN time counts as 1.
ColorRGBAf Gradient_Evaluate(MonoObject* self, float time)
{
    Gradient* gradient = OwnedGradient::OrRaise(self);
    if (gradient == nullptr)
        return ColorRGBAf();
    // The test is negated on purpose: every comparison with NaN is false, so NaN enters this
    // branch. A time of 1.5 becomes 1 and -0.2 becomes 0.
    if (!(time <= 1.0F))
        time = 1.0F;
    else if (time < 0.0F)
        time = 0.0F;
    // The gradient answers in bytes, so a channel of 128 reaches the script as about 0.502.
    const ColorRGBA32 c = gradient->Evaluate(time);
    return ColorRGBAf(c.r / 255.0F, c.g / 255.0F, c.b / 255.0F, c.a / 255.0F);
}

MonoArray* Gradient_get_colorKeys(MonoObject* self)
{
    Gradient* gradient = OwnedGradient::OrRaise(self);
    if (gradient == nullptr)
        return nullptr;
    const int count = gradient->GetNumColorKeys();
    MonoArray* array = mono_array_new(mono_domain_get(), KeyClass(self, "GradientColorKey"), count);
    for (int i = 0; i < count; ++i)
    {
        const ColorRGBA32& key = gradient->GetKey(i);
        auto* out = static_cast<GradientColorKey*>(GetScriptingArrayElementAddress(array, i, sizeof(GradientColorKey)));
        // Alpha is fixed at 1 because entry i's alpha byte belongs to alpha key i, which the other
        // getter reads from the same GetKey(i).
        out->color = ColorRGBAf(key.r / 255.0F, key.g / 255.0F, key.b / 255.0F, 1.0F);
        // Times are stored as 0 to 65535, so 65535 reads back as exactly 1 and 32768 as about
        // 0.50001.
        out->time = gradient->GetColorTime(i) / 65535.0F;
    }
    return array;
}

MonoArray* Gradient_get_alphaKeys(MonoObject* self)
{
    Gradient* gradient = OwnedGradient::OrRaise(self);
    if (gradient == nullptr)
        return nullptr;
    const int count = gradient->GetNumAlphaKeys();
    MonoArray* array = mono_array_new(mono_domain_get(), KeyClass(self, "GradientAlphaKey"), count);
    for (int i = 0; i < count; ++i)
    {
        auto* out = static_cast<GradientAlphaKey*>(GetScriptingArrayElementAddress(array, i, sizeof(GradientAlphaKey)));
        out->alpha = gradient->GetKey(i).a / 255.0F;
        // Alpha keys have times of their own, so alpha key i may sit elsewhere than colour key i.
        out->time = gradient->GetAlphaTime(i) / 65535.0F;
    }
    return array;
}

void Gradient_set_colorKeys(MonoObject* self, MonoArray* keys)
{
    // The array is checked before the native gradient, so a bad array is only logged, even if the
    // gradient is missing too.
    if (!ValidColorKeys(keys))
        return;
    if (Gradient* gradient = OwnedGradient::OrRaise(self))
    {
        int count;
        const GradientColorKey* first = KeysOf<GradientColorKey>(keys, count);
        gradient->SetColorKeys(first, count);
    }
}

void Gradient_set_alphaKeys(MonoObject* self, MonoArray* keys)
{
    if (!ValidAlphaKeys(keys))
        return;
    if (Gradient* gradient = OwnedGradient::OrRaise(self))
    {
        int count;
        const GradientAlphaKey* first = KeysOf<GradientAlphaKey>(keys, count);
        gradient->SetAlphaKeys(first, count);
    }
}

void Gradient_SetKeys(MonoObject* self, MonoArray* colorKeys, MonoArray* alphaKeys)
{
    // Both arrays must pass before either is applied, so a bad alpha array leaves the colours
    // unchanged as well. A bad colour array ends the test early and logs a single message.
    if (!ValidColorKeys(colorKeys) || !ValidAlphaKeys(alphaKeys))
        return;
    if (Gradient* gradient = OwnedGradient::OrRaise(self))
    {
        int colorCount, alphaCount;
        const GradientColorKey* colors = KeysOf<GradientColorKey>(colorKeys, colorCount);
        const GradientAlphaKey* alphas = KeysOf<GradientAlphaKey>(alphaKeys, alphaCount);
        gradient->SetKeys(colors, colorCount, alphas, alphaCount);
    }
}

using InternalCalls::Add;
} // namespace

void RegisterGradientBindings()
{
    Add("VortaEngine.Gradient::Init", reinterpret_cast<const void*>(&Gradient_Init));
    Add("VortaEngine.Gradient::Cleanup", reinterpret_cast<const void*>(&Gradient_Cleanup));
    Add("VortaEngine.Gradient::Evaluate", reinterpret_cast<const void*>(&Gradient_Evaluate));
    Add("VortaEngine.Gradient::get_colorKeys", reinterpret_cast<const void*>(&Gradient_get_colorKeys));
    Add("VortaEngine.Gradient::set_colorKeys", reinterpret_cast<const void*>(&Gradient_set_colorKeys));
    Add("VortaEngine.Gradient::get_alphaKeys", reinterpret_cast<const void*>(&Gradient_get_alphaKeys));
    Add("VortaEngine.Gradient::set_alphaKeys", reinterpret_cast<const void*>(&Gradient_set_alphaKeys));
    Add("VortaEngine.Gradient::SetKeys", reinterpret_cast<const void*>(&Gradient_SetKeys));
}
