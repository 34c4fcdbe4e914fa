// A skinned cape of 1,500 vertices (30 across, 50 down) on two bones, its lower bone swinging,
// simulated by a SkinnedCloth: each frame the cloth's late update and the whole cloth stage
// (the skinned mesh renderer's cloth pass into its CPU buffer, the hand-over, the pooled scene's
// step, the write-back and the upload into the renderer's skin buffer), against a hand-written
// loop doing the same work directly: the bone matrices, the skinning kernel into a buffer, the
// kit cloth's constraint update, the kit step, the write-back and the buffer copy, in one run.
//
// Before any timing both sides run the same frames from one start and their written vertices are
// compared; the benchmark stops with an error when they differ. All jobs run on the stepping
// thread (a scheduler of no workers), so its CPU time is the whole work of each side.
//
// Times are the stepping thread's CPU time. Each repetition builds both sides from one start and
// steps them over the same 200 frames in alternating blocks of 10, the side that goes first
// alternating. Counters, over the repetitions: the median time per frame of each side
// (stage_us, loop_us), the median of the repetitions' ratios (ratio) with its quartiles
// (ratio_q1, ratio_q3), and the largest difference between the two sides' written vertex
// values, in the check run (check_difference) and at the end of the timed runs
// (output_difference), and how far the cloth had moved the vertices from the plain skin at the end
// of the check run (stray_from_skin).
//
//   BenchSkinnedClothFrame --benchmark_repetitions=1
//
// SKINNED_CLOTH_FRAME_REPETITIONS=N changes the number of rebuilds (default 7).

#include "Bench/Runtime/Physics/PhysicsManagerBench.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/GraphicsDevice/SkinMeshInfo.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/SkinnedMeshRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace PhysicsManagerBench;

constexpr int kColumns = 30;
constexpr int kRows = 50;
constexpr int kWindow = 200;
constexpr int kCheckFrames = 60;
constexpr int kBlock = 10;
// Every frame advances by this (a time manager capturing at 50 frames a second), the fixed step.
constexpr int kFrameRate = 50;
constexpr float kFrameTime = 1.0F / kFrameRate;
const Vector3f kShoulders(0, 2.0F, 0);
const Vector3f kHem(0, 1.3F, 0);

// The lower bone's turn about x in frame f: a swing of 25 degrees either way.
Quaternionf HemRotation(int frame)
{
    return AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.436F * std::sin(0.15F * static_cast<float>(frame)));
}

// The cape hangs behind the shoulders from y = 2 to 0.53; each row blends from the upper bone to
// the lower one going down. Positions, normals and tangents (stride 40), two bones a vertex.
Mesh* MakeCape()
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
    std::vector<BoneInfluence> weights;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
        {
            positions.emplace_back(-0.6F + 1.2F * column / (kColumns - 1), 2.0F - 0.03F * row, -0.2F);
            normals.emplace_back(0, 0, -1);
            tangents.emplace_back(1, 0, 0, 1);
            BoneInfluence influence;
            const float lower = static_cast<float>(row) / (kRows - 1);
            influence.weight[0] = 1.0F - lower;
            influence.weight[1] = lower;
            influence.boneIndex[0] = 0;
            influence.boneIndex[1] = 1;
            weights.push_back(influence);
        }
    std::vector<int32_t> indices;
    for (int row = 0; row + 1 < kRows; ++row)
        for (int column = 0; column + 1 < kColumns; ++column)
        {
            const int i = row * kColumns + column;
            indices.insert(indices.end(), {i, i + 1, i + kColumns, i + 1, i + kColumns + 1, i + kColumns});
        }
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetNormals(normals.data(), normals.size());
    mesh->SetTangents(tangents.data(), tangents.size());
    mesh->SetIndicesFromScript(indices.data(), indices.size(), 0, kPrimitiveTriangles);
    mesh->SetBoneWeights(weights.data(), weights.size());
    Matrix4x4f bindPoses[2];
    bindPoses[0].SetTranslate(-kShoulders);
    bindPoses[1].SetTranslate(-kHem);
    mesh->SetBindposes(bindPoses, 2);
    return mesh;
}

