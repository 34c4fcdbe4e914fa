// The cabinet's design values, from the design file's holder.
internal static class CabinetDesign
{
    /// Format of one byte in the driver's byte text (a composite format with one argument).
    internal static readonly string byteFormat = GameDesignData.Cabinet.byteTextFormat;
}
