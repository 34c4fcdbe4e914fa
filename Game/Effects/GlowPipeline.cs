using VortaEngine;
using Design = GameDesignData.ImageEffects;

namespace Ovx
{
    // The glow both glow effects run: a tinted copy at a quarter of the size, blurred back and
    // forth between two pooled buffers, added onto a plain copy of the source.
    public static class GlowPipeline
    {
        public const float MaxIntensity = 10;
        public const int MaxIterations = 30;
        public const float MinSpread = 0.5f, MaxSpread = 1;
        // The blur and the downsample shaders sum four taps, so a quarter is a plain average.
        const float kTapShare = 0.25f;
        // Above an intensity of 1 the blur grows the glow by this share per unit.
        const float kBlurGrowthPerIntensity = 0.25f;
        // The first pass taps the four corners of each texel, so that each bilinear tap averages
        // the texel with three of its neighbours; later passes reach further by the spread.
        const float kFirstTapOffset = 0.5f;

        /// Takes each of the three shaders from the settings and makes its material, where the
        /// material is absent: downsample, composite, blur.
        public static void ConfigureMaterials(EffectEventComponent settings, ref Shader downsampleShader, ref Material downsample,
                                              ref Shader compositeShader, ref Material composite, ref Shader blurShader,
                                              ref Material blur)
        {
            if (downsample == null)
            {
                downsampleShader = settings.GlowDownsampleShader;
                ImageEffectSupport.Ensure(ref downsample, downsampleShader);
            }
            if (composite == null)
            {
                compositeShader = settings.GlowCompositeShader;
                ImageEffectSupport.Ensure(ref composite, compositeShader);
            }
            if (blur == null)
            {
                blurShader = settings.GlowBlurShader;
                ImageEffectSupport.Ensure(ref blur, blurShader);
            }
        }

        /// A glow cannot run without its downsample shader: says so and answers false.
        public static bool HasDownsampleShader(Shader downsampleShader)
        {
            if (downsampleShader != null)
                return true;
            Debug.LogMessage(Design.downsampleShaderMissingMessage);
            return false;
        }

        /// Whether the platform and the three shaders agree; every shader is asked even after one
        /// has refused.
        public static bool AllSupported(Material blur, Material composite, Material downsample)
        {
            bool supported = SystemInfo.supportsImageEffects;
            supported &= ImageEffectSupport.ShaderSupported(blur);
            supported &= ImageEffectSupport.ShaderSupported(composite);
            supported &= ImageEffectSupport.ShaderSupported(downsample);
            return supported;
        }

        /// Glows source into destination. The settings are clamped into their ranges and stored
        /// back. Without all three materials the source is copied as it is.
        public static void Run(RenderTexture source, RenderTexture destination, Material downsample, Material blur,
                               Material composite, ref float intensity, ref int iterations, ref float spread, Color tint)
        {
            intensity = Mathf.Clamp(intensity, 0, MaxIntensity);
            iterations = Mathf.ClampInt(iterations, 0, MaxIterations);
            spread = Mathf.Clamp(spread, MinSpread, MaxSpread);
            if (downsample == null || blur == null || composite == null)
            {
                Graphics.Blit(source, destination);
                return;
            }

            RenderTexture a = RenderTexture.GetTemporary(source.width / 4, source.height / 4, 0);
            RenderTexture b = RenderTexture.GetTemporary(source.width / 4, source.height / 4, 0);
            downsample.mainColor = new Color(tint.r, tint.g, tint.b, tint.a * kTapShare);
            Graphics.BlitWithMaterial(source, a, downsample);

            blur.mainColor = new Color(1, 1, 1, kTapShare + Mathf.ClampToUnit((intensity - 1) * kBlurGrowthPerIntensity));
            RenderTexture last = a, other = b;
            for (int i = 0; i < iterations; ++i)
            {
                float o = kFirstTapOffset + i * spread;
                Graphics.BlitMultiTap(last, other, blur, new Vector2(o, o), new Vector2(-o, o), new Vector2(o, -o),
                                      new Vector2(-o, -o));
                RenderTexture written = other;
                other = last;
                last = written;
            }

            Graphics.Blit(source, destination);
            composite.mainColor = new Color(1, 1, 1, Mathf.ClampToUnit(intensity));
            Graphics.BlitWithMaterial(last, destination, composite);
            RenderTexture.ReleaseTemporary(a);
            RenderTexture.ReleaseTemporary(b);
        }
    }
}
