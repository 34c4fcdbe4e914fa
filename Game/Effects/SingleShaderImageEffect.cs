using VortaEngine;

namespace Ovx
{
    // An image effect of one shader: its material gets the effect's values, then the frame is
    // copied through every pass of it. Created disabled; its event configures and enables it.
    public abstract class SingleShaderImageEffect : MonoBehaviour
    {
        /// Made from EffectShader on first request; owned by this effect.
        public Material EffectMaterial;
        public Shader EffectShader;

        void Awake()
        {
            enabled = false;
        }

        /// Stores the shader and makes the material when there is none yet; an existing material
        /// keeps the shader it was made with.
        public void Configure(Shader shader)
        {
            EffectShader = shader;
            GetMaterial();
        }

        public Material GetMaterial()
        {
            return ImageEffectSupport.Ensure(ref EffectMaterial, EffectShader);
        }

        public bool CheckSupport()
        {
            bool platform = SystemInfo.supportsImageEffects;
            return platform && ImageEffectSupport.ShaderSupported(GetMaterial());
        }

        void OnDestroy()
        {
            ImageEffectSupport.DestroyOwn(EffectMaterial);
        }

        // Without a material the destination is left as it is.
        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            if (EffectMaterial == null)
                return;
            SetProperties(EffectMaterial);
            Graphics.BlitWithMaterial(source, destination, EffectMaterial);
        }

        /// Writes the effect's values into its material before the frame goes through it.
        protected abstract void SetProperties(Material material);
    }
}
