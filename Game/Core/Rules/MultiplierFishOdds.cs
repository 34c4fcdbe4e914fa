using VortaEngine;

// Gives the multiplier fish their multiplier: registered as a kill-odds and as a reward modifier,
// so a fish of multiplier N is N times as hard to kill and pays N times as much. When both fish
// of a hit are multiplier fish, the hit fish's multiplier counts.
public class MultiplierFishOdds : MonoBehaviour
{
    // Two delegates on one method, one per registry.
    HitProcessor.OddsModifier m_KillOdds;
    HitProcessor.OddsModifier m_Reward;

    void Start()
    {
        m_KillOdds = Modify;
        m_Reward = Modify;
        HitProcessor.AddOddsModifiers(m_KillOdds, m_Reward);
    }

    void OnDestroy()
    {
        HitProcessor.RemoveOddsModifiers(m_KillOdds, m_Reward);
        m_KillOdds = null;
        m_Reward = null;
    }

    public HitProcessor.OperatorOddFix Modify(Player player, Bullet bullet, Fish evaluated, Fish hit)
    {
        string kind = GameDesignData.SpreadShot.multiplierKind;
        if (hit != null && hit.kind == kind)
            return FixOf(hit);
        if (evaluated != null && evaluated.kind == kind)
            return FixOf(evaluated);
        return null;
    }

    static HitProcessor.OperatorOddFix FixOf(Fish fish)
    {
        var component = (FishMultiplier)fish.GetComponent(typeof(FishMultiplier));
        if (component == null || component.multiplier == 1)
            return null;
        if (component.multiplier < 1)
        {
            // 0 would make the fish unkillable and a negative one turn its reward into a charge.
            Debug.LogErrorMessage(fish.name + ": " + GameDesignData.SpreadShot.multiplierText + component.multiplier);
            return null;
        }
        return new HitProcessor.OperatorOddFix(0, component.multiplier);
    }
}
