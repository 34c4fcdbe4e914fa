using System;
using System.Collections;
using System.Collections.Generic;

namespace VortaEngine
{
    // The styles of every built-in control, any number of custom styles, a default font and the
    // text-editing settings. Styles are also found by name, ignoring case, through a table the
    // skin builds again whenever a style, its font or its custom styles are replaced.
    [Serializable]
    public sealed class GUISkin : ScriptableObject, IEnumerable
    {
        // The built-in styles' fixed names, in the order the table is built. A scroll bar finds its
        // thumb and arrow styles by its own name and a suffix, so those names are built that way.
        internal const string kBoxName = "box";
        static readonly string[] kBuiltinNames =
        {
            kBoxName, "button", "toggle", "label", "window", "textField", "textArea",
            "horizontalSlider", "horizontalSliderThumb", "verticalSlider", "verticalSliderThumb",
            "horizontalScrollbar", "horizontalScrollbarThumb", "horizontalScrollbarLeftButton", "horizontalScrollbarRightButton",
            "verticalScrollbar", "verticalScrollbarThumb", "verticalScrollbarUpButton", "verticalScrollbarDownButton",
            "scrollView",
        };

        [SerializeField] private Font m_Font;
        [SerializeField] private GUIStyle m_Box;
        [SerializeField] private GUIStyle m_Button;
        [SerializeField] private GUIStyle m_Toggle;
        [SerializeField] private GUIStyle m_Label;
        [SerializeField] private GUIStyle m_TextField;
        [SerializeField] private GUIStyle m_TextArea;
        [SerializeField] private GUIStyle m_Window;
        [SerializeField] private GUIStyle m_SliderH;
        [SerializeField] private GUIStyle m_SliderHThumb;
        [SerializeField] private GUIStyle m_SliderV;
        [SerializeField] private GUIStyle m_SliderVThumb;
        [SerializeField] private GUIStyle m_ScrollBarH;
        [SerializeField] private GUIStyle m_ScrollBarHThumb;
        [SerializeField] private GUIStyle m_ScrollBarHLeftArrow;
        [SerializeField] private GUIStyle m_ScrollBarHRightArrow;
        [SerializeField] private GUIStyle m_ScrollBarV;
        [SerializeField] private GUIStyle m_ScrollBarVThumb;
        [SerializeField] private GUIStyle m_ScrollBarVUpArrow;
        [SerializeField] private GUIStyle m_ScrollBarVDownArrow;
        [SerializeField] private GUIStyle m_ScrollArea;
        [SerializeField] private GUIStyle[] m_CustomStyles;
        // Made before the object itself, as the serialized record expects.
        [SerializeField] private GUISettings m_Settings = new GUISettings();
        [NonSerialized] private Dictionary<string, GUIStyle> m_Styles;

        private static GUIStyle ms_Error;

        // The skin made current last; null until one is.
        internal static GUISkin current;
        // Called after a skin was made current; AT's windows listen.
        internal static Action onSwitch;

        public GUISkin()
        {
            m_CustomStyles = new GUIStyle[1];
        }

        public Font font
        {
            get { return m_Font; }
            set
            {
                m_Font = value;
                if (current == this)
                    GUIStyle.SetDefaultFont(m_Font);
                Apply();
            }
        }

        public GUIStyle box { get { return m_Box; } set { m_Box = value; Apply(); } }
        public GUIStyle button { get { return m_Button; } set { m_Button = value; Apply(); } }
        public GUIStyle toggle { get { return m_Toggle; } set { m_Toggle = value; Apply(); } }
        public GUIStyle label { get { return m_Label; } set { m_Label = value; Apply(); } }
        public GUIStyle textField { get { return m_TextField; } set { m_TextField = value; Apply(); } }
        public GUIStyle textArea { get { return m_TextArea; } set { m_TextArea = value; Apply(); } }
        public GUIStyle window { get { return m_Window; } set { m_Window = value; Apply(); } }
        public GUIStyle sliderH { get { return m_SliderH; } set { m_SliderH = value; Apply(); } }
        public GUIStyle sliderHThumb { get { return m_SliderHThumb; } set { m_SliderHThumb = value; Apply(); } }
        public GUIStyle sliderV { get { return m_SliderV; } set { m_SliderV = value; Apply(); } }
        public GUIStyle sliderVThumb { get { return m_SliderVThumb; } set { m_SliderVThumb = value; Apply(); } }
        public GUIStyle scrollBarH { get { return m_ScrollBarH; } set { m_ScrollBarH = value; Apply(); } }
        public GUIStyle scrollBarHThumb { get { return m_ScrollBarHThumb; } set { m_ScrollBarHThumb = value; Apply(); } }
        public GUIStyle scrollBarHLeftArrow { get { return m_ScrollBarHLeftArrow; } set { m_ScrollBarHLeftArrow = value; Apply(); } }
        public GUIStyle scrollBarHRightArrow { get { return m_ScrollBarHRightArrow; } set { m_ScrollBarHRightArrow = value; Apply(); } }
        public GUIStyle scrollBarV { get { return m_ScrollBarV; } set { m_ScrollBarV = value; Apply(); } }
        public GUIStyle scrollBarVThumb { get { return m_ScrollBarVThumb; } set { m_ScrollBarVThumb = value; Apply(); } }
        public GUIStyle scrollBarVUpArrow { get { return m_ScrollBarVUpArrow; } set { m_ScrollBarVUpArrow = value; Apply(); } }
        public GUIStyle scrollBarVDownArrow { get { return m_ScrollBarVDownArrow; } set { m_ScrollBarVDownArrow = value; Apply(); } }
        public GUIStyle scrollArea { get { return m_ScrollArea; } set { m_ScrollArea = value; Apply(); } }
        public GUIStyle[] customStyles { get { return m_CustomStyles; } set { m_CustomStyles = value; Apply(); } }
        public GUISettings settings { get { return m_Settings; } }

