namespace VortaEngine
{
    // How a curve or clip continues past its keys. Curves honour Loop, PingPong and
    // ClampForever and treat every other value as ClampForever.
    public enum WrapMode
    {
        Once = 1,
        Loop = 2,
        PingPong = 4,
        Default = 0,
        ClampForever = 8,
        Clamp = 1,
    }
}
