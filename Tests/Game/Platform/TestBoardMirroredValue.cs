using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// A cabinet board for the tests: 4 KiB of board memory behind the cabinet interface, open or
// closed, answering reads or failing them.
public class BoardMemoryDriver : MonoBehaviour, CabinetIO
{
    public readonly byte[] memory = new byte[4096];
    public bool open = true;
    public bool readsFail;
    public int writes;

    public BoardReportHandlerType BoardReportHandler { get; set; }
    public CabinetKeyHandler KeyHandler { get; set; }
    public CoinInHandlerType CoinInHandler { get; set; }
    public CountNoticeHandler PayoutADoneHandler { get; set; }
    public CountNoticeHandler PayoutBDoneHandler { get; set; }
    public SwitchNoticeHandler SwitchAHandler { get; set; }
    public SwitchNoticeHandler SwitchBHandler { get; set; }
    public NoticeHandlerType NoticeHandler { get; set; }
    public SwitchNoticeHandler StateAHandler { get; set; }
    public SwitchNoticeHandler StateBHandler { get; set; }
    public RawMessageHandlerType RawMessageHandler { get; set; }

    public void StartPayoutA(int count, int player) { }
    public void StartPayoutB(int count, int player) { }
    public void SetOutput(int seat, int lamp, bool on) { }
    public void Refresh() { }
    public int Begin() { return 0; }
    public bool IsOpen() { return open; }
    public void Stop() { }

    public void WriteBoardValue(bool flag, int address, byte count, byte[] value)
    {
        Assert.IsTrue(open, "a write only to an open board");
        Assert.IsTrue(address >= 0 && address + count <= memory.Length && value.Length >= count, "a write inside the board memory");
        Array.Copy(value, 0, memory, address, count);
        ++writes;
    }

    public bool ReadBoardValue(int address, byte count, out byte[] value)
    {
        value = null;
        if (!open || readsFail || address < 0 || address + count > memory.Length)
            return false;
        value = new byte[count];
        Array.Copy(memory, address, value, 0, count);
        return true;
    }

    public string Bytes(int address, int count)
    {
        byte[] part = new byte[count];
        Array.Copy(memory, address, part, 0, count);
        return CabinetLinkTestKit.Hex(part);
    }
}

// Board-mirrored values on a real database file and a board of 4 KiB: identities, addresses,
// reads that prefer the board, writes to both, resyncs of a board that holds another database's
// values, the board closed or failing, and keys and values that statements only bind.
public static class TestBoardMirroredValue
{
    static BoardMemoryDriver Begin(string caseName)
    {
        PersistenceTestKit.Begin(caseName);
        var driver = (BoardMemoryDriver)new GameObject("Board").AddComponentOfType(typeof(BoardMemoryDriver));
        BoardMirroredValueBase.findBoard = () => driver;
        return driver;
    }

    static void End(BoardMemoryDriver driver)
    {
        SqlitePersistentValueRegistry.ReleaseAll();
        Assert.AreEqual(0, BoardMirroredValueBase.LiveValueCount, "every value released");
        BoardMirroredValueWatcher watcher = BoardMirroredValueWatcher.Instance;
        if (watcher != null)
            VortaEngine.Object.DestroyImmediateNoFlag(watcher.gameObject);
        VortaEngine.Object.DestroyImmediateNoFlag(driver.gameObject);
        BoardMirroredValueBase.findBoard = () => CabinetIOLocator.GetDriver();
        PersistenceTestKit.End();
    }

    // An open board and an empty database: a new identity in the database and at board bytes
    // 0-15; a bool first at address 16, a 32-bit value next at 17, and the next free one 21.
    public static void FirstValuesTakeTheAddressesAfterTheIdentity()
    {
        BoardMemoryDriver driver = Begin("BoardFirst");
        try
        {
            var flag = new BoardMirroredValue<bool>("BoardFlag");
            var count = new BoardMirroredValue<int>("BoardCount");
            Assert.AreEqual(16, flag.BoardAddress, "the bool's address");
            Assert.AreEqual(17, count.BoardAddress, "the 32-bit value's address");
            Assert.AreEqual(21, BoardMirroredValueBase.NextBoardAddress, "the next free address");
            var wide = new BoardMirroredValue<long>("BoardWide");
            Assert.AreEqual("21 8", wide.BoardAddress + " " + wide.ByteSize, "a 64-bit value's range");
            string identity = CabinetLinkTestKit.Hex(BoardMirroredValueBase.DatabaseIdentity);
            Assert.IsTrue(identity != new string('0', 32), "an identity was made");
            Assert.AreEqual(identity, driver.Bytes(0, 16), "and written to the board");
            Assert.AreEqual(identity, PersistenceTestKit.Sql("SELECT hex(identity) FROM \"board-identity\";"), "sqlite3 reads it in the database");
            Assert.AreEqual("0|16|1\n0|17|4\n0|21|8", PersistenceTestKit.Sql(
                "SELECT value, board_address, board_size FROM BoardFlag; SELECT value, board_address, board_size FROM BoardCount;" +
                "SELECT value, board_address, board_size FROM BoardWide;"), "sqlite3 reads the key tables");
        }
        finally
        {
            End(driver);
        }
    }

