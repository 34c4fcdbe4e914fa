using System;
using System.Collections.Generic;
using VortaEngine;

namespace Ovx
{
    // The root of one layered visual effect. Its direct children carry the layers and the timed
    // events; it draws every layer of one material through one shared mesh, steps layers and
    // events with its own real-time step, uploads the meshes after all scripts have run, and
    // switches the effect off when it is over.
    public class EffectComponent : MonoBehaviour
    {
        /// Holder objects are named this followed by their material's name.
        public static readonly string MeshHolderPrefix = GameDesignData.Effects.meshHolderPrefix;
        // Real-time steps above the threshold (a hitch, a return from the background) count as
        // the substitute, so that nodes do not jump.
        const float kLongStep = 0.05f;
        const float kLongStepSubstitute = 0.0333f;
        const HideFlags kOwnObjectFlags = (HideFlags)13;

        /// One pool per material name; made and owned by this component.
        [NonSerialized] public Dictionary<string, MeshPool> PoolsByMaterial = new Dictionary<string, MeshPool>();
        /// The layers in child order; components of the children, only referenced.
        [NonSerialized] public List<EffectLayer> Layers = new List<EffectLayer>();
        [NonSerialized] public List<EffectEventComponent> Events = new List<EffectEventComponent>();
        /// The objects that draw the pools; owned by this component, children of its object.
        [NonSerialized] public List<GameObject> MeshHolders = new List<GameObject>();
        /// Seconds; the effect finishes once ElapsedTime exceeds it, a negative value when every
        /// layer has finished.
        public float LifeTime = -1.0f;
        public bool IgnoreTimeScale;
        /// Seconds since the effect (re)started, in effect steps.
        [NonSerialized] public float ElapsedTime;
        [NonSerialized] public bool Initialized;
        /// Real seconds since start-up at the end of the previous update.
        [NonSerialized] public double LastRealTime;
        /// Real seconds since start-up read at the start of this update.
        [NonSerialized] public double CurrentRealTime;
        /// Uniform scale of the effect's geometry: the holders carry it.
        public float Scale = 1.0f;

        void Awake()
        {
            if (!Initialized)
                Initialize();
        }

        void Start()
        {
            LastRealTime = Time.realtimeSinceStartup;
        }

        public void Initialize()
        {
            if (Layers.Count > 0)
                return;
            for (int i = 0; i < transform.childCount; ++i)
                AddLayer(transform.GetChild(i));
            Vector3 parentScale = transform.lossyScale;
            foreach (GameObject holder in MeshHolders)
            {
                Transform placed = holder.transform;
                placed.parent = transform;
                placed.position = Vector3.zero;
                placed.rotation = Quaternion.identity;
                placed.localScale = new Vector3(Scale / parentScale.x, Scale / parentScale.y, Scale / parentScale.z);
            }
            foreach (EffectLayer layer in Layers)
                layer.LayerPool = PoolsByMaterial[layer.LayerMaterial.name];
            transform.localScale = Vector3.one;
            foreach (EffectLayer layer in Layers)
                layer.Init();
            Events.Clear();
            for (int i = 0; i < transform.childCount; ++i)
            {
                EffectEventComponent effectEvent = transform.GetChild(i).GetComponent(typeof(EffectEventComponent)) as EffectEventComponent;
                if (effectEvent == null)
                    continue;
                Events.Add(effectEvent);
                effectEvent.Initialize();
            }
            Initialized = true;
        }

        // The child's layer, when it has one with a material, and the pool and holder of that
        // material.
        void AddLayer(Transform child)
        {
            EffectLayer layer = child.GetComponent(typeof(EffectLayer)) as EffectLayer;
            if (layer == null)
                return;
            Material material = layer.LayerMaterial;
            if (material == null)
            {
                Debug.LogWarningWithContext("The effect layer " + child.gameObject.name + " has no material and takes no part in the effect.", layer);
                return;
            }
            child.gameObject.SetActive(true);
            material.renderQueue = material.shader.renderQueue + layer.RenderQueueOffset;
            Layers.Add(layer);
            string holderName = MeshHolderPrefix + material.name;
            Transform saved = transform.Find(holderName);
            // A holder saved with the prefab gets a fresh mesh; a second layer of its material
            // draws into the pool the first one made.
            if (saved != null && !PoolsByMaterial.ContainsKey(material.name))
            {
                MeshFilter filter = saved.GetComponent(typeof(MeshFilter)) as MeshFilter;
                if (filter != null)
                {
                    Mesh mesh = NewMesh();
                    filter.sharedMesh = mesh;
                    mesh.Clear(true);
                    PoolsByMaterial[material.name] = new MeshPool(mesh, material);
                    if (!MeshHolders.Contains(saved.gameObject))
                        MeshHolders.Add(saved.gameObject);
                }
            }
            if (PoolsByMaterial.ContainsKey(material.name))
                return;
            GameObject holder = new GameObject(holderName);
            holder.hideFlags = kOwnObjectFlags;
            holder.layer = gameObject.layer;
            MeshHolders.Add(holder);
            MeshFilter holderFilter = holder.AddComponent("MeshFilter") as MeshFilter;
            Renderer renderer = holder.AddComponent("MeshRenderer") as Renderer;
            holder.SetActive(gameObject.activeSelf);
            renderer.castShadows = false;
            renderer.receiveShadows = false;
            renderer.sharedMaterial = material;
            Mesh holderMesh = NewMesh();
            holderFilter.sharedMesh = holderMesh;
            PoolsByMaterial[material.name] = new MeshPool(holderMesh, material);
        }

        static Mesh NewMesh()
        {
            Mesh mesh = new Mesh();
            mesh.hideFlags = kOwnObjectFlags;
            return mesh;
        }

