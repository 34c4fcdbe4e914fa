using System.Runtime.CompilerServices;

namespace VortaEngine
{
    public enum RigidbodyInterpolation2D
    {
        None = 0,
        Interpolate = 1,
        Extrapolate = 2,
    }

    public enum RigidbodySleepMode2D
    {
        NeverSleep = 0,
        StartAwake = 1,
        StartAsleep = 2,
    }

    public enum CollisionDetectionMode2D
    {
        Discrete = 0,
        Continuous = 1,
    }

    // A simulated 2-D body. Angles are in degrees; the native setters clamp.
    public class Rigidbody2D : Component
    {
        public Rigidbody2D()
        {
        }

        public Vector2 velocity
        {
            get
            {
                Vector2 value = new Vector2(0, 0);
                INTERNAL_get_velocity(out value);
                return value;
            }
            set { INTERNAL_set_velocity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_velocity(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_velocity(ref Vector2 value);

        public extern float angularVelocity
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float drag
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float angularDrag
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float gravityScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool isKinematic
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool fixedAngle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsSleeping();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsAwake();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Sleep();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void WakeUp();

        public extern RigidbodyInterpolation2D interpolation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern RigidbodySleepMode2D sleepMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern CollisionDetectionMode2D collisionDetectionMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float mass
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public void AddForce(Vector2 force)
        {
            INTERNAL_CALL_AddForce(this, ref force);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_AddForce(Rigidbody2D self, ref Vector2 force);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AddTorque(float torque);

        public void AddForceAtPosition(Vector2 force, Vector2 position)
        {
            INTERNAL_CALL_AddForceAtPosition(this, ref force, ref position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_AddForceAtPosition(Rigidbody2D self, ref Vector2 force, ref Vector2 position);
    }
}
