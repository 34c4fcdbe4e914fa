using VortaEngine;

namespace Ovx
{
    // Colours a node from its layer's gradient over one pass of the colour duration (or of the
    // node's life), once, looping, back and forth, or at a position a curve gives.
    public class ColorModifier : NodeModifier
    {
        public const int kOnce = 0;
        public const int kLoop = 1;
        public const int kPingPong = 2;
        public const int kCurvePosition = 3;
        public const int kPickRandomPoint = 2;

        public EffectLayer Layer;
        /// Seconds into the current pass.
        public float Elapsed;
        public bool UseNodeLife;
        /// The gradient position a node keeps when the layer picks one random point per node.
        public float RandomPhase;

        public ColorModifier(EffectNode node, EffectLayer layer) : base(node, kColor)
        {
            Layer = layer;
            UseNodeLife = layer.ColorDuration < 0;
            if (layer.ColorPickMode == kPickRandomPoint)
                RandomPhase = VortaEngine.Random.Range(0.0f, 1.0f);
        }

        public override void Reset()
        {
            Elapsed = 0;
            if (UseNodeLife && Layer.NodeLivesForever)
                Debug.LogWarningWithContext("Effect layer " + Layer.gameObject.name + " times its colour by the node life (colour duration "
                    + Layer.ColorDuration + ") but its nodes live forever: the colour does not change", Layer);
            if (Layer.ColorPickMode == kPickRandomPoint)
                RandomPhase = VortaEngine.Random.Range(0.0f, 1.0f);
        }

        public override void Update(float step)
        {
            Elapsed += step;
            float duration = UseNodeLife ? Node.LifeTime : Layer.ColorDuration;
            if (duration <= 0)
                return;
            float t = Layer.ColorMode == kCurvePosition ? Layer.ColorCurve.Evaluate(Elapsed) : Elapsed / duration;
            if (Layer.ColorPickMode == kPickRandomPoint)
                t = RandomPhase;
            if (t > 1)
            {
                switch (Layer.ColorMode)
                {
                    case kOnce:
                        Node.Color = Layer.ColorGradient.Evaluate(1);
                        return;
                    case kLoop:
                        Elapsed = 0;
                        return;
                    case kPingPong:
                        float c = Mathf.Ceil(t);
                        float f = Mathf.Floor(t);
                        t = (int)c % 2 == 0 ? c - t : t - f;
                        break;
                }
            }
            Node.Color = Layer.ColorGradient.Evaluate(t);
        }
    }
}
