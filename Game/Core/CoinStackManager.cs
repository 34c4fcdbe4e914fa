using System;
using System.Collections.Generic;
using VortaEngine;

// A seat's won-coin display: at most a few stacks at a time, the oldest on the right; the oldest
// fades once it has risen and the others slide one slot after it. Further stacks wait in order.
// It also owns the seat's side column of one running value.
public class CoinStackManager : MonoBehaviour
{
    [Serializable]
    public class HeightStep
    {
        public int minimumMultiplier;
        /// Coins.
        public int height;
    }

    [Serializable]
    public class HeightLevel
    {
        public HeightStep[] steps;
        public int minimumOdds;
    }

    public HeightLevel[] heightLevels = DesignHeightLevels();
    public CoinStack stackPrefab;
    public SideCoinColumn sideColumnPrefab;
    Queue<CoinStack> shownStacks;
    SideCoinColumn sideColumn;
    Queue<CoinStackDataToView> pendingStacks;
    /// Heights are halved when false.
    public bool fullHeight;
    public int maximumShown = GameDesignData.CoinStacks.maximumShown;
    public float slideTime = GameDesignData.CoinStacks.slideTime;
    public float spacing = GameDesignData.CoinStacks.spacing;
    /// Picks one of the two label backgrounds; flips with every stack.
    public bool alternate = true;
    float nextDepth;
    bool sliding;
    float slideElapsed;
    float slideDistance;

    static HeightLevel[] DesignHeightLevels()
    {
        var rows = GameDesignData.CoinStacks.heightLevels;
        var levels = new HeightLevel[rows.Length];
        for (int i = 0; i < rows.Length; ++i)
        {
            levels[i] = new HeightLevel { minimumOdds = rows[i].minOdds, steps = new HeightStep[rows[i].steps.Length] };
            for (int j = 0; j < rows[i].steps.Length; ++j)
                levels[i].steps[j] = new HeightStep { minimumMultiplier = rows[i].steps[j].minMultiplier, height = rows[i].steps[j].height };
        }
        return levels;
    }

    void Awake()
    {
        shownStacks = new Queue<CoinStack>();
        pendingStacks = new Queue<CoinStackDataToView>();
        slideDistance = spacing + GameDesignData.CoinStacks.slotGap;
    }

    internal IEnumerable<CoinStack> ShownStacks { get { return shownStacks; } }
    internal int PendingCount { get { return pendingStacks.Count; } }

    public void EnqueueStack(int value, int odds, int multiplier)
    {
        pendingStacks.Enqueue(new CoinStackDataToView(value, odds, multiplier));
    }

    public void SetSideStack(int value)
    {
        if (value != 0)
        {
            if (sideColumn == null)
            {
                if (sideColumnPrefab == null)
                {
                    Debug.LogErrorMessage(gameObject.name + " has no side column prefab; the side value is not shown.");
                    return;
                }
                sideColumn = (SideCoinColumn)VortaEngine.Object.Instantiate(sideColumnPrefab);
                sideColumn.transform.parent = transform;
                sideColumn.transform.localRotation = Quaternion.identity;
                sideColumn.transform.localPosition = Vector3.zero;
            }
            sideColumn.SetValue(value);
        }
        else if (sideColumn != null)
        {
            VortaEngine.Object.DestroyZeroDelay(sideColumn.gameObject);
            sideColumn = null;
        }
    }

    public int StackHeight(int odds, int multiplier)
    {
        int d = fullHeight ? 1 : 2;
        for (int i = heightLevels.Length - 1; i >= 0; --i)
        {
            HeightLevel level = heightLevels[i];
            if (level == null || odds < level.minimumOdds || level.steps == null)
                continue;
            for (int j = level.steps.Length - 1; j >= 0; --j)
                if (multiplier >= level.steps[j].minimumMultiplier)
                    return Math.Max(1, level.steps[j].height / d);
        }
        return 1;
    }

    void Update()
    {
        if (pendingStacks.Count > 0 && shownStacks.Count < maximumShown)
            SpawnStack(pendingStacks.Dequeue());
        if (sliding && shownStacks.Count > 0)
        {
            if (slideElapsed < slideTime)
            {
                Place(slideElapsed / slideTime * slideDistance);
                slideElapsed += Time.deltaTime;
            }
            else
            {
                Place(slideDistance);
                CoinStack oldest = shownStacks.Peek();
                if (oldest.done)
                {
                    oldest.FadeOut();
                    slideElapsed = 0;
                    sliding = false;
                }
            }
        }
    }

    void Place(float offset)
    {
        int h = 1;
        foreach (CoinStack stack in shownStacks)
        {
            Vector3 p = stack.transform.localPosition;
            stack.transform.localPosition = new Vector3(-slideDistance * h + offset, 0, p.z);
            ++h;
        }
    }

    public void SpawnStack(CoinStackDataToView record)
    {
        if (record.value < 1)
            return;
        if (stackPrefab == null)
        {
            Debug.LogErrorMessage(gameObject.name + " has no stack prefab; the stack is not shown.");
            return;
        }
        GameObject instance = Pool_GameObj.Spawn(stackPrefab.gameObject);
        CoinStack stack = instance != null ? instance.GetComponent(typeof(CoinStack)) as CoinStack : null;
        if (stack == null)
            return;
        nextDepth = shownStacks.Count == 0 ? 0 : nextDepth - GameDesignData.CoinStacks.depthStep;
        stack.transform.parent = transform;
        stack.transform.localRotation = Quaternion.identity;
        stack.transform.localPosition = new Vector3(-shownStacks.Count * (spacing + GameDesignData.CoinStacks.slotGap), 0, nextDepth);
        stack.Setup(record.value, StackHeight(record.odds, record.multiplier), alternate);
        alternate = !alternate;
        stack.faded += OnStackFadedOut;
        stack.finished += OnStackRisen;
        shownStacks.Enqueue(stack);
    }

    public void OnStackRisen(CoinStack stack)
    {
        if (shownStacks.Count > 0 && shownStacks.Peek() == stack)
            stack.FadeOut();
    }

    public void OnStackFadedOut(CoinStack stack)
    {
        if (shownStacks.Count > 0)
            shownStacks.Dequeue();
        Pool_GameObj.Recycle(null, stack.gameObject);
        if (shownStacks.Count > 0)
        {
            sliding = true;
            slideElapsed = 0;
        }
    }
}
