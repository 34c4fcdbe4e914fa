using VortaEngine;

namespace Ovx
{
    // An event that drives one of the image effects on the camera that sees its layer; each
    // image effect has a subclass that configures it and writes its values every frame. An
    // effect the device cannot run is never switched on: its event switches its own component
    // off instead.
    public class CameraEffectEvent : EffectEvent
    {
        public CameraEffectKind EffectKind;
        /// Whether the image effect can run here; known from initialisation on.
        public bool Supported = true;

        // The warning of the kind's effect when it cannot run, with the owner's name for {0}.
        readonly string m_UnsupportedMessage;

        public CameraEffectEvent(EffectEventComponent owner, CameraEffectKind effectKind, string unsupportedMessage)
            : base(owner, EffectEventKind.CameraEffect)
        {
            EffectKind = effectKind;
            m_UnsupportedMessage = unsupportedMessage;
        }

        /// Finds or adds the image effect on the camera's object, hands it its settings and
        /// switches it on or off.
        public virtual void Configure(bool enable)
        {
        }

        public override void Initialize()
        {
            ConfigureAndCheck();
        }

        // The configuration, then the support check of the configured effect, with the kind's
        // warning when it cannot run. Without a camera there is nothing to check yet.
        void ConfigureAndCheck()
        {
            Configure(false);
            if (CurrentEffect() == null)
                return;
            Supported = CheckSupport();
            if (!Supported)
                Debug.LogWarningMessage(string.Format(m_UnsupportedMessage, Owner.gameObject.name));
        }

        /// The configured image effect, null while there is none.
        protected virtual MonoBehaviour CurrentEffect()
        {
            return null;
        }

        /// The configured effect's own support check.
        protected virtual bool CheckSupport()
        {
            return true;
        }

        public override void Reset()
        {
            base.Reset();
            MonoBehaviour effect = CurrentEffect();
            if (effect != null)
                effect.enabled = false;
            EnsureCamera();
        }

        // Whether this frame's update writes the effect: not when it is unsupported (the owner is
        // switched off then) or absent (a camera that comes later is configured and checked).
        protected bool UpdatesEffect(float step)
        {
            if (!Supported)
            {
                Owner.enabled = false;
                return false;
            }
            if (CurrentEffect() == null)
                ConfigureAndCheck();
            if (CurrentEffect() == null || !Supported)
                return false;
            ElapsedTime += step;
            return true;
        }
    }
}