    // Reads prefer the board; a write goes to the database and the board, so the value read
    // after it is the one written; a failed board read falls back to the database.
    public static void AWriteReachesBothCopiesAndAReadPrefersTheBoard()
    {
        BoardMemoryDriver driver = Begin("BoardWrite");
        try
        {
            var count = new BoardMirroredValue<int>("Count");
            var ratio = new BoardMirroredValue<float>("Ratio");
            count.Write(-123456);
            ratio.Write(2.5f);
            Assert.AreEqual(-123456, count.Read(), "read after a write");
            Assert.AreEqual(CabinetLinkTestKit.Hex(BitConverter.GetBytes(-123456)), driver.Bytes(count.BoardAddress, 4), "the board's copy");
            Assert.AreEqual("-123456|2.5", PersistenceTestKit.Sql("SELECT (SELECT value FROM Count) || '|' || (SELECT value FROM Ratio);"), "the database's");
            Array.Copy(BitConverter.GetBytes(77), 0, driver.memory, count.BoardAddress, 4);
            Assert.AreEqual(77, count.Read(), "the board's copy is read first");
            driver.readsFail = true;
            Assert.AreEqual(-123456, count.Read(), "a failed board read falls back to the database");
            driver.readsFail = false;
            count.WriteToBoard(5);
            Assert.AreEqual(5, count.Read(), "WriteToBoard changes only the board");
            Assert.AreEqual("-123456", PersistenceTestKit.Sql("SELECT value FROM Count;"), "not the database");
        }
        finally
        {
            End(driver);
        }
    }

    // A later run finds a board that holds other bytes at 0-15: the board receives the
    // identity and every value; so does a board that changed under a running game, at its next
    // report.
    public static void ABoardOfAnotherDatabaseReceivesThisOnesValues()
    {
        BoardMemoryDriver driver = Begin("BoardResync");
        try
        {
            var count = new BoardMirroredValue<int>("Count");
            var flag = new BoardMirroredValue<bool>("Flag");
            count.Write(41);
            flag.Write(true);
            string identity = driver.Bytes(0, 16);
            SqlitePersistentValueRegistry.ReleaseAll();

            // Another database's board.
            for (int i = 0; i < 64; ++i)
                driver.memory[i] = 0xEE;
            count = new BoardMirroredValue<int>("Count");
            Assert.AreEqual(identity, driver.Bytes(0, 16), "the identity again");
            Assert.AreEqual(41, count.Read(), "the first value written again at its construction");
            flag = new BoardMirroredValue<bool>("Flag");
            Assert.IsTrue(flag.Read(), "and the next");

            // The board changes under the running game; its next report resyncs it.
            for (int i = 0; i < 64; ++i)
                driver.memory[i] = 0x11;
            List<string> log = LogCapture.During(() => driver.StateAHandler(0, true));
            Assert.AreEqual(2, log.Count, "the identity and the resync are logged");
            Assert.AreEqual(identity, driver.Bytes(0, 16), "the identity");
            Assert.AreEqual(41, count.Read(), "the first value");
            Assert.IsTrue(flag.Read(), "the second");
            int writes = driver.writes;
            driver.StateAHandler(0, true);
            Assert.AreEqual(writes, driver.writes, "a board that holds this database's identity is left alone");
        }
        finally
        {
            End(driver);
        }
    }

