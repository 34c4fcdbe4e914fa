using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A font asset. A dynamic font renders the characters asked of it into its texture, which it
    // rebuilds when full: character placements read before a rebuild are stale afterwards.
    public sealed class Font : Object
    {
        public delegate void FontRebuildCallback();

        private FontRebuildCallback m_FontTextureRebuildCallback;

        public Font()
        {
            Internal_CreateFont(this, null);
        }

        public Font(string name)
        {
            Internal_CreateFont(this, name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateFont(Font self, string name);

        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasCharacter(char c);

        public extern string[] fontNames
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern CharacterInfo[] characterInfo
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RequestCharactersInTexture(string characters, int size, FontStyle style);

        public void RequestCharactersInTexture(string characters, int size)
        {
            RequestCharactersInTexture(characters, size, FontStyle.Normal);
        }

        public void RequestCharactersInTexture(string characters)
        {
            RequestCharactersInTexture(characters, 0, FontStyle.Normal);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool GetCharacterInfo(char ch, out CharacterInfo info, int size, FontStyle style);

        public bool GetCharacterInfo(char ch, out CharacterInfo info, int size)
        {
            return GetCharacterInfo(ch, out info, size, FontStyle.Normal);
        }

        public bool GetCharacterInfo(char ch, out CharacterInfo info)
        {
            return GetCharacterInfo(ch, out info, 0, FontStyle.Normal);
        }

        public event FontRebuildCallback onTextureRebuild
        {
            add
            {
                Delegate combined = Delegate.Combine(m_FontTextureRebuildCallback, value);
                if (combined != null && !(combined is FontRebuildCallback))
                    throw new InvalidCastException();
                m_FontTextureRebuildCallback = (FontRebuildCallback)combined;
            }
            remove
            {
                Delegate combined = Delegate.Remove(m_FontTextureRebuildCallback, value);
                if (combined != null && !(combined is FontRebuildCallback))
                    throw new InvalidCastException();
                m_FontTextureRebuildCallback = (FontRebuildCallback)combined;
            }
        }

        public FontRebuildCallback textureRebuildHandler
        {
            get { return m_FontTextureRebuildCallback; }
            set { m_FontTextureRebuildCallback = value; }
        }

        // Called by the engine after the outermost rebuild of the font's texture.
        private void InvokeFontTextureRebuildCallback_Internal()
        {
            if (m_FontTextureRebuildCallback != null)
                m_FontTextureRebuildCallback();
        }
    }
}
