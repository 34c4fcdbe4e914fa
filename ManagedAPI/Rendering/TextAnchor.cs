namespace VortaEngine
{
    // Which point of a text block sits at its position: rows upper, middle, lower times columns
    // left, centre, right.
    public enum TextAnchor
    {
        UpperLeft = 0,
        UpperCentre = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCentre = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCentre = 7,
        LowerRight = 8,
    }
}
