using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Ages, pushes, turns and colours the particles of the legacy emitter on its game object.
    public sealed class ParticleAnimator : Component
    {
        public ParticleAnimator()
        {
        }

        public extern bool doesAnimateColor { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Radians per second about the axis direction.
        public Vector3 worldRotationAxis
        {
            get { Vector3 value; INTERNAL_get_worldRotationAxis(out value); return value; }
            set { INTERNAL_set_worldRotationAxis(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_worldRotationAxis(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_worldRotationAxis(ref Vector3 value);

        public Vector3 localRotationAxis
        {
            get { Vector3 value; INTERNAL_get_localRotationAxis(out value); return value; }
            set { INTERNAL_set_localRotationAxis(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_localRotationAxis(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_localRotationAxis(ref Vector3 value);

        // Relative size growth per second.
        public extern float sizeGrow { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Vector3 rndForce
        {
            get { Vector3 value; INTERNAL_get_rndForce(out value); return value; }
            set { INTERNAL_set_rndForce(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_rndForce(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_rndForce(ref Vector3 value);

        public Vector3 force
        {
            get { Vector3 value; INTERNAL_get_force(out value); return value; }
            set { INTERNAL_set_force(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_force(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_force(ref Vector3 value);

        // The fraction of velocity kept per second.
        public extern float damping { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Setting it, even to the same value, restarts the wait for particles.
        public extern bool autodestruct { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Exactly five colours, from birth to death.
        public extern Color[] colorAnimation { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
