using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Projects its material onto the renderers inside its frustum. The setters store their values
    // unchecked: the near and far distances and the sizes are made consistent only when a
    // projector is loaded, and a new material takes its render-queue place when the projector is
    // next added to the camera manager.
    public sealed class Projector : Behaviour
    {
        public Projector()
        {
        }

        public extern float nearClipPlane
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float farClipPlane
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Vertical, in degrees.
        public extern float fieldOfView
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Width over height.
        public extern float aspectRatio
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool orthographic
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The same setting as orthographic.
        public bool orthographicAlias
        {
            get { return orthographic; }
            set { orthographic = value; }
        }

        // Half the height of the orthographic volume.
        public extern float orthographicSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The same setting as orthographicSize.
        public float orthographicSizeAlias
        {
            get { return orthographicSize; }
            set { orthographicSize = value; }
        }

        // Layers whose renderers never receive the projection.
        public extern int ignoreLayers
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
