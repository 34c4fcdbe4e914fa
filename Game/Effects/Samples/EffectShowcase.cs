using VortaEngine;
using Design = GameDesignData.EffectSamples;

namespace Ovx
{
    // The showcase's panel: two titles over a scrolled column of toggles, each keeping one effect,
    // group or plain object running while it is on, and of buttons that start effects, launch
    // demo projectiles, start groups, show the help again or start the collision effect at its
    // targets. It also plays an effect where a showcase layer's particle hits something.
    public class EffectShowcase : MonoBehaviour
    {
        public EffectRegistry Registry;
        /// What each toggle keeps running, by index: the effect, else the group, else the object.
        public EffectComponent[] ToggleEffects = new EffectComponent[0];
        public EffectGroup[] ToggleGroups = new EffectGroup[0];
        public GameObject[] ToggleObjects = new GameObject[0];
        /// One per toggle; the longest of the three lists above sets how many are drawn.
        public bool[] Toggles = new bool[0];
        /// Each started by a button of its own.
        public EffectComponent[] StartEffects = new EffectComponent[0];
        /// Each launched by a button of its own from the start point of the same index.
        public DemoProjectile[] Projectiles = new DemoProjectile[0];
        public Vector3[] ProjectileStarts = { new Vector3(0, 0, 40), new Vector3(0, 0, 50) };
        public EffectGroup[] StartGroups = new EffectGroup[0];
        /// The help shown at first, hidden InfoSeconds after the start, shown again by a button.
        public GameObject InfoObject;
        /// The collision button hands the effect its target and shows the targets, the holder's children.
        public EffectComponent CollisionEffect;
        public Transform CollisionTarget;
        public GameObject TargetHolder;
        /// Once both have ended, the targets are put away.
        public EffectComponent WatchedEffectA;
        public EffectComponent WatchedEffectB;
        public Vector2 ScrollPosition = new Vector2(0, 0);
        /// Seconds since the start.
        public float Timer;
        /// The scene's skin; the built-in one when unset.
        public GUISkin Skin;

        const float kInfoSeconds = 5;
        // The panel: titles at the top left, then the column's scroll view below them.
        static readonly Rect kTitle = new Rect(10, 10, 400, 20), kSubtitle = new Rect(10, 30, 400, 20);
        const float kColumnTop = 60, kColumnWidth = 140, kViewWidth = 120;
        const float kControlX = 10, kControlWidth = 100, kRow = 20, kSectionGap = 10;

        void Update()
        {
            int count = ToggleCount();
            for (int i = 0; i < count; ++i)
                Apply(i, i < Toggles.Length && Toggles[i]);
        }

        void Apply(int index, bool on)
        {
            EffectComponent effect = At(ToggleEffects, index);
            EffectGroup group = At(ToggleGroups, index);
            GameObject plain = At(ToggleObjects, index);
            if (effect != null)
            {
                if (on)
                    effect.EnsureActive();
                else
                    effect.Deactivate();
            }
            else if (group != null)
            {
                if (on)
                    group.ActivateIfInactive();
                else
                    group.Deactivate();
            }
            else if (plain != null)
                plain.SetActive(on);
        }

        void LateUpdate()
        {
            if (WatchedEffectA != null && WatchedEffectB != null && TargetHolder != null &&
                !EffectComponent.IsActive(WatchedEffectA.gameObject) && !EffectComponent.IsActive(WatchedEffectB.gameObject))
            {
                SetChildrenActive(TargetHolder, false);
                TargetHolder.SetActive(false);
            }
            Timer += Time.deltaTime;
            if (Timer > kInfoSeconds && InfoObject != null)
                InfoObject.SetActive(false);
        }

