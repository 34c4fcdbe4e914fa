using VortaEngine;

/// Adds one fixed rule to the hit processor's odds adjustment while the scene carrying it lives:
/// a hit by a bullet of level factor 2 whose reference fish is of the design's kind gets doubled
/// odds, in the kill odds and in the reward alike. The rule leaves both registries again when the
/// behaviour is destroyed, so a reloaded scene registers it once.
public class OddsRuleInstaller : MonoBehaviour
{
    HitProcessor.OddsModifier killRule;
    HitProcessor.OddsModifier rewardRule;

    void Start()
    {
        // Two delegates: the registries are keyed by the delegate itself.
        killRule = new HitProcessor.OddsModifier(Rule);
        rewardRule = new HitProcessor.OddsModifier(Rule);
        HitProcessor.AddOddsModifiers(killRule, rewardRule);
    }

    void OnDestroy()
    {
        if (killRule != null || rewardRule != null)
            HitProcessor.RemoveOddsModifiers(killRule, rewardRule);
        killRule = null;
        rewardRule = null;
    }

    /// Doubles the odds (a multiplying adjustment of 2) for a level-factor-2 bullet and a reference
    /// fish of the rule's kind; no adjustment otherwise.
    public static HitProcessor.OperatorOddFix Rule(Player player, Bullet bullet, Fish evaluated, Fish reference)
    {
        if (bullet == null || reference == null)
            return null;
        if (reference.kind == GameDesignData.Hits.oddsRuleFishText && bullet.levelFactor == 2)
            return new HitProcessor.OperatorOddFix(0, 2);
        return null;
    }
}