// The top row stays on the skin; below it each row may stray further, to 0.3 at the hem.
std::vector<ClothConstrainCoefficients> CapeCoefficients(size_t count)
{
    std::vector<ClothConstrainCoefficients> records(count);
    for (size_t i = 0; i < count; ++i)
    {
        records[i].maxDistance = 0.3F * static_cast<float>(i / kColumns) / (kRows - 1);
        records[i].collisionSphereRadius = 0.0F;
    }
    return records;
}

// The time manager the cloth stage reads, made once: every frame one capture step long.
TimeManager& FrameClock()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
    {
        time = CreateObjectFromCode<TimeManager>();
        ManagerTable::SetManager(kTimeManagerSlot, time);
    }
    time->SetFixedDeltaTime(kFrameTime);
    time->SetCaptureFramerate(kFrameRate);
    return *time;
}

// The cape as the player has it: bones, a skinned mesh renderer that a camera sees and its cloth,
// stepped by the late update and the cloth stage.
class StageSide : public EngineObjects
{
public:
    void Build(Mesh& mesh)
    {
        m_Manager = &Begin();
        m_Shoulders = Make("Shoulders", kShoulders)->GetTransform();
        m_Hem = Make("Hem", kHem)->GetTransform();
        Vorta::GameObject* cape = Make("Cape", Vector3f(0, 0, 0));
        m_Renderer = AddPhysicsComponent<SkinnedMeshRenderer>(*cape, "SkinnedMeshRenderer");
        m_Renderer->SetMesh(mesh.GetInstanceID());
        m_Renderer->SetBones({m_Shoulders->GetInstanceID(), m_Hem->GetInstanceID()});
        m_Renderer->SetQuality(2);
        MessageData data;
        cape->SendMessageToComponents(kOnBecameVisible, data);
        m_Cloth = AddPhysicsComponent<SkinnedCloth>(*cape, "SkinnedCloth");
        const std::vector<ClothConstrainCoefficients> records = CapeCoefficients(m_Cloth->GetCoefficients().size());
        m_Cloth->SetCoefficients(records.data());
        m_Frame = 0;
    }
    void Step()
    {
        m_Hem->SetRotation(HemRotation(m_Frame));
        FrameClock().Update();
        m_Cloth->LateUpdate();
        m_Manager->BeginSkinnedClothSimulation();
        m_Manager->EndSkinnedClothSimulation();
        ++m_Frame;
    }
    SkinnedMeshRenderer& Renderer() const { return *m_Renderer; }
    SkinnedCloth& Cloth() const { return *m_Cloth; }
    const std::vector<uint8_t>& Written() const { return m_Renderer->GetCPUSkinBuffer(); }

private:
    PhysicsManager* m_Manager = nullptr;
    Transform* m_Shoulders = nullptr;
    Transform* m_Hem = nullptr;
    SkinnedMeshRenderer* m_Renderer = nullptr;
    SkinnedCloth* m_Cloth = nullptr;
    int m_Frame = 0;
};

// The same cape on a kit scene of its own, made from the stage side's kit cloth description and
// stepped by a plain loop over the same kernels and kit calls.
class LoopSide
{
public:
    ~LoopSide() { Release(); }

