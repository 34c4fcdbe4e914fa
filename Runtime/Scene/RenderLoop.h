#pragma once

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scene/CameraManager.h"

#include <cstdint>
#include <string>
#include <vector>

class BaseRenderer;
class Camera;
class RenderTexture;
class DestroyedObjectWatch;
class Material;
class Shader;
struct CullResults;
struct VisibleNode;

// The highest opaque queue; the opaque list draws [0, 2501), the transparent one [2501, 5000).
constexpr int kLastOpaqueQueue = 2500;

// One material slot of a visible renderer, with every key the loops sort on taken up front.
// One cache line each: the draw loop reads the entries in draw order, not list order, and an
// entry across two lines would cost two.
struct alignas(64) RenderObjectData
{
    Material* material = nullptr;
    int16_t queue = 0;
    uint16_t subsetIndex = 0;
    // The replacement shader's subshader; -1 lets the shader choose its own.
    int16_t subShaderIndex = -1;
    uint16_t materialIndex = 0;
    uint16_t lightmapIndex = 255;
    int staticBatchKey = 0;
    // Larger is nearer; never NaN (an object whose distance cannot be measured gets -infinity,
    // the farthest), so the sorts over it see a total order.
    float sortDistance = 0.0F;
    // Along the view axis, positive in front.
    float viewDepth = 0.0F;
    const VisibleNode* node = nullptr;
    Shader* shader = nullptr;
    // Sorting-layer value in the low 16 bits, sorting order in the high 16, both signed.
    uint32_t sortingKey = 0;
    // The node's renderer, so that the draw loop does not go through the node for it; null
    // lets the loop ask the node.
    BaseRenderer* renderer = nullptr;
};
static_assert(sizeof(RenderObjectData) == 64, "a list entry grew past its cache line");

// What a camera's render needs between culling and the pixels: the camera's view at the start
// of the render and the two lists of what it sees. The lists keep their storage between renders.
class RenderLoop
{
public:
    explicit RenderLoop(Camera& camera) : m_Camera(&camera) {}

    void PrepareForRender(bool skipRenderables, bool hasReplacementShader);
    // Keeps a temporary of the pool until the camera's render ends (any number a render: the
    // caller goes on drawing into it, so it never goes back to the pool before that).
    void AddTempTexture(RenderTexture* texture);
    // Gives every kept temporary back to the pool.
    void ReleaseTempTextures();

    Camera* m_Camera;
    CullResults* m_CullResults = nullptr;
    Matrix4x4f m_WorldToCameraMatrix;
    Rectf m_RenderRect;
    Vector3f m_CameraPosition;
    bool m_SortByViewDepth = false;
    bool m_SkipRenderables = false;
    bool m_HasReplacementShader = false;
    int m_QueueFirst = 0;
    int m_QueueEnd = 2501;
    dynamic_array<RenderObjectData> m_OpaqueObjects;
    dynamic_array<RenderObjectData> m_TransparentObjects;
    dynamic_array<RenderTexture*> m_TempTextures;
};

class BatchRenderer;

// The camera manager's renderables of a loop's queues, each invoked once, by queue, while the loop
// draws: before the first object of a higher queue than the one drawing, the rest at the end.
// None when the loop skips renderables or has no culling results. Lives for one draw of a list.
class QueueRenderables
{
public:
    explicit QueueRenderables(const RenderLoop& loop);
    // Before an object of this queue: flushes the batch and invokes the renderables up to the
    // queue when it is above the one drawing. True when any ran: they leave their own state
    // behind, so the caller applies its own again.
    bool BeforeQueue(int queue, BatchRenderer& batch);
    // The rest of the loop's queues; true when any ran.
    bool AtEnd();

private:
    bool InvokeUpTo(int lastQueue);

    const RenderLoop& m_Loop;
    const CameraManager::Renderables* m_Renderables = nullptr;
    CameraManager::Renderables::const_iterator m_Next;
    int m_CurrentQueue;
};

// Fills the loop's two lists from the visible nodes of the results, one entry per material slot:
// a node whose inverse scale is not finite is left out, an empty slot takes the default material.
void BuildRenderObjects(RenderLoop& loop, CullResults& results);

// After a script call inside a camera's render, with a watch open around the call: the visible
// nodes of the renderers it destroyed lose their renderer, the lights are gathered again when it
// destroyed one of them, and the loop's transparent list (when given: the call came after the
// opaque objects) drops every entry whose renderer, material or shader it destroyed. The rest of
// the render then reads nothing freed.
void DropDestroyedObjects(const DestroyedObjectWatch& watch, CullResults& results, RenderLoop* loop);

