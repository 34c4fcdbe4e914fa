namespace VortaEngine
{
    // What a control shows: a text, an image and a tooltip. Overloads that take a bare string
    // or texture fill one of the shared scratch records instead of allocating per call.
    public class GUIContent
    {
        private string m_Text = "";
        private Texture m_Image;
        private string m_Tooltip = "";

        public static readonly GUIContent empty;
        private static readonly GUIContent s_Text;
        private static readonly GUIContent s_Image;
        private static readonly GUIContent s_TextImage;

        static GUIContent()
        {
            empty = new GUIContent("");
            s_Text = new GUIContent();
            s_Image = new GUIContent();
            s_TextImage = new GUIContent();
        }

        public GUIContent()
        {
        }

        public GUIContent(string text)
        {
            m_Text = text;
        }

        public GUIContent(Texture image)
        {
            m_Image = image;
        }

        public GUIContent(string text, Texture image)
        {
            m_Text = text;
            m_Image = image;
        }

        public GUIContent(string text, string tooltip)
        {
            m_Text = text;
            m_Tooltip = tooltip;
        }

        public GUIContent(Texture image, string tooltip)
        {
            m_Image = image;
            m_Tooltip = tooltip;
        }

        public GUIContent(string text, Texture image, string tooltip)
        {
            m_Text = text;
            m_Image = image;
            m_Tooltip = tooltip;
        }

        public GUIContent(GUIContent src)
        {
            m_Text = src.m_Text;
            m_Image = src.m_Image;
            m_Tooltip = src.m_Tooltip;
        }

        public string text { get { return m_Text; } set { m_Text = value; } }
        public Texture image { get { return m_Image; } set { m_Image = value; } }
        public string tooltip { get { return m_Tooltip; } set { m_Tooltip = value; } }

        internal int hash
        {
            get { return string.IsNullOrEmpty(m_Text) ? 0 : m_Text.GetHashCode() * 37; }
        }

        // The returned record is valid until the next call of the same kind.
        internal static GUIContent Scratch(string text)
        {
            s_Text.m_Text = text;
            return s_Text;
        }

        internal static GUIContent Scratch(Texture image)
        {
            s_Image.m_Image = image;
            return s_Image;
        }

        internal static GUIContent Scratch(string text, Texture image)
        {
            s_TextImage.m_Text = text;
            s_TextImage.m_Image = image;
            return s_TextImage;
        }

        // Fresh records: callers may keep them.
        internal static GUIContent[] Scratch(string[] texts)
        {
            GUIContent[] contents = new GUIContent[texts.Length];
            for (int i = 0; i < texts.Length; i++)
                contents[i] = new GUIContent(texts[i]);
            return contents;
        }

        internal static GUIContent[] Scratch(Texture[] images)
        {
            GUIContent[] contents = new GUIContent[images.Length];
            for (int i = 0; i < images.Length; i++)
                contents[i] = new GUIContent(images[i]);
            return contents;
        }

        // Run at the end of every GUI pass, so no text or image stays referenced between passes.
        internal static void ClearScratch()
        {
            s_Text.m_Text = null;
            s_Image.m_Image = null;
            s_TextImage.m_Text = null;
            s_TextImage.m_Image = null;
        }
    }
}
