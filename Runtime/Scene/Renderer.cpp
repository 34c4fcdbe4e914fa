/*
 * Moves drawable components in and out of the culling scene and keeps the transform, bounds,
 * material and sorting data they draw with. A renderer that should join waits in one shared
 * refresh queue; UpdateQueuedRenderers empties it and UpdateSceneRegistration adds or refreshes
 * the scene node, while removal happens at once. The scene handle, -1 while outside, decides
 * whether a change is passed on to the scene. UpdateTransformInfo turns the drawing transform into
 * a matrix and bounds, and a non-empty subset index list switches that transform to the static
 * batch root.
 */
#include "Runtime/Scene/Renderer.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/VertexChannels.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Scene/LODGroup.h"
#include "Runtime/Scene/ObjectRenderSetup.h"
#include "Runtime/Scene/RendererAnimationBinding.h"
#include "Runtime/Scene/RendererStandIn.h"
#include "Runtime/Shading/Glyphon/ChannelBindings.h"
#include "Runtime/Shading/Glyphon/Program.h"

#include <cmath>

namespace
{
// The supported-messages bit of a game object whose components want "OnWillRenderObject".
constexpr uint32_t kWillRenderObjectBit = 16;

List<Renderer>& RefreshQueue()
{
    // Never destroyed: renderers destroyed at shut-down unlink themselves from it.
    static List<Renderer>* s_Queue = new List<Renderer>();
    return *s_Queue;
}

// By instance ID: the objects are destroyed with every other object at shut-down.
int s_IdentityTransformID = 0;

// The downcast holds because InitializeClass registers this handler under Renderer's own class ID.
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Renderer*>(receiver)->TransformChanged(data.GetInt());
}

void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->LayersChanged();
}

void CreateStaticBatchIdentityTransform()
{
    auto* gameObject = CreateObjectFromCode<Vorta::GameObject>();
    auto* transform = CreateObjectFromCode<Transform>();
    // Without both objects the stored ID keeps its value, so GetStaticBatchIdentityTransform can
    // still return null and its callers have to test for that.
    if (gameObject == nullptr || transform == nullptr)
        return;
    gameObject->Reset();
    gameObject->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    transform->Reset();
    transform->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    gameObject->AttachComponent(*transform);
    gameObject->SetHideFlags(13);
    s_IdentityTransformID = transform->GetInstanceID();
}
} // namespace

Renderer::Renderer(uint8_t rendererType, MemLabelId label, int mode)
    : Vorta::Component(label, mode), BaseRenderer(rendererType), m_RefreshNode(this)
{
}

Renderer::~Renderer()
{
    // The render lists hold renderers by their scene-node part.
    RecordDestroyedAddress(static_cast<BaseRenderer*>(this));
    // The node is removed directly rather than through RemoveFromScene, which could send the
    // became-invisible event and message from a half-destroyed object.
    if (GetSceneHandle() != -1)
        GetCullingScene().RemoveNode(GetSceneHandle());
    // The list node is a member of this object, so a renderer still waiting in the queue must be
    // unlinked before its memory goes.
    m_RefreshNode.RemoveFromList();
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveRenderer(*this);
}

void Renderer::RegisterClass()
{
    // The base class must be known before it is named as the parent in the registration below.
    if (Object::FindClassInfo(Vorta::Component::kClassID) == nullptr)
        Vorta::Component::RegisterClass();
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "Renderer", sizeof(Renderer), nullptr, true);
}

void Renderer::InitializeClass()
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    table.RegisterClassHandler(kClassID, kOnTransformChanged, OnTransformChangedMessage, kMessageParameterInt);
    table.RegisterClassHandler(kClassID, kOnLayersChanged, OnLayersChangedMessage, 0);
    table.RegisterClassHandler(
        kClassID, kShiftLightmapIndex,
        [](Object* o, int, MessageData& data) { static_cast<Renderer*>(o)->ShiftLightmapIndex(data.GetInt()); },
        kMessageParameterInt);
    RegisterRendererAnimationBindings();
}

