namespace Ovx
{
    // An event that drives one of the image effects on the camera that sees its layer; each
    // image effect has a subclass that configures and updates it.
    public class CameraEffectEvent : EffectEvent
    {
        public CameraEffectKind EffectKind;

        public CameraEffectEvent(EffectEventComponent owner, CameraEffectKind effectKind) : base(owner, EffectEventKind.CameraEffect)
        {
            EffectKind = effectKind;
        }

        /// Finds or adds the image effect on the camera's object, hands it its settings and
        /// switches it on or off.
        public virtual void Configure(bool enable)
        {
        }
    }
}
