/*
 * Keeps a material's friction and bounce fields in step with a kit material in the main scene. A
 * setter checks or translates its value, stores it and calls UpdateKitMaterial, which builds a
 * descriptor with MakeKitDesc and creates or overwrites the kit material; loaded fields take the
 * same path through AwakeAfterLoad. The physics manager's default material is written to material
 * 0 as well. Combine modes are stored in the kit's numbering and translated only in the script
 * accessors.
 */
#include "Runtime/Physics/PhysicMaterial.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr uint32_t kAnisotropicFlag = 1;

// Script numbering to the kit's and back: multiply and minimum swap places.
int ScriptToKitCombine(int mode)
{
    // Script values outside 1 to 3 become average, so 7 is stored just as 0 would be.
    switch (mode)
    {
    case 1:
        return PhysicsKit::kCombineMultiply;
    case 2:
        return PhysicsKit::kCombineMin;
    case 3:
        return PhysicsKit::kCombineMax;
    default:
        return PhysicsKit::kCombineAverage;
    }
}

int KitToScriptCombine(int mode)
{
    switch (mode)
    {
    case PhysicsKit::kCombineMultiply:
        return 1;
    case PhysicsKit::kCombineMin:
        return 2;
    case PhysicsKit::kCombineMax:
        return 3;
    default:
        return 0;
    }
}

// A negative value is refused with the message and stored as 0.
float NotNegative(const PhysicMaterial& material, const char* field, float value)
{
    if (value < 0.0F)
    {
        VORTA_ERROR("Physics material %s cannot have %s = %f", material.GetName(), field, value);
        return 0.0F;
    }
    return value;
}
} // namespace

int ResolvePhysicMaterialIndex(PPtr<Object> material)
{
    // The cast gives null for an empty reference or an object of another class. These, and a
    // material whose index is still -1, fall back to material 0, so shapes get an index that is
    // never negative.
    auto* physicMaterial = dynamic_cast<PhysicMaterial*>(static_cast<Object*>(material));
    return physicMaterial != nullptr && physicMaterial->GetMaterialIndex() >= 0 ? physicMaterial->GetMaterialIndex()
                                                                               : 0;
}

PhysicMaterial::~PhysicMaterial()
{
    // The test for an index above 0 leaves out -1 (nothing was created) and the shared material 0,
    // which must outlive any single material.
    if (PhysicsKit::Scene* scene = GetDynamicsScene(); scene != nullptr && m_MaterialIndex > 0)
        scene->ReleaseMaterial(m_MaterialIndex);
}

void PhysicMaterial::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "PhysicMaterial", sizeof(PhysicMaterial),
                              ProduceObject<PhysicMaterial>, false);
    ::RegisterTransferFunctions<PhysicMaterial>();
}

void PhysicMaterial::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void PhysicMaterial::Reset()
{
    // Only the fields change here; the kit material follows at the next AwakeAfterLoad or setter
    // call.
    NamedObject::Reset();
    m_FrictionDirection2 = Vector3f(0, 0, 0);
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.4F;
    m_StaticFriction = 0.4F;
    m_Bounciness = 0.0F;
    m_DynamicFriction2 = 0.0F;
    m_StaticFriction2 = 0.0F;
}

void PhysicMaterial::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    UpdateKitMaterial();
}

PhysicsKit::MaterialDesc PhysicMaterial::MakeKitDesc() const
{
    PhysicsKit::MaterialDesc desc;
    // Loaded fields have not passed the setters' checks, so they are limited here on the way to
    // the kit while the stored values stay as they are: a loaded bounciness of 1.5 reaches the kit
    // as 1, and -0.2 as 0.
    desc.dynamicFriction = std::max(m_DynamicFriction, 0.0F);
    desc.staticFriction = std::max(m_StaticFriction, 0.0F);
    desc.restitution = m_Bounciness < 0.0F ? 0.0F : std::min(1.0F, m_Bounciness);
    desc.dynamicFrictionV = m_DynamicFriction2;
    desc.staticFrictionV = m_StaticFriction2;
    desc.frictionCombineMode = std::clamp(m_FrictionCombine, 0, 3);
    desc.restitutionCombineMode = std::clamp(m_BounceCombine, 0, 3);
    // A direction shorter than 0.1 counts as none and turns anisotropy off, which also keeps the
    // division below away from zero. A longer one is normalised: (0, 0, 2) becomes (0, 0, 1).
    const float length = Magnitude(m_FrictionDirection2);
    if (length < 0.1F)
    {
        desc.anisotropyDirection = Vector3f(0, 0, 0);
        desc.flags &= ~kAnisotropicFlag;
    }
    else
    {
        desc.anisotropyDirection = m_FrictionDirection2 / length;
        desc.flags |= kAnisotropicFlag;
    }
    return desc;
}

