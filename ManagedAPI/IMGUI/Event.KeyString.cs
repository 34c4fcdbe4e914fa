using System;
using System.Collections.Generic;

namespace VortaEngine
{
    public sealed partial class Event
    {
        // What a key name stands for; functionKey: +1 adds the FunctionKey bit, -1 removes it,
        // 0 leaves the prefix's modifiers alone.
        private struct KeyName
        {
            public KeyCode keyCode;
            public char character;
            public int functionKey;

            public KeyName(KeyCode keyCode, char character, int functionKey)
            {
                this.keyCode = keyCode;
                this.character = character;
                this.functionKey = functionKey;
            }
        }

        private static Dictionary<string, KeyName> s_KeyNames;

        // Built on first use; the names are lower case.
        private static Dictionary<string, KeyName> KeyNames()
        {
            if (s_KeyNames != null)
                return s_KeyNames;
            Dictionary<string, KeyName> names = new Dictionary<string, KeyName>(StringComparer.Ordinal);
            for (int digit = 0; digit <= 9; digit++)
                names.Add("keypad" + digit, new KeyName((KeyCode)(256 + digit), (char)('0' + digit), 0));
            names.Add("keypad.", new KeyName((KeyCode)266, '.', 0));
            names.Add("keypad/", new KeyName((KeyCode)267, '/', 0));
            names.Add("keypad-", new KeyName((KeyCode)269, '-', 0));
            names.Add("keypad+", new KeyName((KeyCode)270, '+', 0));
            names.Add("keypad=", new KeyName((KeyCode)272, '=', 0));
            names.Add("keypadequals", new KeyName((KeyCode)272, '=', 0));
            names.Add("keypadenter", new KeyName((KeyCode)271, '\n', 0));
            names.Add("up", new KeyName((KeyCode)273, '\0', 1));
            names.Add("down", new KeyName((KeyCode)274, '\0', 1));
            names.Add("left", new KeyName((KeyCode)276, '\0', 1));
            names.Add("right", new KeyName((KeyCode)275, '\0', 1));
            names.Add("insert", new KeyName((KeyCode)277, '\0', 1));
            names.Add("home", new KeyName((KeyCode)278, '\0', 1));
            names.Add("end", new KeyName((KeyCode)279, '\0', 1));
            names.Add("pagedown", new KeyName((KeyCode)281, '\0', 1));
            names.Add("pageup", new KeyName((KeyCode)280, '\0', 1));
            names.Add("pgup", new KeyName((KeyCode)280, '\0', 1));
            names.Add("pgdown", new KeyName((KeyCode)281, '\0', 1));
            names.Add("backspace", new KeyName(KeyCode.Backspace, '\0', 1));
            names.Add("delete", new KeyName((KeyCode)127, '\0', 1));
            names.Add("tab", new KeyName(KeyCode.Tab, '\0', 0));
            for (int f = 1; f <= 15; f++)
                names.Add("f" + f, new KeyName((KeyCode)(281 + f), '\0', 1));
            names.Add("escape", new KeyName(KeyCode.Escape, '\0', 0));
            names.Add("return", new KeyName(KeyCode.Return, '\n', -1));
            names.Add("space", new KeyName(KeyCode.Space, ' ', -1));
            s_KeyNames = names;
            return names;
        }

        // A key-down event from a key string: modifier prefixes ("&" Alt, "^" Control,
        // "%" Command, "#" Shift) followed by a key name, a single character or a key-code name.
        public static Event FromKeyString(string key)
        {
            Event evt = new Event();
            evt.type = EventType.KeyDown;
            if (String.IsNullOrEmpty(key))
                return evt;

            int start = 0;
            EventModifiers modifiers = EventModifiers.None;
            for (; start < key.Length; start++)
            {
                EventModifiers bit = PrefixModifier(key[start]);
                if (bit == EventModifiers.None)
                    break;
                modifiers |= bit;
            }
            evt.modifiers = modifiers;

            // Invariant lower-casing: a key string means the same under every current culture.
            string name = key.Substring(start).ToLowerInvariant();
            KeyName known;
            if (KeyNames().TryGetValue(name, out known))
            {
                evt.keyCode = known.keyCode;
                evt.character = known.character;
                if (known.functionKey > 0)
                    evt.modifiers = modifiers | EventModifiers.FunctionKey;
                else if (known.functionKey < 0)
                    evt.modifiers = modifiers & ~EventModifiers.FunctionKey;
                return evt;
            }

            if (name.Length == 1)
            {
                evt.character = name[0];
                evt.keyCode = (KeyCode)name[0];
                if (modifiers != EventModifiers.None)
                    evt.character = '\0';
                return evt;
            }

            KeyCode code;
            if (TryKeyCodeNamed(name, out code))
                evt.keyCode = code;
            else
                Debug.LogErrorMessage(String.Format("Key string '{0}' names no key", name));
            return evt;
        }

        private static EventModifiers PrefixModifier(char c)
        {
            switch (c)
            {
                case '&': return EventModifiers.Alt;
                case '^': return EventModifiers.Control;
                case '%': return EventModifiers.Command;
                case '#': return EventModifiers.Shift;
                default: return EventModifiers.None;
            }
        }

        // By member name only, ignoring case: digits or lists of names are no key names.
        private static bool TryKeyCodeNamed(string name, out KeyCode code)
        {
            foreach (string member in Enum.GetNames(typeof(KeyCode)))
            {
                if (String.Equals(member, name, StringComparison.OrdinalIgnoreCase))
                {
                    code = (KeyCode)Enum.Parse(typeof(KeyCode), member);
                    return true;
                }
            }
            code = KeyCode.None;
            return false;
        }
    }
}