void Renderer::CleanupClass()
{
    // Forgetting the ID makes the next request for the identity transform build a new one instead
    // of looking up the old object.
    s_IdentityTransformID = 0;
    UnregisterRendererAnimationBindings();
}

// Also gives the renderer classes whose own module has not enrolled a stand-in of this class's
// size (RendererStandIn.h).
void Renderer::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
    EnrolRendererStandIns();
}

Transform* GetStaticBatchIdentityTransform()
{
    // Made on first use rather than at start-up, so that a scene without static batches has no
    // hidden game object for searches of every game object to find.
    auto* transform = ObjectCast<Transform>(Object::FindLoaded(s_IdentityTransformID));
    if (transform == nullptr)
    {
        CreateStaticBatchIdentityTransform();
        transform = ObjectCast<Transform>(Object::FindLoaded(s_IdentityTransformID));
    }
    return transform;
}

void Renderer::Reset()
{
    Vorta::Component::Reset();
    // A renderer added from code starts with one empty material slot.
    SetMaterialCount(1);
}

void Renderer::AwakeAfterLoad(int awakeMode)
{
    Vorta::Component::AwakeAfterLoad(awakeMode);
    if ((awakeMode & kAwakeReadFromFile) == 0)
        SetVisible(m_Visible);
    Vorta::GameObject* gameObject = GetGameObject();
    // The game object alone decides the queueing here; UpdateSceneRegistration tests the enabled
    // and visible switches itself when the queue is emptied. An inactive game object takes the
    // renderer out of the queue.
    SetQueuedForUpdate(gameObject != nullptr && gameObject->IsActive());
    // Transfer writes the sorting layer and order straight into the members, bypassing their
    // setters, so the packed key has to be rebuilt after loading.
    RepackSortingKey();
}

// Loaded data may hold a subset index list whose length differs from the material list; the two
// are brought to the same length before anything indexes one by the other.
void Renderer::CheckConsistency()
{
    Vorta::Component::CheckConsistency();
    ResizeSubsetIndices();
}

void Renderer::Deactivate(int deactivateMode)
{
    Vorta::Component::Deactivate(deactivateMode);
    RemoveFromScene();
    // Leaving the queue as well keeps a pending update from evaluating the renderer after it was
    // deactivated.
    SetQueuedForUpdate(false);
}

void Renderer::OnSupportedMessagesChanged(uint32_t mask)
{
    // Outside the scene there is no node to update, and the current answer stays available through
    // NeedsWillRenderObject, which tests the same bit on the game object.
    if (GetSceneHandle() != -1)
        GetCullingScene().SetNodeNeedsWillRenderCallback(GetSceneHandle(), (mask & kWillRenderObjectBit) != 0);
}

void Renderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    InvokeEvent(kEventBecameVisible);
    MessageData data;
    SendMessageToGameObject(kOnBecameVisible, data);
}

// The order mirrors RendererBecameVisible: there the object event precedes the message, here the
// game object's components get the message first.
void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    MessageData data;
    SendMessageToGameObject(kOnBecameInvisible, data);
    InvokeEvent(kEventBecameInvisible);
}

void Renderer::SendWillRenderObject()
{
    MessageData data;
    SendMessageToGameObject(kOnWillRenderObject, data);
}

int Renderer::GetLayer() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

bool Renderer::NeedsWillRenderObject() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && (gameObject->GetSupportedMessages() & kWillRenderObjectBit) != 0;
}

void Renderer::GetLODData(int& groupIndex, uint32_t& lodMask) const
{
    if (m_LODGroup == nullptr)
    {
        groupIndex = 0;
        lodMask = 0;
        return;
    }
    m_LODGroup->GetRendererLODData(*this, groupIndex, lodMask);
}

// Scene membership --------------------------------------------------------------------------

