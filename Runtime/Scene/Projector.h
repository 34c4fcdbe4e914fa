#pragma once

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/IProjectorAndFlareModules.h"

class Material;
class Shader;

// The matrices a projector's draw gives its shader, and what it culls with.
struct ProjectorMatrices
{
    // Vertices to the projector's texture space: x and y in [0, 1] across its volume.
    Matrix4x4f texture;
    // x = depth along the projector over its far distance.
    Matrix4x4f distance;
    // x = (depth - near) / (far - near).
    Matrix4x4f clip;
    // The projector's view-projection, for its culling planes.
    Matrix4x4f culling;
};

// Projects its material onto every visible renderer inside its volume, like a slide projector:
// each such renderer's geometry is drawn again with the projector's material, with the matrices
// "_Projector", "_ProjectorDistance" and "_ProjectorClip" mapping its vertices into the
// projector's texture space and depth range. While enabled on an active game object it is one of
// the camera manager's renderables, at its material's queue (2000 becomes 2501, after the opaque
// objects; 2501 without a material). Main thread only.
class Projector : public Behaviour, public Renderable
{
public:
    static constexpr int kClassID = 119;

    Projector(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    // Takes the place of the core's stand-in for class 119.
    static void EnrolClass();

    void Reset() override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void RenderRenderable(const CullResults& results) override;

    // The stored values, read and written by scripts without a check.
    ProjectorSettings& GetSettings() { return m_Settings; }
    const ProjectorSettings& GetSettings() const { return m_Settings; }

    // The matrices from the stored values made consistent as loading makes them (the stored
    // values stay as they are), so that a script's near of 0 or a zero size gives no NaN.
    ProjectorMatrices SetupMatrices() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Projector() override;

private:
    ProjectorSettings m_Settings;
    bool m_InManager = false;
};

// The consistency rules of a loaded projector, applied to a copy of the values.
void MakeProjectorSettingsConsistent(ProjectorSettings& settings);
