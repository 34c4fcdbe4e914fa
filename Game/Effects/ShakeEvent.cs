using VortaEngine;

namespace Ovx
{
    // Shakes the camera that sees the event's layer through the camera's shake component, which
    // it adds there when missing. A shake that starts while another runs on that camera is dropped.
    public class ShakeEvent : EffectEvent
    {
        /// The camera's shake component; added to the camera's object, which keeps it.
        public CameraShake ShakeComponent;

        public ShakeEvent(EffectEventComponent owner) : base(owner, EffectEventKind.Shake)
        {
        }

        public override void Initialize()
        {
            Configure(false);
        }

        // The camera's shake component with both springs, switched on or off.
        void Configure(bool enable)
        {
            Camera camera = GetCamera();
            if (camera == null)
                return;
            ShakeComponent = camera.gameObject.GetComponent(typeof(CameraShake)) as CameraShake;
            if (ShakeComponent == null)
                ShakeComponent = camera.gameObject.AddComponentOfType(typeof(CameraShake)) as CameraShake;
            if (ShakeComponent.PositionSpring == null || ShakeComponent.RotationSpring == null)
                ShakeComponent.CreateSprings();
            ShakeComponent.enabled = enable;
        }

        public override void Fire()
        {
            Fired = true;
            // The camera may have come (or gone with a level) since the event was initialised.
            if (ShakeComponent == null)
                Configure(false);
            if (ShakeComponent == null)
                return;
            if (ShakeComponent.enabled && ShakeComponent.GetCurrent() != null)
            {
                Debug.LogMessage(string.Format(GameDesignData.EffectEvents.shakeAlreadyRunningMessage, ShakeComponent.gameObject.name, Owner.gameObject.name));
                return;
            }
            ShakeComponent.Setup(Owner);
            ShakeComponent.PositionSpring.AddForce(Owner.ShakePositionImpulse);
            ShakeComponent.RotationSpring.AddForce(Owner.ShakeRotationImpulse);
            ShakeComponent.enabled = true;
            ShakeComponent.Active = true;
        }
    }
}