// Draws one camera's scene: the opaque list, the skybox, then the transparent list, through the loop of
// the rendering path: 0 vertex-lit; 1 forward; 2 the pre-pass for the opaque objects (those
// without a pre-pass subshader and the transparent ones forward).
void RenderSceneWithPath(RenderLoop& loop, int renderingPath, CullResults& results, bool skipRenderables);

class RenderTexture;
// What the pre-pass path hands the forward loop for the objects it cannot draw itself: they
// draw unbatched, and the main light's shadows come from the screen-space texture when one is
// given (its owner releases it).
struct ForwardLoopExtras
{
    bool prePassLeftovers = false;
    RenderTexture* externalShadowTexture = nullptr;
};

// The forward loop over one list: passes sorted (opaque front to back, transparent back to
// front, sorting layer and order first), equal state applied once and batched. For the opaque
// list, the shadow maps its receivers need are drawn first (when the device and the quality
// level have shadows) and released at the end.
void ForwardRenderLoopPrepare(RenderLoop& loop, dynamic_array<RenderObjectData>& objects, bool opaque,
                              bool clearFirst, const ForwardLoopExtras& extras = ForwardLoopExtras());

// The objects' indices in the order the forward loop draws their passes (an object with two
// passes appears twice; one without a usable subshader not at all).
void ForwardDrawOrder(const dynamic_array<RenderObjectData>& objects, bool opaque, std::vector<int>& order);

// One object drawn with a replacement shader.
struct ReplacementObject
{
    // Larger is nearer; never NaN, as in RenderObjectData.
    float sortDistance = 0.0F;
    int subShaderIndex = 0;
    Material* material = nullptr;
    const VisibleNode* node = nullptr;
    Shader* shader = nullptr;
    int materialIndex = 0;
    uint32_t sortingKey = 0;
};

// Appends the object when the replacement shader has a subshader for it: without a tag the
// first; with one, the first whose value of the tag is the value the object's own shader's
// active subshader has (none, or no such subshader: nothing is appended). An empty slot draws
// with the default material.
void AddReplacementObject(std::vector<ReplacementObject>& objects, Material* material, Shader& replacement,
                          bool noTag, int tagID, const VisibleNode& node, int materialIndex, uint32_t sortingKey,
                          float sortDistance);
// Sorting layer, sorting order, subshader index, then nearer first.
bool ReplacementObjectLess(const ReplacementObject& a, const ReplacementObject& b);
// Sorts, then draws each object with every pass of its subshader, unbatched.
void DrawReplacementObjects(const Matrix4x4f& worldToCamera, std::vector<ReplacementObject>& objects);
// The list's objects (each with its renderer's own material of its slot) drawn with the shader;
// an empty tag name matches every object to the first subshader. Seen from the current camera.
void RenderObjectsWithReplacement(const dynamic_array<RenderObjectData>& objects, Shader& replacement,
                                  const std::string& tagName);
// Every material slot of the visible nodes, nearer by view-space depth first.
void RenderNodesWithReplacement(const dynamic_array<VisibleNode>& nodes, Shader& replacement,
                                const std::string& tagName);

// Adds the objects drawn outside the pre-pass to its textures: unless skipDepth, with the
// built-in depth shader into the normals buffer's colour and the camera target's depth (which
// serves as the depth texture; only on devices with packed depth-stencil depth textures and
// when the camera asks for a depth texture), and with the depth-normals shader into the
// depth-normals texture when the camera asks for one. The camera's target is set up again after
// each (firstCall: the normal target, else the alternate one). Nothing without a normals buffer
// or without objects.
void RenderDepthTexturesForForwardObjects(Camera& camera, RenderTexture* normalsBuffer, RenderTexture* depthNormals,
                                          const dynamic_array<RenderObjectData>& objects, bool skipDepth,
                                          bool firstCall);

class GfxDevice;
// The object's scale and LOD fade for the shaders: (0, 0, fade, inverse scale) as the object
// scale vector; "ENABLE_LOD_FADE" is on while the object is fading (fade strictly between 0 and
// 0.999).
void SetLODFade(GfxDevice& device, float fade, float invScale);

// The render step every camera runs (installed as the camera's render-scene hook).
void RenderCameraScene(Camera& camera, CullResults& results, int renderingPath);
void InstallForwardRenderPath();
void UninstallForwardRenderPath();
