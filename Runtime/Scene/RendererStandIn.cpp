#include "Runtime/Scene/RendererStandIn.h"

#include "Runtime/Core/ClassStandIns.h"
#include "Runtime/Scene/Renderer.h"

namespace
{
template <int ClassID, RendererType Type>
class RendererStandIn final : public Renderer
{
public:
    static constexpr int kClassID = ClassID;
    RendererStandIn(MemLabelId label, int mode) : Renderer(Type, label, mode) {}
    int GetClassID() const override { return ClassID; }

protected:
    ~RendererStandIn() override = default;
};

// Stored renderers of these classes keep reading and writing only their component part, as
// they did over the core's stand-in: no transfer of the renderer's fields is registered for them.
template <int ClassID, RendererType Type>
void EnrolRendererStandIn(const char* name)
{
    static const char* s_Name = name;
    ReplaceStandInClassCallbacks(
        ClassID,
        [] {
            if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
                Renderer::RegisterClass();
            using StandIn = RendererStandIn<ClassID, Type>;
            Object::RegisterClassType(ClassID, Renderer::kClassID, s_Name, sizeof(StandIn), ProduceObject<StandIn>,
                                      false);
        },
        nullptr, nullptr, nullptr);
}
} // namespace

void EnrolRendererStandIns()
{
    EnrolRendererStandIn<23, kRendererMesh>("MeshRenderer");
    EnrolRendererStandIn<26, kRendererLegacyParticle>("ParticleRenderer");
    EnrolRendererStandIn<96, kRendererTrail>("TrailRenderer");
    EnrolRendererStandIn<120, kRendererLine>("LineRenderer");
    EnrolRendererStandIn<199, kRendererParticleSystem>("ParticleSystemRenderer");
    EnrolRendererStandIn<212, kRendererSprite>("SpriteRenderer");
}