        // The style drawn for a name no skin holds: red text, stretching in height.
        public static GUIStyle error
        {
            get
            {
                if (ms_Error == null)
                    ms_Error = new GUIStyle();
                return ms_Error;
            }
        }

        public void Apply()
        {
            if (m_CustomStyles == null)
                Debug.LogMessage("The GUI skin " + name + " has no custom style list; it holds its built-in styles only.");
            BuildStyleTable();
        }

        void OnEnable()
        {
            Apply();
            foreach (GUIStyle style in m_Styles.Values)
                style.RefreshObjectReferences();
        }

        internal void BuildStyleTable()
        {
            GUIStyle[] builtins = FillBuiltinStyles();
            m_Styles = new Dictionary<string, GUIStyle>(StringComparer.OrdinalIgnoreCase);
            for (int i = 0; i < builtins.Length; ++i)
            {
                m_Styles[kBuiltinNames[i]] = builtins[i];
                builtins[i].name = kBuiltinNames[i];
            }
            if (m_CustomStyles != null)
            {
                foreach (GUIStyle style in m_CustomStyles)
                {
                    if (style != null)
                        m_Styles[style.name] = style;
                }
            }
            error.stretchHeight = true;
            error.normal.textColor = Color.red;
        }

        // Puts an empty style into every built-in field that holds none; the fields in the order
        // of the fixed names.
        GUIStyle[] FillBuiltinStyles()
        {
            return new[]
            {
                Filled(ref m_Box), Filled(ref m_Button), Filled(ref m_Toggle), Filled(ref m_Label), Filled(ref m_Window),
                Filled(ref m_TextField), Filled(ref m_TextArea),
                Filled(ref m_SliderH), Filled(ref m_SliderHThumb), Filled(ref m_SliderV), Filled(ref m_SliderVThumb),
                Filled(ref m_ScrollBarH), Filled(ref m_ScrollBarHThumb), Filled(ref m_ScrollBarHLeftArrow), Filled(ref m_ScrollBarHRightArrow),
                Filled(ref m_ScrollBarV), Filled(ref m_ScrollBarVThumb), Filled(ref m_ScrollBarVUpArrow), Filled(ref m_ScrollBarVDownArrow),
                Filled(ref m_ScrollArea),
            };
        }

        static GUIStyle Filled(ref GUIStyle field)
        {
            if (field == null)
                field = new GUIStyle();
            return field;
        }

        // Null, with an error, on a destroyed skin; null for a name the skin does not hold.
        public GUIStyle LookupStyle(string styleName)
        {
            if (this == null)
            {
                Debug.LogErrorMessage("A style was looked up on a GUI skin that has been destroyed.");
                return null;
            }
            if (m_Styles == null)
                BuildStyleTable();
            GUIStyle style;
            return styleName != null && m_Styles.TryGetValue(styleName, out style) ? style : null;
        }

        // The named style, or the error style with a warning.
        public GUIStyle GetStyle(string styleName)
        {
            GUIStyle style = LookupStyle(styleName);
            if (style != null)
                return style;
            Event e = Event.current;
            Debug.LogWarningMessage("No style \"" + styleName + "\" in the GUI skin \"" + (this != null ? name : "") +
                                    "\"; drawing with the error style during the " + (e != null ? e.type.ToString() : "None") + " event.");
            return error;
        }

        // Makes this the current skin and its font the default font.
        public void Activate()
        {
            current = this;
            GUIStyle.SetDefaultFont(m_Font);
            if (onSwitch != null)
                onSwitch();
        }

        // What activating no skin does, when there is not even a built-in one: none is current,
        // and styles without a font of their own use the built-in font.
        internal static void ActivateNone()
        {
            current = null;
            GUIStyle.SetDefaultFont(null);
            if (onSwitch != null)
                onSwitch();
        }

        public IEnumerator GetEnumerator()
        {
            if (m_Styles == null)
                BuildStyleTable();
            return m_Styles.Values.GetEnumerator();
        }
    }
}
