using VortaEngine;

namespace Ovx
{
    // A camera-effect event whose image effect is a behaviour of type T on the camera's object:
    // found there or added, handed its settings, and switched on or off.
    public abstract class ImageEffectEvent<T> : CameraEffectEvent where T : MonoBehaviour
    {
        /// The image effect on the camera's object, which keeps it; null without a camera.
        public T ImageEffect;

        protected ImageEffectEvent(EffectEventComponent owner, CameraEffectKind effectKind, string unsupportedMessage)
            : base(owner, effectKind, unsupportedMessage)
        {
        }

        public override void Configure(bool enable)
        {
            Camera camera = GetCamera();
            if (camera == null)
                return;
            ImageEffect = camera.gameObject.GetComponent(typeof(T)) as T;
            if (ImageEffect == null)
                ImageEffect = camera.gameObject.AddComponentOfType(typeof(T)) as T;
            ConfigureEffect(ImageEffect);
            ImageEffect.enabled = enable;
        }

        /// Hands the effect its shader, or the owner's settings.
        protected abstract void ConfigureEffect(T effect);

        protected override MonoBehaviour CurrentEffect()
        {
            return ImageEffect;
        }
    }
}
