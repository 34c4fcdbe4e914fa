using System;

// The message kinds exchanged with the game server: each record's public fields, in this order,
// are its frame body; the ids are the design file's. CS_ kinds go to the server, SC_ kinds come
// from it.
namespace tulServer
{
    [MsgId(GameDesignData.Messages.CS_RequestUserID)]
    public class CS_RequestUserID
    {
        /// The device's unique identifier.
        public string deviceId;
        /// The screen's width, the design's separator and its height, in decimal digits.
        public string resolution;
    }

    [MsgId(GameDesignData.Messages.SC_AllocUserID)]
    public class SC_AllocUserID
    {
        public int userId;
    }

    [MsgId(GameDesignData.Messages.CS_GamePlayerLogin)]
    public class CS_GamePlayerLogin
    {
        public int userId;
    }

    [MsgId(GameDesignData.Messages.CS_GamePlayerLogout)]
    public class CS_GamePlayerLogout
    {
    }

    [MsgId(GameDesignData.Messages.CS_RequestRank)]
    public class CS_RequestRank
    {
    }

    [MsgId(GameDesignData.Messages.SC_ResponRank)]
    public class SC_ResponRank
    {
        /// The player's own rank, 1 = first.
        public int ownRank;
        public string ownName;
        public string nameTwoAbove;
        public string nameOneAbove;
        public string nameOneBelow;
        public string nameTwoBelow;
        public int scoreTwoAbove;
        public int scoreOneAbove;
        public int scoreOneBelow;
        public int scoreTwoBelow;
    }

    [MsgId(GameDesignData.Messages.CS_CommitScore)]
    public class CS_CommitScore
    {
        /// The local player's current coins.
        public int score;
    }

    [MsgId(GameDesignData.Messages.SC_RewardDaily)]
    public class SC_RewardDaily
    {
    }

    [MsgId(GameDesignData.Messages.CS_RequestChangeName)]
    public class CS_RequestChangeName
    {
        public string newName;
    }

    [MsgId(GameDesignData.Messages.SC_RequestChangeNameResp)]
    public class SC_RequestChangeNameResp
    {
        /// 0: refused; any other value: accepted.
        public byte result;
    }
}
