using System;
using VortaEngine;

namespace Ovx
{
    // A damped spring on a Vector3 that pulls its state toward a rest value and writes it to one
    // property of a transform. It steps once per call of Update, without a time argument: its
    // stiffness and damping act per frame.
    public class VectorSpring
    {
        /// One step, then the state written to the bound property; null while the target is unknown.
        public Action Writer;
        public Transform DrivenTransform;
        public SpringTarget Target;
        public Vector3 State = Vector3.zero;
        /// The target Writer was chosen for.
        public SpringTarget BoundTarget;
        public Vector3 Velocity = Vector3.zero;
        /// Where the state is pulled to.
        public Vector3 Rest = Vector3.zero;
        /// Per axis, the fraction of the distance to Rest added to the velocity each step.
        public Vector3 Stiffness = new Vector3(0.5f, 0.5f, 0.5f);
        /// Per axis, the factor the velocity keeps each step.
        public Vector3 Damping = new Vector3(0.75f, 0.75f, 0.75f);
        /// Factor on every added force; raised from 0 to 1 over a soft start.
        public float ForceScale = 1;
        /// Game time, in seconds, at which the soft start ends.
        public float SoftStartEnd;
        /// In seconds.
        public float SoftStartDuration;
        /// Longest velocity, per step.
        public float MaxSpeed = 10000;
        /// A speed below this settles the spring at rest.
        public float RestThreshold = 0.0000001f;
        public Vector3 MaxState = new Vector3(10000, 10000, 10000);
        public Vector3 MinState = new Vector3(-10000, -10000, -10000);
        public bool AtRest;

        public VectorSpring(Transform transform, SpringTarget target)
        {
            DrivenTransform = transform;
            Target = target;
            BindTarget();
        }

        public void SetTransform(Transform transform)
        {
            DrivenTransform = transform;
            BindTarget();
        }

        /// Takes the transform's present value of the target as state and rest. An unknown target
        /// reads nothing and leaves the spring without a writer, so that it writes nothing.
        public void BindTarget()
        {
            switch (Target)
            {
                case SpringTarget.Position:
                    Writer = WritePosition;
                    State = DrivenTransform.localPosition;
                    break;
                case SpringTarget.PositionAdditive:
                    Writer = AddToPosition;
                    State = DrivenTransform.localPosition;
                    break;
                case SpringTarget.Rotation:
                    Writer = WriteRotation;
                    State = DrivenTransform.localEulerAngles;
                    break;
                case SpringTarget.RotationAdditive:
                    Writer = AddToRotation;
                    State = DrivenTransform.localEulerAngles;
                    break;
                case SpringTarget.Scale:
                    Writer = WriteScale;
                    State = DrivenTransform.localScale;
                    break;
                case SpringTarget.ScaleAdditive:
                    Writer = AddToScale;
                    State = DrivenTransform.localScale;
                    break;
                default:
                    Writer = null;
                    Debug.LogWarningMessage(string.Format(GameDesignData.Effects.springTargetUnknownMessage, (int)Target,
                        DrivenTransform != null ? DrivenTransform.gameObject.name : "none"));
                    break;
            }
            BoundTarget = Target;
            Rest = State;
        }

        public void Update()
        {
            float now = Time.time;
            if (now < SoftStartEnd)
                ForceScale = Mathf.Clamp(1 - (SoftStartEnd - now) / SoftStartDuration, 0, 1);
            else
                ForceScale = 1;
            if (Target != BoundTarget)
                BindTarget();
            if (Writer != null)
                Writer();
        }

        public void AddForce(Vector3 force)
        {
            Velocity += force * ForceScale;
            Velocity = Vector3.ClampMagnitude(Velocity, MaxSpeed);
            Move();
            AtRest = false;
        }

        public void AddForce(float x, float y, float z)
        {
            AddForce(new Vector3(x, y, z));
        }

        /// Forces count from nothing now and at full strength after the duration, in seconds.
        public void SoftStart(float duration)
        {
            SoftStartDuration = duration;
            SoftStartEnd = Time.time + duration;
            ForceScale = 0;
        }

        public void StopMotion()
        {
            Velocity = Vector3.zero;
        }

        public bool IsAtRest()
        {
            return AtRest;
        }

        public void SetAtRest(bool atRest)
        {
            AtRest = atRest;
        }

        void Move()
        {
            State += Velocity;
            State = new Vector3(Mathf.Clamp(State.x, MinState.x, MaxState.x),
                                Mathf.Clamp(State.y, MinState.y, MaxState.y),
                                Mathf.Clamp(State.z, MinState.z, MaxState.z));
        }

        void Step()
        {
            if (State == Rest)
            {
                AtRest = true;
                return;
            }
            Velocity += Vector3.ScaleComponents(Rest - State, Stiffness);
            Velocity = Vector3.ScaleComponents(Velocity, Damping);
            Velocity = Vector3.ClampMagnitude(Velocity, MaxSpeed);
            if (RestThreshold * RestThreshold >= Velocity.sqrMagnitude)
            {
                Velocity = Vector3.zero;
                State = Rest;
                AtRest = true;
            }
            else
            {
                Move();
            }
        }

        void WritePosition()
        {
            Step();
            DrivenTransform.localPosition = State;
        }

        void AddToPosition()
        {
            Step();
            DrivenTransform.localPosition = DrivenTransform.localPosition + State;
        }

        void WriteRotation()
        {
            Step();
            DrivenTransform.localEulerAngles = State;
        }

        void AddToRotation()
        {
            Step();
            DrivenTransform.localEulerAngles = DrivenTransform.localEulerAngles + State;
        }

        void WriteScale()
        {
            Step();
            DrivenTransform.localScale = State;
        }

        void AddToScale()
        {
            Step();
            DrivenTransform.localScale = DrivenTransform.localScale + State;
        }
    }
}
