using System.Runtime.CompilerServices;

namespace VortaEngine
{
    public struct JointMotor2D
    {
        private float m_MotorSpeed;
        private float m_MaximumMotorForce;

        public float motorSpeed { get { return m_MotorSpeed; } set { m_MotorSpeed = value; } }
        public float maximumMotorForce { get { return m_MaximumMotorForce; } set { m_MaximumMotorForce = value; } }
    }

    public struct JointAngleLimits2D
    {
        private float m_LowerAngle;
        private float m_UpperAngle;

        public float lowerAngle { get { return m_LowerAngle; } set { m_LowerAngle = value; } }
        public float upperAngle { get { return m_UpperAngle; } set { m_UpperAngle = value; } }
    }

    public struct JointTranslationLimits2D
    {
        private float m_LowerTranslation;
        private float m_UpperTranslation;

        public float lowerTranslation { get { return m_LowerTranslation; } set { m_LowerTranslation = value; } }
        public float upperTranslation { get { return m_UpperTranslation; } set { m_UpperTranslation = value; } }
    }

    // Ties the Rigidbody2D of its game object to another one, or to the world.
    public class Joint2D : Behaviour
    {
        public Joint2D()
        {
        }

        public extern Rigidbody2D connectedBody
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool collideConnected
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

    }

    public class SpringJoint2D : Joint2D
    {
        public SpringJoint2D()
        {
        }

        public Vector2 anchor
        {
            get
            {
                Vector2 value = new Vector2(0, 0);
                INTERNAL_get_anchor(out value);
                return value;
            }
            set { INTERNAL_set_anchor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_anchor(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_anchor(ref Vector2 value);

        public Vector2 connectedAnchor
        {
            get
            {
                Vector2 value = new Vector2(0, 0);
                INTERNAL_get_connectedAnchor(out value);
                return value;
            }
            set { INTERNAL_set_connectedAnchor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_connectedAnchor(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_connectedAnchor(ref Vector2 value);

        public extern float distance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float dampingRatio
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float frequency
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

    }

    public class DistanceJoint2D : Joint2D
    {
        public DistanceJoint2D()
        {
        }

        public Vector2 anchor
        {
            get
            {
                Vector2 value = new Vector2(0, 0);
                INTERNAL_get_anchor(out value);
                return value;
            }
            set { INTERNAL_set_anchor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_anchor(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_anchor(ref Vector2 value);

        public Vector2 connectedAnchor
        {
            get
            {
                Vector2 value = new Vector2(0, 0);
                INTERNAL_get_connectedAnchor(out value);
                return value;
            }
            set { INTERNAL_set_connectedAnchor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_connectedAnchor(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_connectedAnchor(ref Vector2 value);

        public extern float distance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

    }

    public class HingeJoint2D : Joint2D
    {
        public HingeJoint2D()
        {
        }

        public Vector2 anchor
        {
            get
            {
                Vector2 value = new Vector2(0, 0);
                INTERNAL_get_anchor(out value);
                return value;
            }
            set { INTERNAL_set_anchor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_anchor(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_anchor(ref Vector2 value);

        public Vector2 connectedAnchor
        {
            get
            {
                Vector2 value = new Vector2(0, 0);
                INTERNAL_get_connectedAnchor(out value);
                return value;
            }
            set { INTERNAL_set_connectedAnchor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_connectedAnchor(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_connectedAnchor(ref Vector2 value);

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

        public extern JointMotor2D motor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern JointAngleLimits2D limits
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

    }

    public class SliderJoint2D : Joint2D
    {
        public SliderJoint2D()
        {
        }

        public Vector2 anchor
        {
            get
            {
                Vector2 value = new Vector2(0, 0);
                INTERNAL_get_anchor(out value);
                return value;
            }
            set { INTERNAL_set_anchor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_anchor(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_anchor(ref Vector2 value);

        public Vector2 connectedAnchor
        {
            get
            {
                Vector2 value = new Vector2(0, 0);
                INTERNAL_get_connectedAnchor(out value);
                return value;
            }
            set { INTERNAL_set_connectedAnchor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_connectedAnchor(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_connectedAnchor(ref Vector2 value);

        public extern float angle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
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

        public extern JointMotor2D motor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern JointTranslationLimits2D limits
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

    }
}
