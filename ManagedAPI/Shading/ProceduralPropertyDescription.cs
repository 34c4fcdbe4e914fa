namespace VortaEngine
{
    // One input of a procedural material, as ProceduralMaterial.GetProceduralPropertyDescriptions
    // describes it. The engine fills the fields of instances it allocates itself.
    public sealed class ProceduralPropertyDescription
    {
        public string name;
        public string label;
        public string group;
        public int type;
        public bool hasRange;
        public float minimum;
        public float maximum;
        public float step;
        public string[] enumOptions;

        public ProceduralPropertyDescription()
        {
        }
    }
}
