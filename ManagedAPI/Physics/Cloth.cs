using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A simulated cloth: the settings its kit cloth runs with, and the simulated vertices.
    public class Cloth : Component
    {
        public Cloth()
        {
        }

        public extern float bendingStiffness
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float stretchingStiffness
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float damping
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float thickness
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Vector3 externalAcceleration
        {
            get { Vector3 value; INTERNAL_get_externalAcceleration(out value); return value; }
            set { INTERNAL_set_externalAcceleration(ref value); }
        }

        public Vector3 randomAcceleration
        {
            get { Vector3 value; INTERNAL_get_randomAcceleration(out value); return value; }
            set { INTERNAL_set_randomAcceleration(ref value); }
        }

        public extern bool useGravity
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool selfCollision
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // A new array on every read.
        public extern Vector3[] vertices
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern Vector3[] normals
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_externalAcceleration(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_externalAcceleration(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_get_randomAcceleration(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void INTERNAL_set_randomAcceleration(ref Vector3 value);
    }
}