        void Update()
        {
            CurrentRealTime = Time.realtimeSinceStartup;
            float step = (float)(CurrentRealTime - LastRealTime);
            if (step > kLongStep)
                step = kLongStepSubstitute;
            if (!IgnoreTimeScale)
                step *= Time.timeScale;
            ElapsedTime += step;
            for (int i = 0; i < Layers.Count; ++i)
            {
                EffectLayer layer = Layers[i];
                // A layer destroyed under the effect: this frame is skipped and the next retries.
                if (layer == null)
                    return;
                if (layer.StartDelay < ElapsedTime && layer.gameObject.activeSelf)
                    layer.Update(step);
            }
            foreach (EffectEventComponent effectEvent in Events)
                if (effectEvent.gameObject.activeSelf)
                    effectEvent.Advance(step);
            LastRealTime = CurrentRealTime;
        }

        void LateUpdate()
        {
            // Node geometry is written in the world-aligned space of the pools: the holders stay
            // put while the effect moves.
            foreach (GameObject holder in MeshHolders)
            {
                if (holder == null)
                    continue;
                holder.transform.position = Vector3.zero;
                holder.transform.rotation = Quaternion.identity;
            }
            foreach (MeshPool pool in PoolsByMaterial.Values)
                pool.Upload();
            if (LifeTime < ElapsedTime && LifeTime >= 0)
            {
                Finish();
                return;
            }
            if (LifeTime >= 0 || Layers.Count == 0)
                return;
            bool finished = true;
            foreach (EffectLayer layer in Layers)
                finished &= layer.IsFinished();
            if (finished)
                Finish();
        }

        void Finish()
        {
            foreach (EffectLayer layer in Layers)
                layer.Reset();
            Deactivate();
            ElapsedTime = 0;
        }

        void OnDestroy()
        {
            foreach (MeshPool pool in PoolsByMaterial.Values)
                if (pool.PoolMesh != null)
                    VortaEngine.Object.Destroy(pool.PoolMesh, 0.0f);
        }

        public void Activate()
        {
            if (!Initialized)
                Initialize();
            SetChildrenActive(true);
            SetActive(gameObject, true);
            Restart();
        }

        public void EnsureActive()
        {
            if (!IsActive(gameObject))
                Activate();
        }

        public void Deactivate()
        {
            ResetEvents();
            SetChildrenActive(false);
            SetActive(gameObject, false);
        }

        void SetChildrenActive(bool active)
        {
            for (int i = 0; i < transform.childCount; ++i)
                SetActive(transform.GetChild(i).gameObject, active);
        }

        public void Restart()
        {
            ElapsedTime = 0;
            Start();
            foreach (EffectLayer layer in Layers)
                layer.Reset();
            ResetEvents();
        }

        public void StopEmit()
        {
            foreach (EffectLayer layer in Layers)
                layer.StopEmit();
        }

        public void ResetEvents()
        {
            foreach (EffectEventComponent effectEvent in Events)
                effectEvent.Reset();
        }

        /// A node of the first layer started at the position, or null when that layer has no idle
        /// node or the effect has no layer.
        public EffectNode EmitAt(Vector3 position)
        {
            if (Layers.Count == 0)
            {
                Debug.LogErrorWithContext("The effect " + gameObject.name + " has no layer to emit a node from.", this);
                return null;
            }
            if (Layers.Count > 1)
                Debug.LogWarningWithContext("The effect " + gameObject.name + " has " + Layers.Count + " layers; single nodes come from the first.", this);
            return Layers[0].EmitAt(position);
        }

        public void SetCamera(Camera camera)
        {
            foreach (EffectLayer layer in Layers)
                layer.SetCamera(camera);
        }

        public void SetFollowTransform(Transform follow)
        {
            foreach (EffectLayer layer in Layers)
                layer.SetFollowTransform(follow);
        }

        public void SetDirection(Vector3 direction)
        {
            foreach (EffectLayer layer in Layers)
                layer.Direction = direction;
        }

        public void SetEmitOffset(Vector3 offset)
        {
            foreach (EffectLayer layer in Layers)
                layer.EmitOffset = offset;
        }

        public void BroadcastFlagA(Transform target)
        {
            ForLayers(layer => layer.CollisionEnabled, null, layer => layer.SetCollisionTarget(target));
        }

        public void BroadcastFlagANamed(Transform target, string layerName)
        {
            ForLayers(layer => layer.CollisionEnabled, layerName, layer => layer.SetCollisionTarget(target));
        }

        public void BroadcastFlagB(Transform target)
        {
            ForLayers(layer => layer.GravityEnabled, null, layer => layer.SetGravityTarget(target));
        }

        public void BroadcastFlagBNamed(Transform target, string layerName)
        {
            ForLayers(layer => layer.GravityEnabled, layerName, layer => layer.SetGravityTarget(target));
        }

        public void SetOnNamedLayer(Vector2 scale, string layerName)
        {
            ForLayers(layer => true, layerName, layer => layer.SetNodeScale(scale.x, scale.y));
        }

        // The action on every layer the filter takes and, when a name is given, whose game object
        // has exactly that name.
        void ForLayers(Predicate<EffectLayer> takes, string layerName, Action<EffectLayer> action)
        {
            foreach (EffectLayer layer in Layers)
                if (takes(layer) && (layerName == null || string.Equals(layer.gameObject.name, layerName, StringComparison.Ordinal)))
                    action(layer);
        }

        public static bool IsActive(GameObject target)
        {
            return target.activeSelf;
        }

        public static void SetActive(GameObject target, bool active)
        {
            target.SetActive(active);
        }
    }
}
