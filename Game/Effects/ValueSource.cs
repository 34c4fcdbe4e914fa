namespace Ovx
{
    // Whether a setting of an effect event takes its fixed value or samples its curve.
    public enum ValueSource
    {
        Constant = 0,
        Curve = 1,
    }
}
