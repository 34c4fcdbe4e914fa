using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Draws the particles of the legacy emitter on its game object as quads.
    public sealed class ParticleRenderer : Renderer
    {
        public ParticleRenderer()
        {
        }

        public extern ParticleRenderMode particleRenderMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Streak length as a multiple of the particle size.
        public extern float lengthScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Streak length per unit of speed relative to the camera.
        public extern float velocityScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // How much of the camera's own velocity is taken off the particles' before streaking.
        public extern float cameraVelocityScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The largest quad as a share of the view width at the particle's distance.
        public extern float maxParticleSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Tile counts of the texture sheet; below 1 becomes 1, and a changed count rebuilds the tiles.
        public extern int uvAnimationXTile { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int uvAnimationYTile { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // How often the tiles play over one particle life; never below 0.
        public extern float uvAnimationCycles { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Second accessors of the tile count and the size; their names keep the accessors' words.
        public int uVAnimationXTileAlias
        {
            get { return uvAnimationXTile; }
            set { uvAnimationXTile = value; }
        }

        public float maxParticleSizeAlias
        {
            get { return maxParticleSize; }
            set { maxParticleSize = value; }
        }

        // A copy of the tile rectangles in texture coordinates (empty for the whole texture).
        public extern Rect[] uvTiles { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