bool Renderer::ShouldBeInScene() const
{
    if (!m_Enabled || !m_Visible)
        return false;
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}

void Renderer::SetEnabled(bool enabled)
{
    // The flag is stored first because SetVisible, called with the unchanged switch, evaluates
    // ShouldBeInScene again and does the actual joining or leaving.
    m_Enabled = enabled;
    SetVisible(m_Visible);
}

void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool want = ShouldBeInScene();
    const bool have = GetSceneHandle() != -1;
    // A renderer switched off while it still waits in the queue also returns here, with both
    // values false. It stays queued, and UpdateSceneRegistration finds that it should not be in
    // the scene when its turn comes.
    if (want == have)
        return;
    if (want)
    {
        SetQueuedForUpdate(true);
        return;
    }
    RemoveFromScene();
    SetQueuedForUpdate(false);
    InvokeEvent(kEventBecameInvisible);
}

void Renderer::SetQueuedForUpdate(bool queued)
{
    // Being linked is itself the queued flag, so a second request neither adds the node twice nor
    // moves it to the back.
    if (queued == m_RefreshNode.IsInList())
        return;
    if (queued)
        RefreshQueue().PushBack(m_RefreshNode);
    else
        m_RefreshNode.RemoveFromList();
}

void Renderer::UpdateSceneRegistration()
{
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    if (GetSceneHandle() == -1)
    {
        // A locked scene answers -1: the renderer stays out until it is evaluated again.
        if (GetCullingScene().AddRenderer(this) == -1)
            return;
    }
    RefreshSceneNode();
}

void Renderer::RemoveFromScene()
{
    const int handle = GetSceneHandle();
    if (handle == -1)
        return;
    // Read before the node is removed, because the notification below depends on the state the
    // renderer had while it was still in the scene.
    const bool wasVisible = m_IsVisibleInScene;
    GetCullingScene().RemoveNode(handle);
    // The handle is cleared before the notification, so code run by the event or message already
    // sees the renderer outside the scene, and a nested RemoveFromScene returns early.
    SetSceneHandle(-1);
    if (wasVisible)
        RendererBecameInvisible();
}

void Renderer::RefreshSceneNode()
{
    if (GetSceneHandle() != -1)
        GetCullingScene().RefreshNode(GetSceneHandle());
}

void Renderer::LayersChanged()
{
    if (GetSceneHandle() != -1)
        GetCullingScene().SetNodeLayer(GetSceneHandle(), GetLayer());
}

void UpdateQueuedRenderers()
{
    List<Renderer>& queue = RefreshQueue();
    // Only the renderers queued now: one that queues itself again while it refreshes (a trail
    // refreshes once a frame) waits for the next update.
    for (size_t remaining = GetQueuedRendererCount(); remaining > 0 && !queue.IsEmpty(); --remaining)
    {
        // The front is fetched anew on every pass, since an update may unlink other renderers; the
        // emptiness test in the loop covers a queue that shrank below the starting count.
        ListNode<Renderer>* node = queue.Begin();
        Renderer* renderer = node->GetOwner();
        // Unlinking comes first so that the update can queue the renderer again: while the node is
        // linked, SetQueuedForUpdate(true) does nothing. With three renderers queued and the first
        // requeueing itself, three are handled and that one is left for the next call.
        node->RemoveFromList();
        renderer->UpdateSceneRegistration();
    }
}

size_t GetQueuedRendererCount()
{
    size_t count = 0;
    const List<Renderer>& queue = RefreshQueue();
    for (const ListNode<Renderer>* node = queue.Begin(); node != queue.End(); node = node->GetNext())
        ++count;
    return count;
}

void FlushRendererUpdates()
{
    UpdateQueuedRenderers();
}

// Transform and bounds ----------------------------------------------------------------------

