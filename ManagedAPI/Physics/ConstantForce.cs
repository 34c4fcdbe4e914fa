using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Forces and torques added to its game object's rigid body in every fixed step.
    public class ConstantForce : Behaviour
    {
        public ConstantForce()
        {
        }

        public Vector3 force
        {
            get { Vector3 value; INTERNAL_get_force(out value); return value; }
            set { INTERNAL_set_force(ref value); }
        }

        public Vector3 relativeForce
        {
            get { Vector3 value; INTERNAL_get_relativeForce(out value); return value; }
            set { INTERNAL_set_relativeForce(ref value); }
        }

        public Vector3 torque
        {
            get { Vector3 value; INTERNAL_get_torque(out value); return value; }
            set { INTERNAL_set_torque(ref value); }
        }

        public Vector3 relativeTorque
        {
            get { Vector3 value; INTERNAL_get_relativeTorque(out value); return value; }
            set { INTERNAL_set_relativeTorque(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_force(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_force(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_relativeForce(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_relativeForce(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_torque(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_torque(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_relativeTorque(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_relativeTorque(ref Vector3 value);
    }
}