    void Build(StageSide& stage, Mesh& mesh)
    {
        Release();
        if (!m_Kit)
            m_Kit = CreateBulletPhysicsKit();
        m_Scene = MakeKitScene(*m_Kit);
        SkinnedCloth& cloth = stage.Cloth();
        m_Mesh = &mesh;
        m_Mapping = cloth.GetRenderMapping();
        m_Simulated = cloth.GetSimulatedVertexCount();
        m_Positions = cloth.GetSimulationPositions();
        m_Normals = cloth.GetSimulationNormals();
        m_VertexCount = cloth.GetSimulationPositions().size();
        m_IndexCount = static_cast<uint32_t>(cloth.GetSimulationIndices().size());
        m_Indices = cloth.GetSimulationIndices();
        m_ParentIndices.assign(m_Positions.size(), 0);

        std::vector<uint32_t> triangles(m_Indices.begin(), m_Indices.begin() + cloth.GetProcessedIndexCount());
        PhysicsKit::MeshDesc cook;
        cook.points = m_Positions.data();
        cook.pointCount = m_Simulated;
        cook.indices = triangles.data();
        cook.triangleCount = cloth.GetProcessedIndexCount() / 3;
        std::vector<uint8_t> cooked;
        m_Kit->CookClothMesh(cook, cooked);
        m_ClothMesh = m_Kit->CreateClothMesh(cooked.data(), cooked.size());
        PhysicsKit::ClothDesc desc;
        cloth.GetKitCloth()->SaveToDesc(desc);
        desc.mesh = m_ClothMesh;
        desc.userData = nullptr;
        desc.meshData.positions = m_Positions.data();
        desc.meshData.normals = m_Normals.data();
        desc.meshData.maxVertices = static_cast<uint32_t>(m_Positions.size());
        desc.meshData.numVertices = &m_VertexCount;
        desc.meshData.indices = m_Indices.data();
        desc.meshData.maxIndices = static_cast<uint32_t>(m_Indices.size());
        desc.meshData.numIndices = &m_IndexCount;
        desc.meshData.parentIndices = m_ParentIndices.data();
        desc.meshData.maxParentIndices = static_cast<uint32_t>(m_ParentIndices.size());
        desc.meshData.numParentIndices = &m_ParentIndexCount;
        m_Cloth = m_Scene->CreateCloth(desc);

        // The fade in over 0.1 s starts from nothing, as a new cloth's does.
        m_Coefficients = CapeCoefficients(m_Simulated);
        m_Fade = 0.0F;
        ApplyCoefficients();
        m_SmoothedFrameTime = GetPhysicsManagerPtr()->GetSmoothedClothFrameTime();

        // The renderer's bones and skinning settings, read once.
        m_Bones = {stage.Renderer().GetBones()[0].Deref(), stage.Renderer().GetBones()[1].Deref()};
        m_Root = stage.Renderer().GetActualRootBone();
        const VertexData& vertices = mesh.GetVertexData();
        const StreamInfo& stream = vertices.GetStream(0);
        m_Skin = SkinMeshInfo();
        m_Skin.bonesPerVertex = stage.Renderer().GetBonesPerVertex();
        m_Skin.influences = mesh.GetSkinInfluence(m_Skin.bonesPerVertex);
        m_Skin.boneCount = 2;
        m_Skin.vertexCount = static_cast<int>(mesh.GetVertexCount());
        m_Skin.source = vertices.GetBuffer() + stream.offset;
        m_Skin.sourceStride = m_Skin.destinationStride = stream.stride;
        m_Skin.hasNormals = m_Skin.hasTangents = true;
        m_Skin.normalOffset = vertices.GetChannel(kVertexChannelNormal).offset;
        m_Skin.tangentOffset = vertices.GetChannel(kVertexChannelTangent).offset;
        m_Skin.AllocateScratch();
        m_Buffer.assign(static_cast<size_t>(stream.stride) * mesh.GetVertexCount(), 0);
        m_Uploaded.assign(m_Buffer.size(), 0);
        m_Skin.destination = m_Buffer.data();
        m_Hem = m_Bones[1];
        m_Frame = 0;
        m_FirstFrame = true;
    }

