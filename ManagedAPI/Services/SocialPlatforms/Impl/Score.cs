using System;

namespace VortaEngine.SocialPlatforms.Impl
{
    public class Score : IScore
    {
        private string m_FormattedValue;
        private string m_UserID;
        private string m_LeaderboardID;
        private DateTime m_Date;
        private int m_Rank;
        private long m_Value;

        public Score(string leaderboardID, long value, string userID, DateTime date, string formattedValue, int rank)
        {
            m_LeaderboardID = leaderboardID;
            m_Value = value;
            m_UserID = userID;
            m_Date = date;
            m_FormattedValue = formattedValue;
            m_Rank = rank;
        }

        public Score(string leaderboardID, long value) : this(leaderboardID, value, Placeholders.UserID, DateTime.Now, "", -1)
        {
        }

        public Score() : this(Placeholders.ScoreLeaderboardID, -1)
        {
        }

        public void ReportScore(Action<bool> callback)
        {
            ActiveSocialPlatform.Instance.ReportScore(value, leaderboardID, callback);
        }

        public string leaderboardID { get { return m_LeaderboardID; } set { m_LeaderboardID = value; } }
        public long value { get { return m_Value; } set { m_Value = value; } }
        public DateTime date { get { return m_Date; } }
        public string formattedValue { get { return m_FormattedValue; } }
        public string userID { get { return m_UserID; } }
        public int rank { get { return m_Rank; } }

        public void SetDate(DateTime date) { m_Date = date; }
        public void SetFormattedValue(string value) { m_FormattedValue = value; }
        public void SetUserID(string userID) { m_UserID = userID; }
        public void SetRank(int rank) { m_Rank = rank; }

        public override string ToString()
        {
            return "Rank: " + rank + " Value: " + value + " Board: " + leaderboardID + " User: " + userID + " Date: " + date;
        }
    }
}
