using VortaEngine;

namespace Ovx
{
    // The runtime side of one effect event: made by its component for the component's kind, fired
    // once the component's time reaches the start time, updated every frame from then on. The
    // kinds override what they do; the base keeps the elapsed time and the fired mark, and finds
    // the camera that renders the owner's layer.
    public class EffectEvent
    {
        public EffectEventComponent Owner;
        /// The camera whose culling mask holds the owner's layer; looked up again while absent.
        public Camera EventCamera;
        public EffectEventKind Kind;
        /// Seconds since the event fired, advanced by the kinds' own updates.
        public float ElapsedTime;
        public bool Fired;
        // Set once the missing camera was reported, so that a lookup every frame reports it once;
        // cleared when a camera is found.
        bool m_CameraMissingLogged;

        public EffectEvent(EffectEventComponent owner, EffectEventKind kind)
        {
            Owner = owner;
            Kind = kind;
        }

        public virtual void Reset()
        {
            ElapsedTime = 0;
            Fired = false;
        }

        /// step: the effect's step in seconds.
        public virtual void Update(float step)
        {
        }

        public virtual void Initialize()
        {
        }

        public virtual void Fire()
        {
            Fired = true;
        }

        /// The camera that renders the owner's layer, looked up when absent (or destroyed); null
        /// when no camera renders it.
        public Camera GetCamera()
        {
            if (EventCamera == null)
                EventCamera = FindCameraForLayer();
            return EventCamera;
        }

        public void EnsureCamera()
        {
            GetCamera();
        }

        /// The first scene camera whose culling mask has the owner's layer, else null with one
        /// error until a camera is found.
        public Camera FindCameraForLayer()
        {
            int layer = Owner.gameObject.layer & 31;
            Object[] cameras = Object.FindSceneObjectsOfType(typeof(Camera));
            if (cameras != null)
                foreach (Object found in cameras)
                {
                    Camera camera = found as Camera;
                    if (camera != null && (camera.cullingMask & (1 << layer)) != 0)
                    {
                        m_CameraMissingLogged = false;
                        return camera;
                    }
                }
            if (!m_CameraMissingLogged)
            {
                m_CameraMissingLogged = true;
                Debug.LogErrorMessage(string.Format(GameDesignData.EffectEvents.noCameraForLayerMessage, Owner.gameObject.name, layer, Kind));
            }
            return null;
        }

        public bool IsFired()
        {
            return Fired;
        }

        public void SetFired(bool fired)
        {
            Fired = fired;
        }
    }
}
