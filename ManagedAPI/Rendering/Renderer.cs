using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Everything that draws something for a game object.
    public class Renderer : Component
    {
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool castShadows
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool receiveShadows
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isVisible
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int lightmapIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int sortingOrder
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int sortingLayerID
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string sortingLayerName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool isPartOfStaticBatch
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The transform a statically batched renderer draws with.
        public extern Transform staticBatchRootTransform
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // 0 unless the renderer draws from a static batch.
        public extern int staticBatchIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Makes material slot `index` (0..65535, grown as needed) draw sub-mesh `subSetIndexForMaterial`.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetSubsetIndex(int index, int subSetIndexForMaterial);

        // The matrices of the transform the renderer draws with (the batch root's when batched).
        public Matrix4x4 worldToLocalMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_worldToLocalMatrix(out value); return value; }
        }

        public Matrix4x4 localToWorldMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_localToWorldMatrix(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localToWorldMatrix(out Matrix4x4 value);

        // Scale (x, y) and offset (z, w) of the renderer's part of its lightmap.
        public Vector4 lightmapTilingOffset
        {
            get { Vector4 value; INTERNAL_get_lightmapTilingOffset(out value); return value; }
            set { INTERNAL_set_lightmapTilingOffset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_lightmapTilingOffset(out Vector4 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_lightmapTilingOffset(ref Vector4 value);

        public extern bool useLightProbes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Where the light probes are sampled for this renderer instead of its centre.
        public extern Transform lightProbeAnchor
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The renderer's own copy of its first material (made on first use); setting stores the
        // material in the first slot.
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The first material as stored, shared with everything else that uses it; null when the
        // renderer has none. Setting stores the material in the first slot, as material does.
        public extern Material sharedMaterial
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Every material slot as stored; setting makes one slot per element (null leaves a slot empty).
        public extern Material[] sharedMaterials
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The renderer's own copy of every material slot (made on first use); setting is as
        // sharedMaterials.
        public extern Material[] materials
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The world-space box around what the renderer draws.
        public extern Bounds bounds
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Values drawn over the materials' own for this renderer only; the block is copied, so a
        // later change to it takes another call. Null removes the renderer's block.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPropertyBlock(MaterialPropertyBlock properties);

        // Fills the destination with a copy of the renderer's block (empty when it has none).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetPropertyBlock(MaterialPropertyBlock dest);

        // Draws the sub-mesh now with the pass applied last (material.SetPass).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Render(int material);
    }
}
