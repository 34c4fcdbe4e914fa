namespace Ovx
{
    // A camera-effect event whose image effect runs one shader of the owner's.
    public abstract class SingleShaderEffectEvent<T> : ImageEffectEvent<T> where T : SingleShaderImageEffect
    {
        protected SingleShaderEffectEvent(EffectEventComponent owner, CameraEffectKind effectKind, string unsupportedMessage)
            : base(owner, effectKind, unsupportedMessage)
        {
        }

        /// The owner's shader for the effect.
        protected abstract VortaEngine.Shader EffectShader { get; }

        protected override void ConfigureEffect(T effect)
        {
            effect.Configure(EffectShader);
        }

        protected override bool CheckSupport()
        {
            return ImageEffect.CheckSupport();
        }
    }
}