bool PhysicMaterial::IsDefaultMaterial() const
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // The nonzero test keeps a material with the ID 0 from ever counting as the default.
    return manager != nullptr && manager->GetDefaultMaterial().GetInstanceID() == GetInstanceID() &&
           GetInstanceID() != 0;
}

void PhysicMaterial::UpdateKitMaterial()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    const PhysicsKit::MaterialDesc desc = MakeKitDesc();
    // An existing kit material is overwritten in place, so the index that shapes already hold
    // stays valid.
    if (m_MaterialIndex >= 0)
        scene->SetMaterial(m_MaterialIndex, desc);
    else
        m_MaterialIndex = scene->CreateMaterial(desc);
    // Every field of the default material reaches material 0 at once.
    if (IsDefaultMaterial())
        CopyToDefaultMaterial();
}

void PhysicMaterial::CopyToDefaultMaterial()
{
    if (PhysicsKit::Scene* scene = GetDynamicsScene())
        scene->SetMaterial(0, MakeKitDesc());
}

void PhysicMaterial::SetDynamicFriction(float value)
{
    m_DynamicFriction = NotNegative(*this, "dynamicFriction", value);
    UpdateKitMaterial();
}

void PhysicMaterial::SetStaticFriction(float value)
{
    m_StaticFriction = NotNegative(*this, "staticFriction", value);
    UpdateKitMaterial();
}

void PhysicMaterial::SetBounciness(float value)
{
    if (value < 0.0F || value > 1.0F)
        VORTA_ERROR("Physics material %s cannot have bounciness = %f", GetName(), value);
    // A value out of range is reported and still stored at the nearest limit: 1.5 becomes 1.
    m_Bounciness = std::clamp(value, 0.0F, 1.0F);
    UpdateKitMaterial();
}

void PhysicMaterial::SetFrictionDirection2(const Vector3f& direction)
{
    // Stored at its given length, so the getter returns what was set; MakeKitDesc does the
    // normalising.
    m_FrictionDirection2 = direction;
    UpdateKitMaterial();
}

void PhysicMaterial::SetDynamicFriction2(float value)
{
    m_DynamicFriction2 = NotNegative(*this, "dynamicFriction2", value);
    UpdateKitMaterial();
}

void PhysicMaterial::SetStaticFriction2(float value)
{
    m_StaticFriction2 = NotNegative(*this, "staticFriction2", value);
    UpdateKitMaterial();
}

int PhysicMaterial::GetFrictionCombine() const
{
    return KitToScriptCombine(m_FrictionCombine);
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    m_FrictionCombine = ScriptToKitCombine(mode);
    UpdateKitMaterial();
}

int PhysicMaterial::GetBounceCombine() const
{
    return KitToScriptCombine(m_BounceCombine);
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    m_BounceCombine = ScriptToKitCombine(mode);
    UpdateKitMaterial();
}

PhysicMaterial* PhysicMaterial::CreateFromCode(const char* name)
{
    auto* material = CreateObjectFromCode<PhysicMaterial>();
    if (material == nullptr)
        return nullptr;
    ResetAndAwakeNewObject(*material);
    material->SetName(name != nullptr ? name : "");
    return material;
}

PhysicMaterial* PhysicMaterial::GetInstance(PhysicMaterial* material, const Object& owner)
{
    // Asking again for the same owner returns the same instance instead of a copy of a copy. An
    // instance that belongs to another owner is copied: "Ice (Instance)" gives "Ice (Instance)
    // (Instance)".
    if (material != nullptr && material->m_OwnerInstanceID == owner.GetInstanceID())
        return material;
    const std::string name = material != nullptr ? std::string(material->GetName()) + " (Instance)" : "Default (Instance)";
    PhysicMaterial* instance = CreateFromCode(name.c_str());
    if (instance == nullptr)
        return material;
    instance->m_OwnerInstanceID = owner.GetInstanceID();
    if (material != nullptr)
    {
        // The fields are copied directly so that a single UpdateKitMaterial sends them all. The
        // combine modes are already in the kit's numbering, and their setters would translate them
        // a second time. The index is not copied, as each material has its own kit material.
        instance->m_DynamicFriction = material->m_DynamicFriction;
        instance->m_StaticFriction = material->m_StaticFriction;
        instance->m_Bounciness = material->m_Bounciness;
        instance->m_FrictionCombine = material->m_FrictionCombine;
        instance->m_BounceCombine = material->m_BounceCombine;
        instance->m_FrictionDirection2 = material->m_FrictionDirection2;
        instance->m_DynamicFriction2 = material->m_DynamicFriction2;
        instance->m_StaticFriction2 = material->m_StaticFriction2;
        instance->UpdateKitMaterial();
    }
    return instance;
}
