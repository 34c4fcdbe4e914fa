using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Ties the rigid body of its game object to a connected one, or to the world without one.
    public class Joint : Component
    {
        public Joint()
        {
        }

        public extern Rigidbody connectedBody
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Vector3 axis
        {
            get { Vector3 value; INTERNAL_get_axis(out value); return value; }
            set { INTERNAL_set_axis(ref value); }
        }

        public Vector3 anchor
        {
            get { Vector3 value; INTERNAL_get_anchor(out value); return value; }
            set { INTERNAL_set_anchor(ref value); }
        }

        public Vector3 connectedAnchor
        {
            get { Vector3 value; INTERNAL_get_connectedAnchor(out value); return value; }
            set { INTERNAL_set_connectedAnchor(ref value); }
        }

        public extern bool autoConfigureConnectedAnchor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float breakForce
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float breakTorque
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_axis(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_axis(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_anchor(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_anchor(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_connectedAnchor(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_connectedAnchor(ref Vector3 value);
    }

    // Lets the bodies turn about the axis only, with an optional motor, spring and limits (degrees).
    public class HingeJoint : Joint
    {
        public HingeJoint()
        {
        }

        public JointMotor motor
        {
            get { JointMotor value; INTERNAL_get_motor(out value); return value; }
            set { INTERNAL_set_motor(ref value); }
        }

        public JointLimits limits
        {
            get { JointLimits value; INTERNAL_get_limits(out value); return value; }
            set { INTERNAL_set_limits(ref value); }
        }

        public JointSpring spring
        {
            get { JointSpring value; INTERNAL_get_spring(out value); return value; }
            set { INTERNAL_set_spring(ref value); }
        }

        public extern bool useMotor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool useLimits
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool useSpring
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float velocity
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float angle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_motor(out JointMotor value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_motor(ref JointMotor value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_limits(out JointLimits value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_limits(ref JointLimits value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_spring(out JointSpring value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_spring(ref JointSpring value);
    }

    // Keeps the two anchors within a range of distances, pulled by a spring.
    public class SpringJoint : Joint
    {
        public SpringJoint()
        {
        }

        public extern float spring
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float damper
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float minDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float maxDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }

    // Locks the two bodies together.
    public class FixedJoint : Joint
    {
        public FixedJoint()
        {
        }
    }
}
