using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;

namespace DisplaysBench
{
    // The hand-written side of a win popup's resting frame: what its label's bob (a slide-offset
    // tween of y 8, 0.27 s, bouncing, sine in and out) does each frame, written out: the eased
    // offset at the fraction, moved by its change since the last frame in the tween's space, the
    // clock advanced, and at each end of a run the end applied once and the direction turned.
    public class HandBob : MonoBehaviour
    {
        /// A tween component whose curve formula the hand side calls directly.
        public static TweenDriver curves;
        public Vector3 start, end, last;
        public float duration, elapsed, fraction;
        public bool reversed;

        void Update()
        {
            if (reversed ? fraction > 0 : fraction < 1)
            {
                Move();
                elapsed = (float)((double)elapsed + Time.deltaTime);
                fraction = reversed ? (float)(1 - (double)elapsed / duration) : (float)((double)elapsed / duration);
                return;
            }
            fraction = fraction > 0.5f ? 1 : 0;
            Move();
            reversed = !reversed;
            elapsed = 0;
        }

        void Move()
        {
            Vector3 eased = new Vector3(curves.SineInOut(start.x, end.x, fraction), curves.SineInOut(start.y, end.y, fraction),
                                        curves.SineInOut(start.z, end.z, fraction));
            transform.Translate(eased - last, (CoordinateSpace)TweenDefaults.coordSpace);
            last = eased;
        }
    }

    // The hand-written side of a floating value's frame: the catch popup's rise and fade at its
    // elapsed share of the duration, with the spawner's own curves, and the label's commit.
    public class HandFloat : MonoBehaviour
    {
        public qirnLabelMesh label;
        public AnimationCurve height, alpha;
        public Vector3 start;
        public float duration, elapsed;

        void Update()
        {
            if (!(elapsed < duration))
                return;
            float u = elapsed / duration;
            transform.position = start + new Vector3(0, height.Evaluate(u), 0);
            Color colour = label.color;
            colour.a = alpha.Evaluate(u);
            label.color = colour;
            label.DoCommit();
            elapsed += Time.deltaTime;
        }
    }

    // 20 seats' displays, one side at a time: each seat has a win popup resting with its label
    // bobbing, a field banner unfolded and held, and a floating value rising and fading. The
    // engine side makes them with the game's display code (BigWinPopup.Show, CatchPopupSpawner.Show,
    // FieldBanner with its unfold tween); the hand side puts the same objects at the same places
    // and moves them with one plain behaviour per moving object.
    public static class DisplaysBenchScene
    {
        const float kForever = 1e6F;
        static readonly List<GameObject> made = new List<GameObject>();
        static readonly List<Transform> watched = new List<Transform>();
        static qirnBitmapFont font;
        static FieldInfo commitCount;

        // The classes the tween launcher adds by name: this runtime lists only the bench's own
        // assembly for scripts.
        public static System.Type[] NamedTypes()
        {
            return new[] { typeof(TweenDriver) };
        }

        // Glyphs of one size on a grid, enough for the labels' digits.
        static qirnBitmapFont Font()
        {
            if (font != null)
                return font;
            GameObject holder = new GameObject("Bench Font");
            font = (qirnBitmapFont)holder.AddComponentOfType(typeof(qirnBitmapFont));
            font.glyphs = new qirnFontChar[128];
            for (int c = 0; c < 128; ++c)
            {
                var g = new qirnFontChar();
                g.quadStart = new Vector3(0, -2, 0);
                g.quadEnd = new Vector3(6, 10, 0);
                g.texStart = new Vector3(c / 128f, 0, 0);
                g.texEnd = new Vector3((c + 1) / 128f, 1, 0);
                g.penAdvance = 7;
                g.gradientTexCoords = new[] { new Vector2(0, 0), new Vector2(0.25f, 0), new Vector2(0, 1), new Vector2(0.25f, 1) };
                font.glyphs[c] = g;
            }
            font.lineHeight = 12;
            font.texelSize = new Vector2(1, 1);
            font.version = 2;
            font.kerningPairs = new qirnFontKerning[0];
            return font;
        }

