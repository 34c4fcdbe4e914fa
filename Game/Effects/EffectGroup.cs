using System.Collections;
using VortaEngine;

namespace Ovx
{
    // A set of effects, the effect components of its direct children, switched on and off
    // together; it switches itself off once none of them is playing.
    public class EffectGroup : MonoBehaviour
    {
        /// The effect components of the children, only referenced; filled once by Init.
        [System.NonSerialized] public ArrayList GroupEffects = new ArrayList();

        void Awake()
        {
            Init();
        }

        public void Init()
        {
            if (GroupEffects.Count > 0)
                return;
            for (int i = 0; i < transform.childCount; ++i)
            {
                EffectComponent effect = transform.GetChild(i).GetComponent(typeof(EffectComponent)) as EffectComponent;
                if (effect == null)
                    continue;
                effect.Initialize();
                GroupEffects.Add(effect);
            }
        }

        public void Activate()
        {
            if (!EffectComponent.IsActive(gameObject))
                EffectComponent.SetActive(gameObject, true);
            foreach (EffectComponent effect in GroupEffects)
                if (effect != null)
                    effect.Activate();
        }

        public void ActivateIfInactive()
        {
            if (!EffectComponent.IsActive(gameObject))
                Activate();
        }

        public void Deactivate()
        {
            foreach (EffectComponent effect in GroupEffects)
                if (effect != null)
                    effect.Deactivate();
        }

        // Effects switch themselves off in their late update, so a group sees its last effect end
        // on the frame after.
        void Update()
        {
            foreach (EffectComponent effect in GroupEffects)
                if (effect != null && EffectComponent.IsActive(effect.gameObject))
                    return;
            EffectComponent.SetActive(gameObject, false);
        }
    }
}
