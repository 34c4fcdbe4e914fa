// The setup page's handler of a digit entry for one of its two setup values: the entry of the
// item that opened it writes the entered number into that value; an entry of another item asks
// for another try.
public sealed class ValueEntryHandler
{
    readonly SetupPage editor;
    readonly int id;
    /// True: SetupValue2; false: SetupValue1.
    readonly bool second;

    public ValueEntryHandler(SetupPage editor, int id, bool second)
    {
        this.editor = editor;
        this.id = id;
        this.second = second;
    }

    public void Invoke(int entryId, int number)
    {
        if (entryId != id)
        {
            editor.ShowMessage(GameDesignData.OperatorMenu.valueTryAgain);
            return;
        }
        GameDataStore store = OperatorMenuRoot.Store();
        if (store != null)
        {
            (second ? store.SetupValue2 : store.SetupValue1).SetDeferred(number);
            PersistentDataCoroWriter.EnsureInstance();
            PersistentDataCoroWriter.Instance.FlushAll();
        }
        editor.CloseDialog();
        editor.confirmed = true;
        editor.ShowMessage(GameDesignData.OperatorMenu.valueDone);
        editor.Refresh();
    }
}