    void Step()
    {
        m_Hem->SetRotation(HemRotation(m_Frame));
        // The late update: a root at rest adds no acceleration; the fade comes in.
        m_Cloth->SetExternalAcceleration(Vector3f(0, 0, 0));
        if (m_Fade != 1.0F)
        {
            m_Fade = std::min(1.0F, m_Fade + kFrameTime / 0.1F);
            ApplyCoefficients();
        }
        m_SmoothedFrameTime = m_SmoothedFrameTime == 0.0F ? kFrameTime
                                                          : 0.99F * m_SmoothedFrameTime + 0.01F * kFrameTime;
        Skin();
        Constrain();
        const float ratio = kFrameTime / m_SmoothedFrameTime;
        m_Scene->SetGravity(GetPhysicsManagerPtr()->GetGravity() * ratio);
        m_Cloth->SetExternalAcceleration(m_Cloth->GetExternalAcceleration() * ratio);
        m_Scene->Simulate(m_SmoothedFrameTime);
        WriteBack();
        std::memcpy(m_Uploaded.data(), m_Buffer.data(), m_Buffer.size());
        ++m_Frame;
    }
    const std::vector<uint8_t>& Written() const { return m_Uploaded; }
    // How far the written vertices are from the plain skin of the last frame's pose: above 0
    // when the cloth moved them.
    float StrayFromSkin()
    {
        std::vector<uint8_t> written = m_Buffer;
        Skin();
        float stray = 0.0F;
        for (size_t i = 0; i < m_Mapping.size(); ++i)
        {
            Vector3f skin;
            Vector3f cloth;
            std::memcpy(&skin, &m_Buffer[i * m_Skin.sourceStride], 12);
            std::memcpy(&cloth, &written[i * m_Skin.sourceStride], 12);
            stray = std::max(stray, Magnitude(cloth - skin));
        }
        m_Buffer = written;
        return stray;
    }

private:
    void ApplyCoefficients()
    {
        std::vector<ClothConstrainCoefficients> faded = m_Coefficients;
        for (ClothConstrainCoefficients& record : faded)
            record.maxDistance *= m_Fade;
        m_Cloth->SetConstrainCoefficients(faded.data(), m_Simulated);
    }
    // The bone matrices relative to the root's position, times the bind poses, and the kernel.
    void Skin()
    {
        Matrix4x4f root;
        root.SetIdentity();
        root.SetTranslate(-m_Root->GetPosition());
        const std::vector<Matrix4x4f>& bindPoses = m_Mesh->GetBindPose();
        for (int i = 0; i < 2; ++i)
        {
            Matrix4x4f world;
            m_Bones[i]->GetLocalToWorldMatrix(world);
            m_Skin.matrices[i] = (root * world) * bindPoses[i];
        }
        DeformSkinnedVertices(m_Skin);
    }
    void Constrain()
    {
        m_InverseRoot = QuaternionToMatrix3x3(Conjugate(m_Root->GetRotation()));
        const int stride = m_Skin.sourceStride;
        for (size_t i = 0; i < m_Mapping.size(); ++i)
        {
            std::memcpy(&m_Positions[m_Mapping[i]], &m_Buffer[i * stride], 12);
            std::memcpy(&m_Normals[m_Mapping[i]], &m_Buffer[i * stride + m_Skin.normalOffset], 12);
        }
        if (m_FirstFrame)
        {
            m_FirstFrame = false;
            m_Cloth->SetPositions(m_Positions.data(), m_Simulated);
        }
        m_Cloth->SetConstrainPositions(m_Positions.data(), m_Simulated);
        m_Cloth->SetConstrainNormals(m_Normals.data(), m_Simulated);
    }
    void WriteBack()
    {
        for (uint32_t j = 0; j < m_Simulated; ++j)
        {
            m_Positions[j] = m_InverseRoot.MultiplyVector3(m_Positions[j]);
            m_Normals[j] = m_InverseRoot.MultiplyVector3(m_Normals[j]);
        }
        const int stride = m_Skin.sourceStride;
        for (size_t i = 0; i < m_Mapping.size(); ++i)
        {
            uint8_t* vertex = &m_Buffer[i * stride];
            std::memcpy(vertex, &m_Positions[m_Mapping[i]], 12);
            std::memcpy(vertex + m_Skin.normalOffset, &m_Normals[m_Mapping[i]], 12);
            Vector3f tangent;
            std::memcpy(&tangent, vertex + m_Skin.tangentOffset, 12);
            tangent = m_InverseRoot.MultiplyVector3(tangent);
            std::memcpy(vertex + m_Skin.tangentOffset, &tangent, 12);
        }
    }
    void Release()
    {
        m_Skin.ReleaseScratch();
        if (m_Scene != nullptr)
        {
            if (m_Cloth != nullptr)
                m_Scene->ReleaseCloth(*m_Cloth);
            m_Kit->ReleaseScene(*m_Scene);
        }
        if (m_ClothMesh != nullptr)
            m_Kit->ReleaseClothMesh(*m_ClothMesh);
        m_Scene = nullptr;
        m_Cloth = nullptr;
        m_ClothMesh = nullptr;
    }

