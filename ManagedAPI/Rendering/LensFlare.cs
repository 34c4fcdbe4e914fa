using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A flare drawn at its game object's position by every camera with a flare layer. Each setter
    // stores its value unchanged and refreshes the component's entry with the flare manager.
    public sealed class LensFlare : Behaviour
    {
        public LensFlare()
        {
        }

        public extern Flare flare
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float brightness
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float fadeSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Color color
        {
            get { return GetColor(); }
            set { SetColor(value); }
        }

        private Color GetColor()
        {
            Color value = new Color(0, 0, 0, 0);
            INTERNAL_get_color(out value);
            return value;
        }

        private void SetColor(Color value)
        {
            INTERNAL_set_color(ref value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_color(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_color(ref Color value);
    }
}