        static qirnLabelMesh Label(GameObject holder, string text)
        {
            var label = (qirnLabelMesh)holder.AddComponentOfType(typeof(qirnLabelMesh));
            label.maxCharacters = 12;
            label.font = Font();
            label.text = text;
            return label;
        }

        // The templates the displays are made from: a popup (a root and its amount label), a
        // floating value (a label) and a banner (a root and its seat label).
        static GameObject popupTemplate, valueTemplate, bannerTemplate;

        static void MakeTemplates()
        {
            popupTemplate = new GameObject("Popup Template");
            var amount = new GameObject("Amount");
            amount.transform.parent = popupTemplate.transform;
            Label(amount, "0");
            valueTemplate = new GameObject("Value Template");
            Label(valueTemplate, "0");
            bannerTemplate = new GameObject("Banner Template");
            var seat = new GameObject("Seat");
            seat.transform.parent = bannerTemplate.transform;
            Label(seat, "1");
            foreach (GameObject template in new[] { popupTemplate, valueTemplate, bannerTemplate })
            {
                template.transform.position = new Vector3(0, 0, -5000);
                made.Add(template);
            }
            qirnLabelMesh.Commit();
        }

        static Vector3 SeatPosition(int seat)
        {
            return new Vector3(-600 + 60 * seat, seat % 2 == 0 ? -330 : 330, 0);
        }

        static Player Seat(int seat)
        {
            var holder = new GameObject("Seat " + seat);
            holder.transform.position = SeatPosition(seat);
            made.Add(holder);
            var player = (Player)holder.AddComponentOfType(typeof(Player));
            // The seat only carries its index and place here: no gun, no coins.
            player.enabled = false;
            player.seatIndex = seat;
            return player;
        }

        public static void MakeEngine(int seats)
        {
            Clear();
            MakeTemplates();
            var holder = new GameObject("Displays");
            made.Add(holder);
            var popups = (BigWinPopup)holder.AddComponentOfType(typeof(BigWinPopup));
            popups.popupPrefab = popupTemplate;
            popups.holdTime = kForever;
            var values = (CatchPopupSpawner)holder.AddComponentOfType(typeof(CatchPopupSpawner));
            values.labelPrefab = valueTemplate;
            values.duration = kForever;
            // The popups' seat flags, which the popup's start makes (it runs in the next frame).
            popups.exclusive = new bool[GameConstants.SeatCapacity];
            for (int s = 0; s < seats; ++s)
            {
                Player player = Seat(s);
                popups.StartCoroutineFromEnumerator(popups.Show(1000 + s, player, 0, false));
                values.StartCoroutineFromEnumerator(values.Show(100 + s, SeatPosition(s) + new Vector3(0, 120, 0), player.transform, 0));
                GameObject banner = FieldBanner.Make(bannerTemplate, new Vector2(SeatPosition(s).x, 0));
                made.Add(banner);
                FieldBanner.SetLabel(banner, "Seat", (s + 1).ToString());
                // The banner's unfold; held after it (the fold comes 5 s later in the game).
                TweenDriver.StartScale(banner, TweenDriver.Hash("scale", new Vector3(1, 1, 1), "easecurve", (TweenDriver.EaseCurve)22,
                                                                "duration", 0.2F));
            }
        }