    std::unique_ptr<PhysicsKit::Kit> m_Kit;
    PhysicsKit::Scene* m_Scene = nullptr;
    PhysicsKit::ClothMesh* m_ClothMesh = nullptr;
    PhysicsKit::Cloth* m_Cloth = nullptr;
    Mesh* m_Mesh = nullptr;
    std::vector<Transform*> m_Bones;
    Transform* m_Root = nullptr;
    Transform* m_Hem = nullptr;
    SkinMeshInfo m_Skin;
    std::vector<uint8_t> m_Buffer;
    std::vector<uint8_t> m_Uploaded;
    std::vector<uint16_t> m_Mapping;
    std::vector<Vector3f> m_Positions;
    std::vector<Vector3f> m_Normals;
    std::vector<uint16_t> m_Indices;
    std::vector<uint16_t> m_ParentIndices;
    uint32_t m_VertexCount = 0;
    uint32_t m_IndexCount = 0;
    uint32_t m_ParentIndexCount = 0;
    uint32_t m_Simulated = 0;
    std::vector<ClothConstrainCoefficients> m_Coefficients;
    float m_Fade = 0.0F;
    float m_SmoothedFrameTime = 0.0F;
    Matrix3x3f m_InverseRoot;
    bool m_FirstFrame = true;
    int m_Frame = 0;
};

// The largest difference between the two sides' written floats; infinite when their sizes differ.
double OutputDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return INFINITY;
    double difference = 0.0;
    for (size_t i = 0; i + 4 <= a.size(); i += 4)
    {
        float x;
        float y;
        std::memcpy(&x, &a[i], 4);
        std::memcpy(&y, &b[i], 4);
        difference = std::max(difference, std::fabs(static_cast<double>(x) - y));
    }
    return difference;
}

void Paired(benchmark::State& state)
{
    const char* repetitionsText = std::getenv("SKINNED_CLOTH_FRAME_REPETITIONS");
    const int repetitions = repetitionsText != nullptr ? std::max(1, std::atoi(repetitionsText)) : 7;
    StartEngine();
    // Every job on this thread: the thread's time is each side's whole work.
    DestroyJobScheduler();
    CreateJobScheduler(0);
    // A time manager's first frames take no capture step yet.
    FrameClock().Update();
    FrameClock().Update();
    Mesh* mesh = MakeCape();
    PairedTimes times;
    double checkDifference = 0.0;
    double outputDifference = 0.0;
    float stray = 0.0F;
    StageSide stage;
    LoopSide loop;
    for (auto _ : state)
    {
        stage.Build(*mesh);
        loop.Build(stage, *mesh);
        for (int frame = 0; frame < kCheckFrames; ++frame)
        {
            stage.Step();
            loop.Step();
        }
        checkDifference = OutputDifference(stage.Written(), loop.Written());
        stray = loop.StrayFromSkin();
        if (!(checkDifference < 1e-5) || !(stray > 0.01F))
        {
            state.SkipWithError("the two sides wrote different vertices, or the cloth did not move them");
            break;
        }
        for (int repetition = 0; repetition < repetitions; ++repetition)
        {
            stage.Build(*mesh);
            loop.Build(stage, *mesh);
            StepPairedWindow(stage, loop, kWindow, kBlock, repetition, times);
            outputDifference = std::max(outputDifference, OutputDifference(stage.Written(), loop.Written()));
        }
    }
    if (times.ratios.empty())
        return;
    state.counters["stage_us"] = Quantile(times.firstPerStep, 0.5);
    state.counters["loop_us"] = Quantile(times.secondPerStep, 0.5);
    state.counters["ratio"] = Quantile(times.ratios, 0.5);
    state.counters["ratio_q1"] = Quantile(times.ratios, 0.25);
    state.counters["ratio_q3"] = Quantile(times.ratios, 0.75);
    state.counters["check_difference"] = checkDifference;
    state.counters["output_difference"] = outputDifference;
    state.counters["stray_from_skin"] = stray;
}

BENCHMARK(Paired)->Name("Paired/SkinnedClothFrame")->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
