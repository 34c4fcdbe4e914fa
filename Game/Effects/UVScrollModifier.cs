namespace Ovx
{
    // Moves a node's texture rectangle at a constant speed, never wrapping it.
    public class UVScrollModifier : NodeModifier
    {
        /// Texture units per second.
        public float SpeedX;
        public float SpeedY;
        public bool FirstUpdate = true;

        public UVScrollModifier(EffectNode node, float speedX, float speedY) : base(node, kUVScroll)
        {
            SpeedX = speedX;
            SpeedY = speedY;
        }

        public override void Reset()
        {
            FirstUpdate = true;
        }

        public override void Update(float step)
        {
            if (FirstUpdate)
            {
                if (Node.Owner.UVRandomStart)
                {
                    Node.UVRectOrigin.x += VortaEngine.Random.Range(-1.0f, 1.0f);
                    Node.UVRectOrigin.y += VortaEngine.Random.Range(-1.0f, 1.0f);
                }
                FirstUpdate = false;
            }
            Node.UVRectOrigin.x += SpeedX * step;
            Node.UVRectOrigin.y += SpeedY * step;
        }
    }
}
