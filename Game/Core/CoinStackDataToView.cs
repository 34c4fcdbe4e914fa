// One stack waiting to be shown: the amount on its label, the fish's odds (the height level) and
// the bullet's multiplier (the step within the level).
public struct CoinStackDataToView
{
    public int value;
    public int odds;
    public int multiplier;

    public CoinStackDataToView(int value, int odds, int multiplier)
    {
        this.value = value;
        this.odds = odds;
        this.multiplier = multiplier;
    }
}
