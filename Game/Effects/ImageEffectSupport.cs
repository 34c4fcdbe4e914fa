using VortaEngine;

namespace Ovx
{
    // What the camera image effects share: their materials, made from their shaders on first
    // request and owned by the effect, and the support answers of the platform and the shaders.
    public static class ImageEffectSupport
    {
        /// Hidden, not saved, not editable: what the effects make for themselves.
        public const HideFlags OwnObjectFlags = (HideFlags)13;

        /// The material, made from the shader when it is absent (null while the shader is too).
        /// A material once made keeps its shader, whatever shader is offered later. The material
        /// belongs to the effect that holds it.
        public static Material Ensure(ref Material material, Shader shader)
        {
            if (material == null && shader != null)
            {
                material = new Material(shader);
                material.hideFlags = OwnObjectFlags;
            }
            return material;
        }

        /// Destroys the materials an effect made, when it goes.
        public static void DestroyOwn(params Material[] materials)
        {
            foreach (Material material in materials)
                if (material != null)
                    Object.Destroy(material, 0.0f);
        }

        /// Whether a material's shader runs here; false without a material.
        public static bool ShaderSupported(Material material)
        {
            return material != null && material.shader != null && material.shader.isSupported;
        }
    }
}