        public static void MakeHand(int seats)
        {
            Clear();
            MakeTemplates();
            AnimationCurve height = AnimationCurve.MakeLinear(0, 0, 1, GameDesignData.CatchPopups.rise);
            AnimationCurve alpha = new AnimationCurve(new Keyframe(0, 1), new Keyframe(GameDesignData.CatchPopups.fadeFrom, 1), new Keyframe(1, 0));
            if (HandBob.curves == null)
            {
                // A tween component for its curve formulas only: disabled, it never runs.
                var curves = new GameObject("Curves");
                curves.SetActive(false);
                HandBob.curves = (TweenDriver)curves.AddComponentOfType(typeof(TweenDriver));
            }
            for (int s = 0; s < seats; ++s)
            {
                Player player = Seat(s);
                var popup = (GameObject)Object.Instantiate(popupTemplate);
                made.Add(popup);
                Transform root = popup.transform;
                root.parent = player.transform;
                root.localPosition = new Vector3(0, 130, 0);
                root.localRotation = Quaternion.identity;
                Vector3 world = root.position;
                world.z = GameConstants.Depth400;
                root.position = world;
                Transform amount = root.Find("Amount");
                FieldBanner.SetLabel((qirnLabelMesh)amount.GetComponent(typeof(qirnLabelMesh)), (1000 + s).ToString());
                var bob = (HandBob)amount.gameObject.AddComponentOfType(typeof(HandBob));
                bob.start = bob.last = amount.position;
                bob.end = bob.start + new Vector3(0, 8, 0);
                bob.duration = 0.27F;
                var value = (GameObject)Object.Instantiate(valueTemplate);
                made.Add(value);
                var label = (qirnLabelMesh)value.GetComponent(typeof(qirnLabelMesh));
                FieldBanner.SetLabel(label, (100 + s).ToString());
                value.transform.parent = player.transform;
                value.transform.localRotation = Quaternion.identity;
                var hand = (HandFloat)value.AddComponentOfType(typeof(HandFloat));
                hand.label = label;
                hand.height = height;
                hand.alpha = alpha;
                hand.start = SeatPosition(s) + new Vector3(0, 120, GameConstants.Depth210);
                hand.duration = kForever;
                GameObject banner = (GameObject)Object.InstantiateAt(bannerTemplate, new Vector3(SeatPosition(s).x, 0, GameConstants.Depth90),
                                                                     Quaternion.identity);
                made.Add(banner);
                FieldBanner.SetLabel(banner, "Seat", (s + 1).ToString());
            }
        }

        public static void Clear()
        {
            foreach (GameObject each in made)
                if (each != null)
                    Object.DestroyImmediateNoFlag(each);
            made.Clear();
            watched.Clear();
        }

        // The labels' commits so far, from the label's own count.
        public static int Commits()
        {
            if (commitCount == null)
                commitCount = typeof(qirnLabelMesh).GetField("commits", BindingFlags.NonPublic | BindingFlags.Static);
            return (int)commitCount.GetValue(null);
        }

        // Starts counting written transforms: every label's transform below the seats and the
        // banners, its written mark cleared. Called once a side has settled, before its frames
        // are counted or timed.
        public static void Watch()
        {
            watched.Clear();
            foreach (Object each in Object.FindObjectsOfType(typeof(qirnLabelMesh)))
            {
                Transform t = ((qirnLabelMesh)each).transform;
                if (t.root.name.StartsWith("Seat") || t.root.name.StartsWith("Banner"))
                    watched.Add(t);
            }
            foreach (Transform t in watched)
            {
                // A copy of a template loses its font, a scene object outside the copy (the
                // game's fonts are assets, which copies keep): given back on both sides alike.
                var label = (qirnLabelMesh)t.GetComponent(typeof(qirnLabelMesh));
                if (label.font == null)
                    label.font = Font();
            }
            qirnLabelMesh.Commit();
            foreach (Transform t in watched)
                t.hasChanged = false;
        }

        // The watched transforms written since the last call, their marks cleared.
        public static int Written()
        {
            int written = 0;
            foreach (Transform t in watched)
                if (t != null && t.hasChanged)
                {
                    ++written;
                    t.hasChanged = false;
                }
            return written;
        }

        public static int Watched()
        {
            return watched.Count;
        }
    }
}
