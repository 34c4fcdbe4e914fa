#pragma once

#include "Runtime/Core/IPhysicsKit.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/NamedObject.h"

// Friction and bounce for colliders: each awake material owns a kit material in the main scene
// whose index its colliders put into their shapes. The physics manager's default material is
// mirrored into the scene's material 0. Without a kit the setters only store their fields.
class PhysicMaterial : public NamedObject
{
public:
    static constexpr int kClassID = 134;

    PhysicMaterial(MemLabelId label, int mode) : NamedObject(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;

    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_DynamicFriction, "dynamicFriction");
        transfer.Transfer(m_StaticFriction, "staticFriction");
        transfer.Transfer(m_Bounciness, "bounciness");
        transfer.Transfer(m_FrictionCombine, "frictionCombine");
        transfer.Transfer(m_BounceCombine, "bounceCombine");
        transfer.Transfer(m_FrictionDirection2, "frictionDirection2");
        transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
        transfer.Transfer(m_StaticFriction2, "staticFriction2");
    }

    // -1 until the kit material exists.
    int GetMaterialIndex() const { return m_MaterialIndex; }
    PhysicsKit::MaterialDesc MakeKitDesc() const;
    // The kit material is made again in the current main scene (after the scene was).
    void ForgetKitMaterial() { m_MaterialIndex = -1; }

    float GetDynamicFriction() const { return m_DynamicFriction; }
    void SetDynamicFriction(float value);
    float GetStaticFriction() const { return m_StaticFriction; }
    void SetStaticFriction(float value);
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float value);
    const Vector3f& GetFrictionDirection2() const { return m_FrictionDirection2; }
    void SetFrictionDirection2(const Vector3f& direction);
    float GetDynamicFriction2() const { return m_DynamicFriction2; }
    void SetDynamicFriction2(float value);
    float GetStaticFriction2() const { return m_StaticFriction2; }
    void SetStaticFriction2(float value);
    // In the script API's numbering: 0 average, 1 multiply, 2 minimum, 3 maximum.
    int GetFrictionCombine() const;
    void SetFrictionCombine(int mode);
    int GetBounceCombine() const;
    void SetBounceCombine(int mode);
    int GetKitFrictionCombine() const { return m_FrictionCombine; }
    int GetKitBounceCombine() const { return m_BounceCombine; }

    void CopyToDefaultMaterial();

    // Made from code with its defaults, awake, named (null: no name). Owned by the object model.
    static PhysicMaterial* CreateFromCode(const char* name);
    // The owner's own instance of the material: the material itself when the owner already owns
    // it, else a new material belonging to the owner, a copy named "<name> (Instance)", or
    // "Default (Instance)" for none.
    static PhysicMaterial* GetInstance(PhysicMaterial* material, const Object& owner);
    int GetOwnerInstanceID() const { return m_OwnerInstanceID; }

protected:
    ~PhysicMaterial() override;

private:
    void UpdateKitMaterial();
    bool IsDefaultMaterial() const;

    Vector3f m_FrictionDirection2 = Vector3f(0, 0, 0);
    int m_FrictionCombine = 0;
    int m_BounceCombine = 0;
    float m_DynamicFriction = 0.4F;
    float m_StaticFriction = 0.4F;
    float m_Bounciness = 0.0F;
    float m_DynamicFriction2 = 0.0F;
    float m_StaticFriction2 = 0.0F;
    int m_MaterialIndex = -1;
    // The collider an instance was made for; 0 for shared materials.
    int m_OwnerInstanceID = 0;
};
