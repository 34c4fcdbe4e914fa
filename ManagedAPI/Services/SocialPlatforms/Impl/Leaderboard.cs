using System;

namespace VortaEngine.SocialPlatforms.Impl
{
    public class Leaderboard : ILeaderboard
    {
        private IScore m_LocalPlayerScore;
        private IScore[] m_Scores;
        private string m_Title;
        // The user filter: only these users' scores are asked for when it is not empty.
        private string[] userIDs;
        private string m_ID;
        private bool m_Loading;
        private uint m_MaxRange;
        private PlayerScope m_PlayerScope;
        private Range m_Range;
        private TimeScope m_TimeScope;

        public Leaderboard()
        {
            m_ID = Placeholders.Leaderboard;
            m_Title = Placeholders.Leaderboard;
            m_Range = new Range(1, 10);
            m_PlayerScope = PlayerScope.Everyone;
            m_TimeScope = TimeScope.Ever;
            m_Loading = false;
            m_LocalPlayerScore = new Score(Placeholders.Leaderboard, 0);
            m_MaxRange = 0;
            m_Scores = new Score[0];
            this.userIDs = new string[0];
        }

        public void SetPlayerFilter(string[] userIDs) { this.userIDs = userIDs; }

        public void LoadScores(Action<bool> callback)
        {
            ActiveSocialPlatform.Instance.LoadScores(this, callback);
        }

        public bool loading { get { return ActiveSocialPlatform.Instance.GetLoading(this); } }
        public string id { get { return m_ID; } set { m_ID = value; } }
        public PlayerScope playerScope { get { return m_PlayerScope; } set { m_PlayerScope = value; } }
        public Range range { get { return m_Range; } set { m_Range = value; } }
        public TimeScope timeScope { get { return m_TimeScope; } set { m_TimeScope = value; } }
        public IScore localPlayerScore { get { return m_LocalPlayerScore; } }
        public uint maxRange { get { return m_MaxRange; } }
        public IScore[] scores { get { return m_Scores; } }
        public string title { get { return m_Title; } }

        public void SetLocalPlayerScore(IScore score) { m_LocalPlayerScore = score; }
        public void SetMaxRange(uint maxRange) { m_MaxRange = maxRange; }
        public void SetScores(IScore[] scores) { m_Scores = scores; }
        public void SetTitle(string title) { m_Title = title; }
        public string[] GetPlayerFilter() { return userIDs; }

        public override string ToString()
        {
            return "ID: '" + m_ID + "' Title: '" + m_Title + "' Loading: '" + m_Loading + "' Range: [" + m_Range.from + ","
                + m_Range.count + "] MaxRange: '" + m_MaxRange + "' Scores: '" + m_Scores.Length + "' PlayerScope: '"
                + m_PlayerScope + "' TimeScope: '" + m_TimeScope + "' Filter: '" + userIDs.Length + "'";
        }
    }
}
