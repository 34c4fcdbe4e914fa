using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The translate members read any value but World as Self; the rotate members read only
    // Self as Self.
    public enum CoordinateSpace
    {
        World = 0,
        Self = 1,
    }

    // The position hierarchy. Every property is one internal call; nothing is cached here.
    public class Transform : Component, IEnumerable
    {
        private const float kDegToRad = 0.017453292f;

        protected Transform()
        {
        }

        public Vector3 position
        {
            get { Vector3 value; INTERNAL_get_position(out value); return value; }
            set { INTERNAL_set_position(ref value); }
        }

        public Vector3 localPosition
        {
            get { Vector3 value; INTERNAL_get_localPosition(out value); return value; }
            set { INTERNAL_set_localPosition(ref value); }
        }

        public Vector3 localEulerAngles
        {
            get { Vector3 value; INTERNAL_get_localEulerAngles(out value); return value; }
            set { INTERNAL_set_localEulerAngles(ref value); }
        }

        public Quaternion rotation
        {
            get { Quaternion value; INTERNAL_get_rotation(out value); return value; }
            set { INTERNAL_set_rotation(ref value); }
        }

        public Quaternion localRotation
        {
            get { Quaternion value; INTERNAL_get_localRotation(out value); return value; }
            set { INTERNAL_set_localRotation(ref value); }
        }

        public Vector3 localScale
        {
            get { Vector3 value; INTERNAL_get_localScale(out value); return value; }
            set { INTERNAL_set_localScale(ref value); }
        }

        public Matrix4x4 worldToLocalMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_worldToLocalMatrix(out value); return value; }
        }

        public Matrix4x4 localToWorldMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_localToWorldMatrix(out value); return value; }
        }

        public Vector3 lossyScale
        {
            get { Vector3 value; INTERNAL_get_lossyScale(out value); return value; }
        }

        public Vector3 eulerAngles
        {
            get { return rotation.eulerAngles; }
            set { rotation = Quaternion.EulerDegreesVector(value); }
        }

        public Vector3 worldAxisX
        {
            get { return rotation * Vector3.axisX; }
            set { rotation = Quaternion.FromToRotation(Vector3.axisX, value); }
        }

        public Vector3 worldAxisY
        {
            get { return rotation * Vector3.axisY; }
            set { rotation = Quaternion.FromToRotation(Vector3.axisY, value); }
        }

        public Vector3 worldAxisZ
        {
            get { return rotation * Vector3.axisZ; }
            set { rotation = Quaternion.LookRotationDefaultUp(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_position(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_position(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localPosition(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_localPosition(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localEulerAngles(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_localEulerAngles(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_rotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_rotation(ref Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localRotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_localRotation(ref Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localScale(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_localScale(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_localToWorldMatrix(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_lossyScale(out Vector3 value);

        public extern Transform parent
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Transform root { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int childCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetChildCount();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform GetChild(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DetachChildren();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Transform Find(string name);

        public Transform FindChild(string name)
        {
            return Find(name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsChildOf(Transform parent);

        public extern bool hasChanged
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Vector3 TransformDirection(Vector3 direction)
        {
            return INTERNAL_CALL_TransformDirection(this, ref direction);
        }

        public Vector3 TransformDirectionXYZ(float x, float y, float z)
        {
            return TransformDirection(new Vector3(x, y, z));
        }

        public Vector3 InverseTransformDirection(Vector3 direction)
        {
            return INTERNAL_CALL_InverseTransformDirection(this, ref direction);
        }

        public Vector3 InverseTransformDirectionXYZ(float x, float y, float z)
        {
            return InverseTransformDirection(new Vector3(x, y, z));
        }

        public Vector3 TransformPoint(Vector3 position)
        {
            return INTERNAL_CALL_TransformPoint(this, ref position);
        }

        public Vector3 TransformPointXYZ(float x, float y, float z)
        {
            return TransformPoint(new Vector3(x, y, z));
        }

        public Vector3 InverseTransformPoint(Vector3 position)
        {
            return INTERNAL_CALL_InverseTransformPoint(this, ref position);
        }

        public Vector3 InverseTransformPointXYZ(float x, float y, float z)
        {
            return InverseTransformPoint(new Vector3(x, y, z));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_TransformDirection(Transform self, ref Vector3 direction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_InverseTransformDirection(Transform self, ref Vector3 direction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_TransformPoint(Transform self, ref Vector3 position);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Vector3 INTERNAL_CALL_InverseTransformPoint(Transform self, ref Vector3 position);

        public void Translate(Vector3 translation, CoordinateSpace relativeTo)
        {
            if (relativeTo != CoordinateSpace.World)
                position = position + TransformDirection(translation);
            else
                position = position + translation;
        }

        public void TranslateSelf(Vector3 translation)
        {
            Translate(translation, CoordinateSpace.Self);
        }

        public void TranslateXYZ(float x, float y, float z, CoordinateSpace relativeTo)
        {
            Translate(new Vector3(x, y, z), relativeTo);
        }

        public void TranslateXYZSelf(float x, float y, float z)
        {
            TranslateXYZ(x, y, z, CoordinateSpace.Self);
        }

        public void TranslateRelativeTo(Vector3 translation, Transform relativeTo)
        {
            if (relativeTo)
                position = position + relativeTo.TransformDirection(translation);
            else
                position = position + translation;
        }

        public void TranslateXYZRelativeTo(float x, float y, float z, Transform relativeTo)
        {
            TranslateRelativeTo(new Vector3(x, y, z), relativeTo);
        }

        public void RotateEuler(Vector3 eulerAngles, CoordinateSpace relativeTo)
        {
            Quaternion q = Quaternion.EulerDegrees(eulerAngles.x, eulerAngles.y, eulerAngles.z);
            if (relativeTo == CoordinateSpace.Self)
                localRotation = localRotation * q;
            else
                rotation = rotation * ((Quaternion.Inverse(rotation) * q) * rotation);
        }

        public void RotateEulerSelf(Vector3 eulerAngles)
        {
            RotateEuler(eulerAngles, CoordinateSpace.Self);
        }

        public void RotateXYZ(float xAngle, float yAngle, float zAngle, CoordinateSpace relativeTo)
        {
            RotateEuler(new Vector3(xAngle, yAngle, zAngle), relativeTo);
        }

        public void RotateXYZSelf(float xAngle, float yAngle, float zAngle)
        {
            RotateXYZ(xAngle, yAngle, zAngle, CoordinateSpace.Self);
        }

        public void RotateAxis(Vector3 axis, float angle, CoordinateSpace relativeTo)
        {
            if (relativeTo != CoordinateSpace.Self)
                RotateAroundInternal(axis, angle * kDegToRad);
            else
                RotateAroundInternal(transform.TransformDirection(axis), angle * kDegToRad);
        }

        public void RotateAxisSelf(Vector3 axis, float angle)
        {
            RotateAxis(axis, angle, CoordinateSpace.Self);
        }

        public void RotateAroundPoint(Vector3 point, Vector3 axis, float angle)
        {
            Vector3 p = position;
            Quaternion q = Quaternion.AngleAxis(angle, axis);
            Vector3 d = p - point;
            d = q * d;
            position = point + d;
            RotateAroundInternal(axis, angle * kDegToRad);
        }

        internal void RotateAroundInternal(Vector3 axis, float angle)
        {
            INTERNAL_CALL_RotateAroundInternal(this, ref axis, angle);
        }

        public void RotateAround(Vector3 axis, float angle)
        {
            INTERNAL_CALL_RotateAround(this, ref axis, angle);
        }

        public void RotateAroundLocal(Vector3 axis, float angle)
        {
            INTERNAL_CALL_RotateAroundLocal(this, ref axis, angle);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_RotateAroundInternal(Transform self, ref Vector3 axis, float angle);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_RotateAround(Transform self, ref Vector3 axis, float angle);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_RotateAroundLocal(Transform self, ref Vector3 axis, float angle);

        public void LookAtTargetDefaultUp(Transform target)
        {
            LookAtTarget(target, Vector3.axisY);
        }

        public void LookAtTarget(Transform target, Vector3 worldUp)
        {
            if (target)
                LookAtWithUp(target.position, worldUp);
        }

        public void LookAtWithUp(Vector3 worldPosition, Vector3 worldUp)
        {
            INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp);
        }

        public void LookAtPoint(Vector3 worldPosition)
        {
            Vector3 worldUp = Vector3.axisY;
            INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_LookAt(Transform self, ref Vector3 worldPosition, ref Vector3 worldUp);

        // What foreach walks: the children in order.
        // A new enumerator over the children, before the first; foreach takes it through
        // GetEnumerator.
        public IEnumerator GetChildEnumerator()
        {
            return new ChildEnumerator(this);
        }

        public IEnumerator GetEnumerator()
        {
            return GetChildEnumerator();
        }

        // A live view: the child count is read at every step.
        private sealed class ChildEnumerator : IEnumerator
        {
            private Transform outer;
            private int currentIndex = -1;

            internal ChildEnumerator(Transform outer)
            {
                this.outer = outer;
            }

            public object Current
            {
                get { return outer.GetChild(currentIndex); }
            }

            public bool MoveNext()
            {
                currentIndex++;
                return currentIndex < outer.childCount;
            }

            public void Reset()
            {
                currentIndex = -1;
            }
        }
    }
}