    // Values made while the board was closed: the board found open later holds another
    // database's bytes; before any value is read from it, it receives this database's identity
    // and every value. Seen closed again, it is checked again when it reopens.
    public static void ValuesMadeWhileTheBoardWasClosedWriteItWhenItOpens()
    {
        BoardMemoryDriver driver = Begin("BoardOpensLater");
        try
        {
            driver.open = false;
            var count = new BoardMirroredValue<int>("Count");
            var flag = new BoardMirroredValue<bool>("Flag");
            count.Write(41);
            flag.Write(true);
            string identity = CabinetLinkTestKit.Hex(BoardMirroredValueBase.DatabaseIdentity);
            for (int i = 0; i < 64; ++i)
                driver.memory[i] = 0xEE;
            driver.open = true;
            Assert.AreEqual(41, count.Read(), "the database's value, not the other database's bytes");
            Assert.AreEqual(identity, driver.Bytes(0, 16), "the board received the identity");
            Assert.AreEqual(CabinetLinkTestKit.Hex(BitConverter.GetBytes(41)), driver.Bytes(count.BoardAddress, 4), "and the first value");
            Assert.AreEqual("01", driver.Bytes(flag.BoardAddress, 1), "and the second");

            driver.open = false;
            Assert.AreEqual(41, count.Read(), "closed: the database");
            for (int i = 0; i < 64; ++i)
                driver.memory[i] = 0x11;
            driver.open = true;
            Assert.IsTrue(flag.Read(), "a reopened board is checked again");
            Assert.AreEqual(identity, driver.Bytes(0, 16), "and receives the identity again");
        }
        finally
        {
            End(driver);
        }
    }

    // Addresses are kept: a key created in a later run, after other keys in another order, takes
    // bytes past every range given before.
    public static void AKeyOfALaterRunTakesNoOtherKeysBytes()
    {
        BoardMemoryDriver driver = Begin("BoardLater");
        try
        {
            new BoardMirroredValue<int>("First");
            new BoardMirroredValue<long>("Second");
            SqlitePersistentValueRegistry.ReleaseAll();
            var later = new BoardMirroredValue<short>("Third");
            Assert.AreEqual(28, later.BoardAddress, "past 16 + 4 + 8");
            var second = new BoardMirroredValue<long>("Second");
            Assert.AreEqual(20, second.BoardAddress, "an existing key keeps its address");
        }
        finally
        {
            End(driver);
        }
    }

    // With the board closed the value is a database value; a key outside letters, digits and
    // underscores is refused; values, quotes and all, are bound.
    public static void AClosedBoardLeavesTheDatabaseAloneAndKeysAreChecked()
    {
        BoardMemoryDriver driver = Begin("BoardClosed");
        try
        {
            driver.open = false;
            var name = new BoardMirroredValue<string>("Name");
            name.Write("it's \"x\"; DROP TABLE Name;--");
            Assert.AreEqual("it's \"x\"; DROP TABLE Name;--", name.Read(), "the text, read from the database");
            Assert.AreEqual(0, driver.writes, "nothing written to a closed board");
            Assert.AreEqual(PersistenceTestKit.Sql("SELECT hex(identity) FROM \"board-identity\";"),
                            CabinetLinkTestKit.Hex(BoardMirroredValueBase.DatabaseIdentity), "the identity is made without a board too");
            List<string> errors = PersistenceTestKit.Errors(() => {
                var refused = new BoardMirroredValue<int>("bad key\"; DROP TABLE Name;--");
                refused.Write(3);
                Assert.AreEqual(0, refused.Read(), "a refused key holds nothing");
            });
            Assert.AreEqual(1, errors.Count, "the refusal is logged once");
            Assert.AreEqual("board-identity Name", PersistenceTestKit.Sql("SELECT group_concat(name, ' ') FROM sqlite_master WHERE type = 'table';"),
                            "no other table");
        }
        finally
        {
            End(driver);
        }
    }

    public static void ValuesEncodeLittleEndianInTheirSizes()
    {
        Assert.AreEqual("01", CabinetLinkTestKit.Hex(BoardMirroredValue<bool>.Encode(true)), "bool");
        Assert.AreEqual("FEFF", CabinetLinkTestKit.Hex(BoardMirroredValue<short>.Encode(-2)), "16-bit");
        Assert.AreEqual("78563412", CabinetLinkTestKit.Hex(BoardMirroredValue<int>.Encode(0x12345678)), "32-bit");
        Assert.AreEqual("0000C03F", CabinetLinkTestKit.Hex(BoardMirroredValue<float>.Encode(1.5f)), "float");
        Assert.AreEqual("0100000000000080", CabinetLinkTestKit.Hex(BoardMirroredValue<long>.Encode(long.MinValue + 1)), "64-bit");
        Assert.AreEqual("00000000", CabinetLinkTestKit.Hex(BoardMirroredValue<string>.Encode("x")), "another type takes 4 bytes");
        Assert.AreEqual(long.MinValue + 1, BoardMirroredValue<long>.Decode(BoardMirroredValue<long>.Encode(long.MinValue + 1)), "back");
        Assert.AreEqual(uint.MaxValue, BoardMirroredValue<uint>.Decode(BoardMirroredValue<uint>.Encode(uint.MaxValue)), "unsigned back");
    }
}
