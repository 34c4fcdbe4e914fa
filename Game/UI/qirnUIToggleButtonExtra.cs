// A toggle button that carries one more value for the game; the toolkit only stores it.
public class qirnUIToggleButtonExtra : qirnUIToggleButton
{
    public int extraValue;
}
