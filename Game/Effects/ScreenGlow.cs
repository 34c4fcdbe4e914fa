using VortaEngine;

namespace Ovx
{
    // Makes the bright parts of the whole frame glow: a blurred, tinted copy of the frame is
    // added onto it. Created disabled; its event configures and enables it.
    public class ScreenGlow : MonoBehaviour, IScreenEffectAmount
    {
        /// The event whose shaders and settings the glow took.
        public EffectEventComponent Settings;
        public Shader CompositeShader;
        /// The materials are made from their shaders on first use and owned by this effect.
        public Material CompositeMaterial;
        public Shader BlurShader;
        public Material BlurMaterial;
        public Shader DownsampleShader;
        public Material DownsampleMaterial;
        /// 0 to 10, clamped before each frame.
        public float GlowIntensity = 1.5f;
        /// 0 to 30 blur passes.
        public int BlurIterations = 3;
        /// 0.5 to 1: how much further, in texels, each blur pass reaches than the one before.
        public float BlurSpread = 0.7f;
        public Color GlowTint = new Color(1, 1, 1, 1);

        public float Amount
        {
            get { return GlowIntensity; }
            set { GlowIntensity = value; }
        }

        void Awake()
        {
            enabled = false;
        }

        /// Takes the shaders the glow has no material for yet from the event, then its settings.
        public void Configure(EffectEventComponent settings)
        {
            Settings = settings;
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

        public bool CheckSupport()
        {
            if (!GlowPipeline.HasDownsampleShader(DownsampleShader))
                return false;
            return GlowPipeline.AllSupported(GetBlurMaterial(), GetCompositeMaterial(), GetDownsampleMaterial());
        }

        void OnDestroy()
        {
            ImageEffectSupport.DestroyOwn(CompositeMaterial, BlurMaterial, DownsampleMaterial);
        }

        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            GlowPipeline.Run(source, destination, GetDownsampleMaterial(), GetBlurMaterial(), GetCompositeMaterial(),
                             ref GlowIntensity, ref BlurIterations, ref BlurSpread, GlowTint);
        }
    }
}
