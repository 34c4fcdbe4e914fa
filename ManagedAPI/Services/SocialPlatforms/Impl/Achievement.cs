using System;

namespace VortaEngine.SocialPlatforms.Impl
{
    public class Achievement : IAchievement
    {
        private string m_ID;
        private bool m_Completed;
        private bool m_Hidden;
        private DateTime m_LastReportedDate;
        private double m_PercentComplete;

        public Achievement(string id, double percentComplete, bool completed, bool hidden, DateTime lastReportedDate)
        {
            m_ID = id;
            m_PercentComplete = percentComplete;
            m_Completed = completed;
            m_Hidden = hidden;
            m_LastReportedDate = lastReportedDate;
        }

        public Achievement(string id, double percent) : this(id, percent, false, false, DateTime.MinValue)
        {
        }

        public Achievement() : this(Placeholders.AchievementID, 0.0)
        {
        }

        public void ReportProgress(Action<bool> callback)
        {
            ActiveSocialPlatform.Instance.ReportProgress(id, percentComplete, callback);
        }

        public string id { get { return m_ID; } set { m_ID = value; } }
        public double percentComplete { get { return m_PercentComplete; } set { m_PercentComplete = value; } }
        public bool completed { get { return m_Completed; } }
        public bool hidden { get { return m_Hidden; } }
        public DateTime lastReportedDate { get { return m_LastReportedDate; } }

        public void SetCompleted(bool value) { m_Completed = value; }
        public void SetHidden(bool value) { m_Hidden = value; }
        public void SetLastReportedDate(DateTime date) { m_LastReportedDate = date; }

        public override string ToString()
        {
            return id + Placeholders.Separator + percentComplete + Placeholders.Separator + completed + Placeholders.Separator
                + hidden + Placeholders.Separator + lastReportedDate;
        }
    }
}
