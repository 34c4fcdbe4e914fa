/// A value record of the development behaviours: one int.
public class IntHolder
{
    public int value = 2;

    public IntHolder(int value)
    {
        this.value = value;
    }
}
