using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Every setting of the six-axis joint: a motion per axis, limits, drives and their targets,
    // projection, axes in world space and swapped bodies.
    public class ConfigurableJoint : Joint
    {
        public ConfigurableJoint()
        {
        }

        public Vector3 secondaryAxis
        {
            get { Vector3 value; INTERNAL_get_secondaryAxis(out value); return value; }
            set { INTERNAL_set_secondaryAxis(ref value); }
        }

        public extern ConfigurableJointMotion xMotion
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern ConfigurableJointMotion yMotion
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern ConfigurableJointMotion zMotion
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern ConfigurableJointMotion angularXMotion
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern ConfigurableJointMotion angularYMotion
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern ConfigurableJointMotion angularZMotion
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public SoftJointLimit linearLimit
        {
            get { SoftJointLimit value; INTERNAL_get_linearLimit(out value); return value; }
            set { INTERNAL_set_linearLimit(ref value); }
        }

        public SoftJointLimit lowAngularXLimit
        {
            get { SoftJointLimit value; INTERNAL_get_lowAngularXLimit(out value); return value; }
            set { INTERNAL_set_lowAngularXLimit(ref value); }
        }

        public SoftJointLimit highAngularXLimit
        {
            get { SoftJointLimit value; INTERNAL_get_highAngularXLimit(out value); return value; }
            set { INTERNAL_set_highAngularXLimit(ref value); }
        }

        public SoftJointLimit angularYLimit
        {
            get { SoftJointLimit value; INTERNAL_get_angularYLimit(out value); return value; }
            set { INTERNAL_set_angularYLimit(ref value); }
        }

        public SoftJointLimit angularZLimit
        {
            get { SoftJointLimit value; INTERNAL_get_angularZLimit(out value); return value; }
            set { INTERNAL_set_angularZLimit(ref value); }
        }

        public Vector3 targetPosition
        {
            get { Vector3 value; INTERNAL_get_targetPosition(out value); return value; }
            set { INTERNAL_set_targetPosition(ref value); }
        }

        public Vector3 targetVelocity
        {
            get { Vector3 value; INTERNAL_get_targetVelocity(out value); return value; }
            set { INTERNAL_set_targetVelocity(ref value); }
        }

        public JointDrive xDrive
        {
            get { JointDrive value; INTERNAL_get_xDrive(out value); return value; }
            set { INTERNAL_set_xDrive(ref value); }
        }

        public JointDrive yDrive
        {
            get { JointDrive value; INTERNAL_get_yDrive(out value); return value; }
            set { INTERNAL_set_yDrive(ref value); }
        }

        public JointDrive zDrive
        {
            get { JointDrive value; INTERNAL_get_zDrive(out value); return value; }
            set { INTERNAL_set_zDrive(ref value); }
        }

        public Quaternion targetRotation
        {
            get { Quaternion value; INTERNAL_get_targetRotation(out value); return value; }
            set { INTERNAL_set_targetRotation(ref value); }
        }

        public Vector3 targetAngularVelocity
        {
            get { Vector3 value; INTERNAL_get_targetAngularVelocity(out value); return value; }
            set { INTERNAL_set_targetAngularVelocity(ref value); }
        }

        public extern RotationDriveMode rotationDriveMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public JointDrive angularXDrive
        {
            get { JointDrive value; INTERNAL_get_angularXDrive(out value); return value; }
            set { INTERNAL_set_angularXDrive(ref value); }
        }

        public JointDrive angularYZDrive
        {
            get { JointDrive value; INTERNAL_get_angularYZDrive(out value); return value; }
            set { INTERNAL_set_angularYZDrive(ref value); }
        }

        public JointDrive slerpDrive
        {
            get { JointDrive value; INTERNAL_get_slerpDrive(out value); return value; }
            set { INTERNAL_set_slerpDrive(ref value); }
        }

        public extern JointProjectionMode projectionMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float projectionDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float projectionAngle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool configuredInWorldSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool swapBodies
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_secondaryAxis(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_secondaryAxis(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_linearLimit(out SoftJointLimit value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_linearLimit(ref SoftJointLimit value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_lowAngularXLimit(out SoftJointLimit value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_lowAngularXLimit(ref SoftJointLimit value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_highAngularXLimit(out SoftJointLimit value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_highAngularXLimit(ref SoftJointLimit value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_angularYLimit(out SoftJointLimit value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_angularYLimit(ref SoftJointLimit value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_angularZLimit(out SoftJointLimit value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_angularZLimit(ref SoftJointLimit value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_targetPosition(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_targetPosition(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_targetVelocity(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_targetVelocity(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_xDrive(out JointDrive value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_xDrive(ref JointDrive value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_yDrive(out JointDrive value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_yDrive(ref JointDrive value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_zDrive(out JointDrive value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_zDrive(ref JointDrive value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_targetRotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_targetRotation(ref Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_targetAngularVelocity(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_targetAngularVelocity(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_angularXDrive(out JointDrive value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_angularXDrive(ref JointDrive value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_angularYZDrive(out JointDrive value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_angularYZDrive(ref JointDrive value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_slerpDrive(out JointDrive value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_slerpDrive(ref JointDrive value);
    }
}