        void OnGUI()
        {
            if (Skin != null)
                GUI.skin = Skin;
            GUI.LabelText(kTitle, Design.showcaseTitle);
            GUI.LabelText(kSubtitle, Design.showcaseSubtitle);
            Rect column = new Rect(0, kColumnTop, kColumnWidth, Screen.height - kColumnTop);
            ScrollPosition = GUI.OpenScrollViewDefault(column, ScrollPosition, new Rect(0, 0, kViewWidth, ColumnHeight()));
            float y = 0;
            DrawToggles(ref y);
            y += kSectionGap;
            for (int i = 0; i < StartEffects.Length; ++i)
                if (Button(ref y, Caption(Design.showcaseEffectCaptions, i, StartEffects[i])) && StartEffects[i] != null)
                    StartEffects[i].EnsureActive();
            y += kSectionGap;
            for (int i = 0; i < Projectiles.Length; ++i)
                if (Button(ref y, Caption(Design.showcaseProjectileCaptions, i, Projectiles[i])))
                    Launch(i);
            y += kSectionGap;
            for (int i = 0; i < StartGroups.Length; ++i)
                if (Button(ref y, Caption(Design.showcaseGroupCaptions, i, StartGroups[i])) && StartGroups[i] != null)
                    StartGroups[i].Activate();
            y += kSectionGap;
            if (InfoObject != null && Button(ref y, Design.showcaseInfoCaption))
                InfoObject.SetActive(true);
            if (CollisionEffect != null && Button(ref y, Design.showcaseCollisionCaption))
                StartCollisionEffect();
            GUI.CloseScrollViewDefault();
        }

        void DrawToggles(ref float y)
        {
            int count = ToggleCount();
            if (Toggles.Length < count)
                System.Array.Resize(ref Toggles, count);
            for (int i = 0; i < count; ++i)
            {
                Object target = (Object)At(ToggleEffects, i) ?? (Object)At(ToggleGroups, i) ?? At(ToggleObjects, i);
                Toggles[i] = GUI.ToggleText(new Rect(kControlX, y, kControlWidth, kRow), Toggles[i], Caption(Design.showcaseToggleCaptions, i, target));
                y += kRow;
            }
        }

        static bool Button(ref float y, string caption)
        {
            bool pressed = GUI.ButtonText(new Rect(kControlX, y, kControlWidth, kRow), caption);
            y += kRow;
            return pressed;
        }

        float ColumnHeight()
        {
            int rows = ToggleCount() + StartEffects.Length + Projectiles.Length + StartGroups.Length;
            rows += (InfoObject != null ? 1 : 0) + (CollisionEffect != null ? 1 : 0);
            return rows * kRow + 4 * kSectionGap;
        }

        void Launch(int index)
        {
            DemoProjectile projectile = Projectiles[index];
            if (projectile == null)
                return;
            if (index < ProjectileStarts.Length)
                projectile.transform.position = ProjectileStarts[index];
            EffectComponent trail = projectile.GetComponent(typeof(EffectComponent)) as EffectComponent;
            if (trail != null)
                trail.EnsureActive();
            projectile.Reset();
        }

        void StartCollisionEffect()
        {
            CollisionEffect.BroadcastFlagA(CollisionTarget);
            if (TargetHolder != null)
            {
                TargetHolder.SetActive(true);
                SetChildrenActive(TargetHolder, true);
            }
            CollisionEffect.EnsureActive();
        }

        // A particle of a showcase layer that sends the default collision message hit something.
        void OnEffectCollision(CollisionParam hit)
        {
            if (Registry != null)
                Registry.PlayAt(Design.showcaseHitEffect, hit.CollidePosition);
        }

        void OnEffectSplash(CollisionParam hit)
        {
            if (Registry != null)
                Registry.PlayAt(Design.showcaseSplashEffect, hit.CollidePosition);
        }

        int ToggleCount()
        {
            return Mathf.MaxInt(ToggleEffects.Length, Mathf.MaxInt(ToggleGroups.Length, ToggleObjects.Length));
        }

        static T At<T>(T[] list, int index) where T : class
        {
            return list != null && index < list.Length ? list[index] : null;
        }

        static void SetChildrenActive(GameObject holder, bool active)
        {
            for (int i = 0; i < holder.transform.childCount; ++i)
                holder.transform.GetChild(i).gameObject.SetActive(active);
        }

        static string Caption(string[] captions, int index, Object fallback)
        {
            if (index < captions.Length)
                return captions[index];
            return fallback != null ? fallback.name : "";
        }
    }
}