Transform* Renderer::GetTransform() const
{
    // A non-empty subset index list is what marks a statically batched renderer here, not the root
    // reference. If the root does not resolve, the shared identity transform stands in and the
    // game object's own transform is still not used.
    if (!m_SubsetIndices.empty())
    {
        if (Transform* root = m_StaticBatchRoot.Deref())
            return root;
        return GetStaticBatchIdentityTransform();
    }
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

Matrix4x4f Renderer::GetLocalToWorldMatrix() const
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    if (Transform* transform = GetTransform())
        transform->GetLocalToWorldMatrix(matrix);
    return matrix;
}

Matrix4x4f Renderer::GetWorldToLocalMatrix() const
{
    Transform* transform = GetTransform();
    if (transform == nullptr)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        return identity;
    }
    return transform->GetWorldToLocalMatrix();
}

Vector3f Renderer::GetLightProbePosition(const Vector3f& defaultPosition) const
{
    if (Transform* anchor = m_LightProbeAnchor.Deref())
        return anchor->GetPosition();
    return defaultPosition;
}

// Fills the world matrix, transform type, inverse scale and both bounds from the drawing
// transform. A changed parentless transform with non-uniform scale takes a short path; otherwise
// the full matrix comes first and is then split into a matrix without non-uniform scale and a
// separate scale matrix. The split is marked invalid at the start, so each way out that does not
// compute it leaves GetSplitScale returning null.
void Renderer::UpdateTransformInfo()
{
    m_SplitScaleValid = false;
    Transform* transform = GetTransform();
    if (m_TransformDirty && transform != nullptr && transform->GetParent() == nullptr &&
        (transform->GetLocalScaleKind() & Transform::kNonUniformScale) != 0)
    {
        // A stretched root: it draws by its position and rotation, and its scale goes into the
        // local bounds, without building the full matrix only to take it apart again.
        float uniformScale = 1.0F;
        const int kind = transform->GetLocalToWorldMatrixSplitScale(m_TransformInfo.worldMatrix, m_SplitScale, uniformScale);
        m_TransformInfo.transformType = static_cast<uint32_t>(kind);
        m_TransformInfo.invScale = 1.0F;
        m_SplitScaleKind = kind;
        m_SplitScaleValid = true;
        UpdateLocalAABB();
        const Vector3f& scale = transform->GetLocalScale();
        AABB& local = m_TransformInfo.localAABB;
        // Extents are half sizes and must stay positive, so they take the absolute scale while the
        // centre keeps the sign. A scale of (-2, 1, 3) turns centre (1, 0, 0) and extent (1, 1, 1)
        // into centre (-2, 0, 0) and extent (2, 1, 3).
        local = AABB(Scale(local.m_Center, scale),
                     Scale(local.m_Extent, Vector3f(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z))));
        m_TransformInfo.worldAABB = TransformAABB(local, m_TransformInfo.worldMatrix);
        return;
    }
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0F;
        if (transform != nullptr)
            m_TransformInfo.transformType = static_cast<uint32_t>(transform->GetLocalToWorldMatrix(m_TransformInfo.worldMatrix));
        else
        {
            m_TransformInfo.worldMatrix.SetIdentity();
            m_TransformInfo.transformType = 0;
        }
    }
    // Fresh local bounds stay unscaled until the scale is applied to them below.
    const bool freshLocalBounds = m_BoundsDirty;
    if (freshLocalBounds)
        UpdateLocalAABB();
    // After a transform change worldMatrix still contains the full scale at this point. The split
    // below overwrites it, so the world bounds have to be computed before that.
    m_TransformInfo.worldAABB = TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix);
    // With type 0 or no transform there is no scale to split off, and the inverse scale of 1 set
    // above stands.
    if (m_TransformInfo.transformType == 0 || transform == nullptr)
        return;

    // The matrix keeps translation, rotation and a uniform scale; a non-uniform scale is baked
    // into what the subclass draws, so its local bounds take the scale too.
    Matrix4x4f& scale = m_SplitScale;
    float uniformScale = 1.0F;
    const int kind = transform->GetLocalToWorldMatrixSplitScale(m_TransformInfo.worldMatrix, scale, uniformScale);
    m_SplitScaleKind = kind;
    m_SplitScaleValid = true;
    // A uniform scale of 2 gives 0.5; a scale of zero falls back to 1 to avoid dividing by zero.
    m_TransformInfo.invScale = uniformScale != 0.0F ? 1.0F / uniformScale : 1.0F;
    if ((kind & Transform::kNonUniformScale) != 0)
    {
        // Bounds kept from an earlier update may already contain the scale. They are computed
        // again first, since applying a scale of 2 twice would stretch them by 4.
        if (!freshLocalBounds)
            UpdateLocalAABB();
        m_TransformInfo.localAABB = TransformAABB(m_TransformInfo.localAABB, scale);
    }
}

