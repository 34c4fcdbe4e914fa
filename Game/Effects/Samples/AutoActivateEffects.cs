using VortaEngine;
using Design = GameDesignData.EffectSamples;

namespace Ovx
{
    // Starts a list of effects when the scene starts, and again from a button.
    public class AutoActivateEffects : MonoBehaviour
    {
        public EffectComponent[] EffectList;

        static readonly Rect kButton = new Rect(10, 80, 120, 20);

        void Start()
        {
            ActivateAll();
        }

        void OnGUI()
        {
            if (GUI.ButtonText(kButton, Design.autoActivateCaption))
                ActivateAll();
        }

        /// In the list's order; empty entries are passed over.
        public void ActivateAll()
        {
            if (EffectList == null)
                return;
            foreach (EffectComponent effect in EffectList)
                if (effect != null)
                    effect.Activate();
        }
    }
}
