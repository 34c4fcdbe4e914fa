using VortaEngine;
using Design = GameDesignData.ImageEffects;

namespace Ovx
{
    // Makes only some objects glow: before its camera renders, a hidden copy of the camera draws
    // the objects whose shaders carry the glow tag into a texture of their own; that picture is
    // glowed and added onto the frame. Created disabled; its event configures and enables it.
    public class ObjectGlow : MonoBehaviour, IScreenEffectAmount
    {
        public EffectEventComponent Settings;
        /// The hidden camera's picture and its glow: pooled textures held from the camera's
        /// pre-render step to the end of its image step, null in between.
        public RenderTexture GlowSourceTexture;
        public RenderTexture GlowTexture;
        /// Made on first use; owned by this effect and destroyed with it.
        public GameObject ShaderCameraObject;
        public Shader ReplacementShader;
        public Shader CompositeShader;
        /// The materials are made from their shaders on first use and owned by this effect.
        public Material CompositeMaterial;
        public Shader BlurShader;
        public Material BlurMaterial;
        public Shader DownsampleShader;
        public Material DownsampleMaterial;
        public Shader FinalShader;
        public Material FinalMaterial;
        /// 0 to 10, clamped before each frame.
        public float GlowIntensity = 1.5f;
        /// 0 to 30 blur passes.
        public int BlurIterations = 3;
        /// 0.5 to 1: how much further, in texels, each blur pass reaches than the one before.
        public float BlurSpread = 0.7f;
        public Color GlowTint = new Color(1, 1, 1, 1);

        const int kGlowSourceDepthBits = 24;

        public float Amount
        {
            get { return GlowIntensity; }
            set { GlowIntensity = value; }
        }

        void Awake()
        {
            enabled = false;
        }

        /// The replacement and final shaders are taken every time, the others only while their
        /// materials are absent; then the settings.
        public void Configure(EffectEventComponent settings)
        {
            Settings = settings;
            ReplacementShader = settings.GlowReplacementShader;
            FinalShader = settings.GlowFinalShader;
            ImageEffectSupport.Ensure(ref FinalMaterial, FinalShader);
            GlowPipeline.ConfigureMaterials(settings, ref DownsampleShader, ref DownsampleMaterial, ref CompositeShader,
                                            ref CompositeMaterial, ref BlurShader, ref BlurMaterial);
            CopySettings();
        }

        public void CopySettings()
        {
            GlowIntensity = Settings.GlowIntensity;
            BlurIterations = Settings.GlowIterations;
            BlurSpread = Settings.GlowSpread;
            GlowTint = Settings.GlowTintFrom;
        }

        public Material GetCompositeMaterial()
        {
            return ImageEffectSupport.Ensure(ref CompositeMaterial, CompositeShader);
        }

        public Material GetBlurMaterial()
        {
            return ImageEffectSupport.Ensure(ref BlurMaterial, BlurShader);
        }

        public Material GetDownsampleMaterial()
        {
            return ImageEffectSupport.Ensure(ref DownsampleMaterial, DownsampleShader);
        }

        /// The replacement and final shaders are not asked.
        public bool CheckSupport()
        {
            if (!GlowPipeline.HasDownsampleShader(DownsampleShader))
                return false;
            return GlowPipeline.AllSupported(GetBlurMaterial(), GetCompositeMaterial(), GetDownsampleMaterial());
        }

        void OnPreRender()
        {
            if (!enabled || !gameObject.activeInHierarchy)
                return;
            Camera own = (Camera)GetComponent(typeof(Camera));
            if (own == null)
                return;
            int width = (int)own.pixelWidth, height = (int)own.pixelHeight;
            if (GlowSourceTexture == null)
                GlowSourceTexture = RenderTexture.GetTemporary(width, height, kGlowSourceDepthBits);
            if (GlowTexture == null)
                GlowTexture = RenderTexture.GetTemporary(width, height, kGlowSourceDepthBits);
            Camera hidden = GetShaderCamera();
            hidden.CopyFrom(own);
            hidden.backgroundColor = new Color(0, 0, 0, 1);
            hidden.targetTexture = GlowSourceTexture;
            hidden.RenderWithShader(ReplacementShader, Design.glowReplacementTag);
        }

        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            if (GlowSourceTexture == null || GlowTexture == null || FinalMaterial == null)
            {
                Graphics.Blit(source, destination);
                ReleaseTextures();
                return;
            }
            Glow(GlowSourceTexture, GlowTexture);
            FinalMaterial.SetTextureByName(Design.glowTextureProperty, GlowTexture);
            Graphics.BlitWithMaterial(source, destination, FinalMaterial);
            ReleaseTextures();
        }

        public void Glow(RenderTexture source, RenderTexture destination)
        {
            GlowPipeline.Run(source, destination, GetDownsampleMaterial(), GetBlurMaterial(), GetCompositeMaterial(),
                             ref GlowIntensity, ref BlurIterations, ref BlurSpread, GlowTint);
        }

        // A glow switched off between its camera's two steps gives its textures back at once.
        void OnDisable()
        {
            ReleaseTextures();
        }

        void OnDestroy()
        {
            ReleaseTextures();
            if (ShaderCameraObject != null)
                Destroy(ShaderCameraObject, 0.0f);
            ImageEffectSupport.DestroyOwn(CompositeMaterial, BlurMaterial, DownsampleMaterial, FinalMaterial);
        }

        void ReleaseTextures()
        {
            if (GlowSourceTexture != null)
                RenderTexture.ReleaseTemporary(GlowSourceTexture);
            if (GlowTexture != null)
                RenderTexture.ReleaseTemporary(GlowTexture);
            GlowSourceTexture = null;
            GlowTexture = null;
        }

        Camera GetShaderCamera()
        {
            if (ShaderCameraObject == null)
            {
                ShaderCameraObject = new GameObject(Design.hiddenCameraName, typeof(Camera));
                ((Camera)ShaderCameraObject.camera).enabled = false;
                ShaderCameraObject.hideFlags = ImageEffectSupport.OwnObjectFlags;
            }
            return (Camera)ShaderCameraObject.camera;
        }
    }
}