const Matrix4x4f* Renderer::GetSplitScale(int& kind) const
{
    // A split taken before the latest transform change must not be used. The caller's kind is left
    // untouched when null is returned.
    if (!m_SplitScaleValid || m_TransformDirty)
        return nullptr;
    kind = m_SplitScaleKind;
    return &m_SplitScale;
}

// Materials ---------------------------------------------------------------------------------

void Renderer::SetMaterialCount(int count)
{
    // A negative count is ignored, and an unchanged one avoids dirtying the bounds for nothing.
    if (count < 0 || static_cast<size_t>(count) == m_Materials.size())
        return;
    m_Materials.resize(static_cast<size_t>(count));
    // Resizing can create or remove slot 0, so its cached ID is read again.
    CacheFirstMaterialID();
    ResizeSubsetIndices();
    MarkBoundsDirty();
}

Material* Renderer::GetInstantiatedMaterial(int index)
{
    if (index < 0)
        return nullptr;
    Material* current = static_cast<size_t>(index) < m_Materials.size() ? m_Materials[static_cast<size_t>(index)].Deref()
                                                                         : nullptr;
    Material* own = Material::GetInstantiated(current, GetInstanceID(), false);
    // When the renderer already owns the material in the slot, the same pointer comes back and
    // nothing is stored.
    if (own != nullptr && own != current)
    {
        // SetMaterial does not check its index, so the list grows first: index 3 on a renderer
        // with one slot makes four slots, with 1 and 2 left empty.
        if (static_cast<size_t>(index) >= m_Materials.size())
            SetMaterialCount(index + 1);
        SetMaterial(own->GetInstanceID(), index);
    }
    return own;
}

void Renderer::ShiftLightmapIndex(int offset)
{
    if (IsLightmapped())
        SetLightmapIndex(GetLightmapIndexInt() + offset);
}

// The pass is checked before the device, so a missing SetPass is reported even when there is no
// graphics device.
void Renderer::RenderFromScript(int subMeshIndex)
{
    Glyphon::VertexChannelMap passChannels;
    if (!Material::GetActivePassChannels(passChannels))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Render requires material.SetPass before!");
        return;
    }
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    // Copies are needed because applying the object transform and drawing may change the device's
    // matrices, and both are put back at the end.
    const Matrix4x4f savedView(device.GetViewMatrix());
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    VertexChannelMap channels;
    ToDeviceChannelMap(passChannels, channels);
    const TransformInfo& info = GetTransformInfo();
    ApplyObjectTransform(info.worldMatrix, static_cast<int>(info.transformType));
    Render(subMeshIndex, channels);
    device.SetViewMatrix(savedView.m_Data);
    device.SetWorldMatrix(savedWorld.m_Data);
}

void Renderer::SetMaterial(int materialInstanceID, int index)
{
    // There is no range check here; the index must name an existing slot. Writing slot 0 also
    // updates the cached ID that FillListKeys hands to the render lists.
    m_Materials[static_cast<size_t>(index)].SetInstanceID(materialInstanceID);
    if (index == 0)
        m_FirstMaterialID = materialInstanceID;
}

