using System;
using System.Globalization;
using System.Threading;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestEvent
    {
        private struct KeyRow
        {
            public string name;
            public int keyCode;
            public char character;
            public bool functionKey;

            public KeyRow(string name, int keyCode, char character, bool functionKey)
            {
                this.name = name;
                this.keyCode = keyCode;
                this.character = character;
                this.functionKey = functionKey;
            }
        }

        // The key names in table order; the prefix "^" shows which rows set or clear the
        // function-key bit and which leave the prefix's modifiers alone.
        private static KeyRow[] KeyNameRows()
        {
            var rows = new System.Collections.Generic.List<KeyRow>();
            for (int digit = 0; digit <= 9; digit++)
                rows.Add(new KeyRow("keypad" + digit, 256 + digit, (char)('0' + digit), false));
            rows.Add(new KeyRow("keypad.", 266, '.', false));
            rows.Add(new KeyRow("keypad/", 267, '/', false));
            rows.Add(new KeyRow("keypad-", 269, '-', false));
            rows.Add(new KeyRow("keypad+", 270, '+', false));
            rows.Add(new KeyRow("keypad=", 272, '=', false));
            rows.Add(new KeyRow("keypadequals", 272, '=', false));
            rows.Add(new KeyRow("keypadenter", 271, '\n', false));
            rows.Add(new KeyRow("up", 273, '\0', true));
            rows.Add(new KeyRow("down", 274, '\0', true));
            rows.Add(new KeyRow("left", 276, '\0', true));
            rows.Add(new KeyRow("right", 275, '\0', true));
            rows.Add(new KeyRow("insert", 277, '\0', true));
            rows.Add(new KeyRow("home", 278, '\0', true));
            rows.Add(new KeyRow("end", 279, '\0', true));
            rows.Add(new KeyRow("pagedown", 281, '\0', true));
            rows.Add(new KeyRow("pageup", 280, '\0', true));
            rows.Add(new KeyRow("pgup", 280, '\0', true));
            rows.Add(new KeyRow("pgdown", 281, '\0', true));
            rows.Add(new KeyRow("backspace", 8, '\0', true));
            rows.Add(new KeyRow("delete", 127, '\0', true));
            rows.Add(new KeyRow("tab", 9, '\0', false));
            for (int f = 1; f <= 15; f++)
                rows.Add(new KeyRow("f" + f, 281 + f, '\0', true));
            rows.Add(new KeyRow("escape", 27, '\0', false));
            rows.Add(new KeyRow("return", 13, '\n', false));
            rows.Add(new KeyRow("space", 32, ' ', false));
            return rows.ToArray();
        }

        public static void EveryKeyNameGivesItsKeyCharacterAndFunctionBit()
        {
            GUIProbe.Reset();
            KeyRow[] rows = KeyNameRows();
            Assert.AreEqual(49, rows.Length, "the table's rows");
            foreach (KeyRow row in rows)
            {
                foreach (string spelling in new[] { row.name, row.name.ToUpperInvariant() })
                {
                    Event e = Event.FromKeyString(spelling);
                    Assert.AreEqual(EventType.KeyDown, e.type, spelling + ": key down");
                    Assert.AreEqual((KeyCode)row.keyCode, e.keyCode, spelling + ": key code");
                    Assert.AreEqual(row.character, e.character, spelling + ": character");
                    Assert.AreEqual(row.functionKey ? EventModifiers.FunctionKey : EventModifiers.None, e.modifiers, spelling + ": modifiers");
                }
            }
        }

        public static void PrefixesSetModifiersAndNamedRowsAddOrRemoveTheFunctionBit()
        {
            GUIProbe.Reset();
            var cases = new[]
            {
                // key string, key code, character, modifiers
                new object[] { "^&#a", 97, '\0', EventModifiers.Control | EventModifiers.Alt | EventModifiers.Shift },
                new object[] { "#&^a", 97, '\0', EventModifiers.Control | EventModifiers.Alt | EventModifiers.Shift },
                new object[] { "##%a", 97, '\0', EventModifiers.Shift | EventModifiers.Command },
                new object[] { "a", 97, 'a', EventModifiers.None },
                new object[] { "A", 97, 'a', EventModifiers.None },
                new object[] { "", 0, '\0', EventModifiers.None },
                new object[] { "return", 13, '\n', EventModifiers.None },
                new object[] { "#return", 13, '\n', EventModifiers.Shift },
                new object[] { "^up", 273, '\0', EventModifiers.Control | EventModifiers.FunctionKey },
                new object[] { "&tab", 9, '\0', EventModifiers.Alt },
                new object[] { "pageDown", 281, '\0', EventModifiers.FunctionKey },
                // Key-code names, in any case.
                new object[] { "Backslash", (int)KeyCode.Backslash, '\0', EventModifiers.None },
                new object[] { "#uparrow", 273, '\0', EventModifiers.Shift },
            };
            foreach (object[] c in cases)
            {
                string key = (string)c[0];
                Event e = Event.FromKeyString(key);
                Assert.AreEqual(EventType.KeyDown, e.type, key + ": key down");
                Assert.AreEqual((KeyCode)(int)c[1], e.keyCode, key + ": key code");
                Assert.AreEqual((char)c[2], e.character, key + ": character");
                Assert.AreEqual((EventModifiers)c[3], e.modifiers, key + ": modifiers");
            }
            Event none = Event.FromKeyString(null);
            Assert.AreEqual(EventType.KeyDown, none.type, "null: key down");
            Assert.AreEqual(KeyCode.None, none.keyCode, "null: no key");
        }

        public static void AStringNamingNoKeyLogsAndLeavesKeyCodeZero()
        {
            GUIProbe.Reset();
            // "$" is no prefix, and neither digits nor lists of names are key-code names.
            foreach (string key in new[] { "$a", "nokey", "65", "A, B" })
            {
                Event e = null;
                var logged = LogCapture.During(() => e = Event.FromKeyString(key));
                Assert.AreEqual(1, logged.Count, key + ": one message");
                Assert.Contains("Error:Key string '" + key.ToLowerInvariant() + "' names no key", logged[0], key + ": the message");
                Assert.AreEqual(KeyCode.None, e.keyCode, key + ": key code 0");
                Assert.AreEqual(EventType.KeyDown, e.type, key + ": still key down");
            }
        }

        public static void KeyNamesAreFoundUnderATurkishCulture()
        {
            GUIProbe.Reset();
            CultureInfo before = Thread.CurrentThread.CurrentCulture;
            try
            {
                Thread.CurrentThread.CurrentCulture = new CultureInfo("tr-TR");
                Assert.AreEqual((KeyCode)277, Event.FromKeyString("INSERT").keyCode, "insert");
                Assert.AreEqual((KeyCode)282, Event.FromKeyString("F1").keyCode, "f1");
                Assert.AreEqual((KeyCode)105, Event.FromKeyString("I").keyCode, "the letter i");
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = before;
            }
        }

        public static void ModifierPropertiesReadAndWriteTheirOwnBit()
        {
            var bits = new[]
            {
                new KeyValuePairOf("shift", EventModifiers.Shift),
                new KeyValuePairOf("control", EventModifiers.Control),
                new KeyValuePairOf("alt", EventModifiers.Alt),
                new KeyValuePairOf("command", EventModifiers.Command),
                new KeyValuePairOf("numeric", EventModifiers.Numeric),
                new KeyValuePairOf("capsLock", EventModifiers.CapsLock),
            };
            foreach (var bit in bits)
            {
                Event e = new Event();
                e.modifiers = EventModifiers.FunctionKey;
                var property = typeof(Event).GetProperty(bit.name);
                property.SetValue(e, true, null);
                Assert.AreEqual(EventModifiers.FunctionKey | bit.value, e.modifiers, bit.name + ": set adds its bit only");
                Assert.IsTrue((bool)property.GetValue(e, null), bit.name + ": reads set");
                Assert.IsFalse(e.shift && bit.value != EventModifiers.Shift, bit.name + ": shift unchanged");
                property.SetValue(e, false, null);
                Assert.AreEqual(EventModifiers.FunctionKey, e.modifiers, bit.name + ": clear removes its bit only");
            }
            Event f = new Event();
            f.modifiers = EventModifiers.FunctionKey;
            Assert.IsTrue(f.functionKey, "function key reads bit 64");
        }

        private struct KeyValuePairOf
        {
            public string name;
            public EventModifiers value;
            public KeyValuePairOf(string name, EventModifiers value) { this.name = name; this.value = value; }
        }

        public static void FieldsRoundTripThroughTheNativeRecord()
        {
            GUIProbe.Reset();
            Event e = new Event();
            Assert.AreEqual(EventType.Ignore, e.rawType, "a new event is ignored");
            Assert.AreEqual("", e.commandName, "no command name reads empty");
            e.mousePosition = new Vector2(3.5f, -2.0f);
            e.delta = new Vector2(1.0f, 4.0f);
            e.button = 2;
            e.pressure = 0.75f;
            e.clickCount = 3;
            e.character = '\u20ac';
            e.keyCode = (KeyCode)65;
            e.commandName = "Copy";
            Assert.AreEqual(new Vector2(3.5f, -2.0f), e.mousePosition, "mouse position");
            Assert.AreEqual(new Vector2(1.0f, 4.0f), e.delta, "delta");
            Assert.AreEqual(2, e.button, "button");
            Assert.AreEqual(0.75f, e.pressure, "pressure");
            Assert.AreEqual(3, e.clickCount, "click count");
            Assert.AreEqual('\u20ac', e.character, "character");
            Assert.AreEqual((KeyCode)65, e.keyCode, "key code");
            Assert.AreEqual("Copy", e.commandName, "command name");
            e.keyCode = (KeyCode)(0x10000 + 66);
            Assert.AreEqual((KeyCode)66, e.keyCode, "the key code keeps 16 bits");
            e.commandName = null;
            Assert.AreEqual("", e.commandName, "a null name clears it");

            e.commandName = "Paste";
            Event copy = new Event(e);
            e.commandName = "Cut";
            Assert.AreEqual("Paste", copy.commandName, "a copy has a name of its own");
            Assert.AreEqual(3, copy.clickCount, "a copy has the fields");
            Assert.AreEqual(new Ray(new Vector3(0, 1, 0), new Vector3(0, 1, 0)).origin, copy.mouseRay.origin, "the fixed ray");
        }

        public static void TypeFiltersFollowTheGUIState()
        {
            // enabled, mouse in visible area, hot, keyboard, stored type, asking control,
            // type, type for the control.
            var cases = new[]
            {
                new[] { 1, 0, 0, 0, 0, 5, 11, 11 },
                new[] { 1, 1, 0, 0, 0, 5, 0, 0 },
                new[] { 1, 0, 0, 0, 2, 5, 2, 2 },
                new[] { 1, 0, 0, 0, 9, 5, 11, 11 },
                new[] { 1, 0, 0, 0, 13, 5, 13, 13 },
                new[] { 0, 1, 0, 0, 0, 5, 11, 11 },
                new[] { 0, 0, 0, 0, 7, 5, 7, 7 },
                new[] { 0, 0, 0, 0, 12, 5, 12, 12 },
                new[] { 0, 0, 0, 0, 13, 5, 11, 11 },
                // A hot control takes the mouse; key events also reach the keyboard control.
                new[] { 1, 0, 5, 0, 2, 5, 2, 2 },
                new[] { 1, 0, 5, 0, 2, 6, 2, 11 },
                new[] { 1, 1, 5, 0, 2, 6, 2, 2 },
                new[] { 1, 0, 5, 6, 4, 6, 4, 4 },
                new[] { 1, 0, 5, 6, 3, 6, 3, 11 },
                new[] { 0, 1, 5, 5, 4, 5, 11, 11 },
                new[] { 0, 0, 5, 0, 13, 6, 11, 13 },
            };
            try
            {
                foreach (int[] c in cases)
                {
                    string what = "case " + string.Join(",", Array.ConvertAll(c, v => v.ToString()));
                    GUIProbe.SetState(c[0] != 0, c[1] != 0, c[2], c[3]);
                    Event e = new Event();
                    e.type = (EventType)c[4];
                    Assert.AreEqual((EventType)c[4], e.rawType, what + ": raw type");
                    Assert.AreEqual((EventType)c[6], e.type, what + ": type");
                    Assert.AreEqual((EventType)c[7], e.GetTypeForControl(c[5]), what + ": type for the control");
                }
                GUIProbe.SetState(false, false, 0, 0);
                Event used = Event.FromKeyString("a");
                used.Use();
                Assert.AreEqual(EventType.Used, used.rawType, "use stores 12");
                Assert.AreEqual(EventType.Used, used.type, "used passes a disabled GUI");
                GUIProbe.Reset();
                Assert.IsFalse(used.isKey, "a used key event is no key event");
                Assert.IsFalse(used.isMouse, "nor a mouse event");
            }
            finally
            {
                GUIProbe.Reset();
            }
        }

        public static void EqualityAndHashFollowTypeModifiersAndKeyOrPosition()
        {
            GUIProbe.Reset();
            Event down = Event.FromKeyString("^a");
            Assert.IsTrue(down.Equals(Event.FromKeyString("^a")), "same key string: equal");
            Assert.AreEqual(down.GetHashCode(), Event.FromKeyString("^a").GetHashCode(), "same key string: same hash");
            Assert.AreEqual((97 * 37) | 2, down.GetHashCode(), "key hash: key code times 37, or modifiers");
            Event up = Event.FromKeyString("^a");
            up.type = EventType.KeyUp;
            Assert.IsFalse(down.Equals(up), "key down and key up differ");
            Assert.IsFalse(down.Equals(Event.FromKeyString("a")), "modifiers differ");
            Assert.IsFalse(down.Equals(Event.FromKeyString("^b")), "key codes differ");
            Assert.IsFalse(down.Equals(null), "null");
            Assert.IsFalse(down.Equals("^a"), "another type");
            Assert.IsTrue(down.Equals(down), "itself");

            Event move = new Event();
            move.type = EventType.MouseMove;
            move.mousePosition = new Vector2(10, 20);
            Event near = new Event(move);
            near.mousePosition = new Vector2(10, 20.000001f);
            Event far = new Event(move);
            far.mousePosition = new Vector2(10, 21);
            Assert.IsTrue(move.Equals(near), "positions equal under vector equality");
            Assert.IsFalse(move.Equals(far), "different positions");
            Assert.AreEqual(new Vector2(10, 20).GetHashCode() * 37, move.GetHashCode(), "mouse hash");

            Event repaint = new Event();
            repaint.type = EventType.Repaint;
            Event repaint2 = new Event(repaint);
            Assert.IsFalse(repaint.Equals(repaint2), "two other events are never equal");
            Assert.AreEqual(37, repaint.GetHashCode(), "other hash");
        }

        public static void ToStringNamesTheKindOfEvent()
        {
            GUIProbe.Reset();
            Assert.AreEqual("Event: KeyDown   character: 97   modifiers: None   key code: A", Event.FromKeyString("a").ToString(), "key with a character");
            Assert.AreEqual("Event: KeyDown   modifiers: Shift, FunctionKey   key code: UpArrow", Event.FromKeyString("#up").ToString(), "key without one");
            Event cmd = new Event();
            cmd.type = EventType.CommandRun;
            cmd.commandName = "Copy";
            Assert.AreEqual("Event: CommandRun   command: \"Copy\"", cmd.ToString(), "command");
            Event repaint = new Event();
            repaint.type = EventType.Repaint;
            Assert.AreEqual("Repaint", repaint.ToString(), "other");
            Event move = new Event();
            move.type = EventType.MouseMove;
            Assert.Contains("Event: MouseMove   position: ", move.ToString(), "mouse");
        }

        public static void CurrentBindsTheGUIStateAndNullReturnsToTheMasterEvent()
        {
            GUIProbe.Reset();
            typeof(Event).GetMethod("Internal_MakeMasterEventCurrent",
                System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static).Invoke(null, null);
            Event master = Event.masterEvent;
            Assert.IsNotNull(master, "the master event exists");
            Assert.IsTrue(ReferenceEquals(master, Event.current), "and is current");
            Assert.AreEqual(master.nativeHandle, GUIProbe.CurrentEvent(), "the GUI state views its record");

            Event mine = new Event();
            Event.current = mine;
            Assert.IsTrue(ReferenceEquals(mine, Event.current), "a stored event is current");
            Assert.AreEqual(mine.nativeHandle, GUIProbe.CurrentEvent(), "and bound");
            Event.current = null;
            Assert.IsTrue(ReferenceEquals(master, Event.current), "null returns to the master");
            Assert.AreEqual(master.nativeHandle, GUIProbe.CurrentEvent(), "and rebinds it");
        }

        // Views of an event's record, dropped and finalized, leave it to its maker; a view whose
        // maker is finalized keeps reading it.
        public static void AnEventRecordLivesWhileAnyEventHoldsIt()
        {
            Event owner = MadeRecord();
            MakeAndDropViews(owner.nativeHandle);
            CollectAndFinalize();
            Assert.AreEqual(EventType.Repaint, owner.rawType, "the record outlives its views");
            Assert.AreEqual("probe", owner.commandName, "with its name");

            Event view = ViewOfADroppedEvent();
            CollectAndFinalize();
            Assert.AreEqual(EventType.Repaint, view.rawType, "the record outlives its maker");
            Assert.AreEqual("probe", view.commandName, "with its name");
        }

        private static Event MadeRecord()
        {
            Event made = new Event();
            made.type = EventType.Repaint;
            made.commandName = "probe";
            return made;
        }

        private static Event ViewOfADroppedEvent()
        {
            return new Event(MadeRecord().nativeHandle);
        }

        private static void CollectAndFinalize()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            GC.Collect();
        }

        private static void MakeAndDropViews(IntPtr record)
        {
            for (int i = 0; i < 4; i++)
            {
                Event view = new Event(record);
                Assert.AreEqual(EventType.Repaint, view.rawType, "the view reads the record");
                Assert.AreEqual("probe", view.commandName, "its name");
            }
        }

        // Addresses no live event's record lies at: small numbers, and one inside a live record.
        public static void AnAddressThatIsNoLiveEventRecordIsRefusedAndChangesNothing()
        {
            GUIProbe.Reset();
            Event live = new Event();
            Event.current = live;
            IntPtr bound = GUIProbe.CurrentEvent();
            IntPtr[] addresses = { new IntPtr(16), new IntPtr(-8), new IntPtr(live.nativeHandle.ToInt64() + 1) };
            foreach (IntPtr address in addresses)
            {
                string what = "address " + address.ToInt64();
                Assert.Throws<ArgumentException>(() => new Event(address), what + ": constructor");
                Event forged = new Event();
                IntPtr own = forged.nativeHandle;
                forged.nativeHandle = address;
                Assert.Throws<ArgumentException>(() => Event.current = forged, what + ": made current");
                forged.nativeHandle = own;
                Assert.IsTrue(ReferenceEquals(live, Event.current), what + ": the current event stays");
                Assert.AreEqual(bound, GUIProbe.CurrentEvent(), what + ": the GUI state stays bound to it");
            }
            Assert.AreEqual(EventType.Ignore, new Event(live.nativeHandle).rawType, "a live record is still viewed");
            Event.current = null;
        }

        public static void MissingRecordsAndSourcesRaise()
        {
            Event empty = new Event(IntPtr.Zero);
            var members = new Action[]
            {
                () => { var t = empty.rawType; },
                () => { var t = empty.type; },
                () => empty.type = EventType.Layout,
                () => empty.GetTypeForControl(1),
                () => { var p = empty.mousePosition; },
                () => empty.mousePosition = Vector2.zero,
                () => { var d = empty.delta; },
                () => empty.delta = Vector2.zero,
                () => { var b = empty.button; },
                () => empty.modifiers = EventModifiers.Shift,
                () => { var c = empty.character; },
                () => { var n = empty.commandName; },
                () => empty.commandName = "x",
                () => { var k = empty.keyCode; },
                () => empty.Use(),
                () => new Event(empty),
            };
            for (int i = 0; i < members.Length; i++)
            {
                var thrown = Assert.Throws<NullReferenceException>(members[i], "member " + i);
                Assert.AreEqual("", thrown.Message, "member " + i + ": empty message");
            }
            var argument = Assert.Throws<ArgumentException>(() => new Event((Event)null), "copy of null");
            Assert.AreEqual("The event to copy is null", argument.Message, "its message");
        }
    }
}