void Renderer::ResizeSubsetIndices()
{
    // An empty list means that material i draws sub-mesh i, and it must stay empty, because
    // filling it would make GetTransform treat the renderer as batched.
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    // Existing entries are kept and added ones point at their own position: {5, 6} grown for four
    // materials becomes {5, 6, 2, 3}. When the list shrinks, the loop does not run.
    m_SubsetIndices.resize(m_Materials.size());
    for (size_t i = old; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = static_cast<uint32_t>(i);
    MarkBoundsDirty();
}

int Renderer::GetSubsetIndex(int materialIndex) const
{
    return m_SubsetIndices.empty() ? materialIndex : static_cast<int>(m_SubsetIndices[static_cast<size_t>(materialIndex)]);
}

void Renderer::SetSubsetIndex(int materialIndex, int subMeshIndex)
{
    // The slot must exist: callers grow the material list first.
    VORTA_FAIL_COND(materialIndex < 0 || static_cast<size_t>(materialIndex) >= m_Materials.size(),
                    "Material index %d is out of range: the renderer has %zu materials", materialIndex,
                    m_Materials.size());
    // The first explicit index needs a full list, so the other slots are given the sub-mesh they
    // drew before: with three materials, setting slot 1 to 7 gives {0, 7, 2}. From then on
    // GetTransform picks the batch root or the identity transform.
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = static_cast<uint32_t>(i);
    }
    m_SubsetIndices[static_cast<size_t>(materialIndex)] = static_cast<uint32_t>(subMeshIndex);
    MarkBoundsDirty();
}

void Renderer::ClearSubsetIndices()
{
    // Material i draws sub-mesh i again, and GetTransform goes back to the game object's own
    // transform.
    m_SubsetIndices.clear();
    MarkBoundsDirty();
}

void Renderer::SetLightmapTilingOffset(const Vector4f& offset)
{
    m_LightmapTilingOffset = offset;
}

// Sorting -----------------------------------------------------------------------------------

void Renderer::RepackSortingKey()
{
    // The order fills the upper 16 bits and the layer the lower 16. The casts to 16 bits stop a
    // negative layer from spreading its sign over the order: order 3 with layer -1 packs to
    // 0x0003FFFF.
    m_SortingKey = (static_cast<uint32_t>(static_cast<uint16_t>(m_SortingOrder)) << 16) |
                   static_cast<uint16_t>(m_SortingLayer);
}

void Renderer::SetSortingLayerID(int uniqueID)
{
    // ID 0 stands for the default layer, whose value is 0, so it needs no lookup.
    // GetSortingLayerID makes the same exception in the other direction.
    const int value = uniqueID == 0 ? 0 : GetSortingLayerIndexFromUserID(static_cast<uint32_t>(uniqueID));
    if (value == m_SortingLayer)
        return;
    m_SortingLayer = static_cast<int16_t>(value);
    RepackSortingKey();
}

int Renderer::GetSortingLayerID() const
{
    return m_SortingLayer == 0 ? 0 : static_cast<int>(GetSortingLayerUserIDFromIndex(m_SortingLayer));
}

std::string Renderer::GetSortingLayerName() const
{
    // The default layer is reported as an empty name, which SetSortingLayerName accepts back. The
    // leading :: is needed because the member function hides the global one of the same name.
    return m_SortingLayer == 0 ? std::string() : ::GetSortingLayerName(m_SortingLayer);
}

void Renderer::SetSortingLayerName(const std::string& name)
{
    const int value = name.empty() ? 0 : GetSortingLayerIndexFromName(name);
    // The name is turned into an ID and handed to SetSortingLayerID, so the unchanged test and the
    // repacking of the key stay in one place.
    SetSortingLayerID(value == 0 ? 0 : static_cast<int>(GetSortingLayerUserIDFromIndex(value)));
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    RepackSortingKey();
}
