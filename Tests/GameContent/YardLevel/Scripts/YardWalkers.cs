using System.Globalization;
using System.Text;
using VortaEngine;

// Sends the yard's agents ("Agent0", "Agent1", ...) to `targets`, moves the obstacle to
// `obstaclePlace` at frame `obstacleFrame`, and carries agent `carriedIndex` (which does not
// cross links by itself) over its link in `carryFrames` frames before releasing it. Logs, every
// frame, "YardLevel: frame <f>" and each agent's position; at each of `cornerFrames`, the path
// corners of the agents in `cornerAgents`; and when the carried agent reaches and leaves its link.
public class YardWalkers : MonoBehaviour
{
    public Vector3[] targets;
    public Vector3 obstaclePlace;
    public int obstacleFrame = 60;
    public int carriedIndex = 4;
    public int carryFrames = 20;
    public int[] cornerFrames;
    public int[] cornerAgents;
    NavMeshAgent[] agents;
    Transform obstacle;
    Vector3 carryFrom, carryTo;
    int carryStart = -1;

    void Start()
    {
        agents = new NavMeshAgent[targets.Length];
        for (int i = 0; i < targets.Length; ++i)
        {
            agents[i] = GameObject.Find("Agent" + i).GetComponentGeneric<NavMeshAgent>();
            if (!agents[i].SetDestination(targets[i]))
                Debug.LogErrorMessage("YardLevel: agent " + i + " was given no destination");
        }
        // Enabled here, after the level's navigation mesh has loaded: an obstacle enabled before
        // there is a mesh to carve joins the crowd instead and carves only once re-enabled.
        NavMeshObstacle carver = GameObject.Find("Obstacle").GetComponentGeneric<NavMeshObstacle>();
        carver.enabled = true;
        obstacle = carver.transform;
    }

    void Update()
    {
        if (agents == null)
            return;
        int frame = Time.frameCount;
        if (frame == obstacleFrame)
        {
            obstacle.position = obstaclePlace;
            Debug.LogMessage("YardLevel: obstacle placed at frame " + frame);
        }
        Carry(frame);
        if (System.Array.IndexOf(cornerFrames, frame) >= 0)
            foreach (int i in cornerAgents)
            {
                StringBuilder line = new StringBuilder("YardLevel: corners frame " + frame + " agent " + i + ":");
                foreach (Vector3 corner in agents[i].path.corners)
                    line.Append(" " + Number(corner.x) + "," + Number(corner.z));
                Debug.LogMessage(line.ToString());
            }
        StringBuilder positions = new StringBuilder("YardLevel: frame " + frame);
        foreach (NavMeshAgent agent in agents)
        {
            Vector3 at = agent.transform.position;
            positions.Append(" " + Number(at.x) + "," + Number(at.y) + "," + Number(at.z));
        }
        Debug.LogMessage(positions.ToString());
    }

    // Lifts the agent off at the link's start and sets it down at its end; the crowd holds it
    // on the link until the release.
    void Carry(int frame)
    {
        NavMeshAgent carried = agents[carriedIndex];
        if (carryStart < 0 && carried.isOnOffMeshLink)
        {
            OffMeshLinkData link = carried.currentOffMeshLinkData;
            carryFrom = link.startPos;
            carryTo = link.endPos;
            carryStart = frame;
            Debug.LogMessage("YardLevel: carried agent on the link at frame " + frame + " from " + Number(carryFrom.x) +
                             "," + Number(carryFrom.z) + " to " + Number(carryTo.x) + "," + Number(carryTo.z));
        }
        if (carryStart < 0 || !carried.isOnOffMeshLink)
            return;
        float t = (float)(frame - carryStart) / carryFrames;
        if (t < 1)
        {
            carried.transform.position = Vector3.Lerp(carryFrom, carryTo, t) + new Vector3(0, 4 * t * (1 - t), 0);
            return;
        }
        carried.CompleteOffMeshLink();
        // The simulation's position: the Transform follows it in the next navigation step.
        Vector3 at = carried.nextPosition;
        Debug.LogMessage("YardLevel: carried agent released at frame " + frame + " at " + Number(at.x) + "," +
                         Number(at.z) + (carried.isOnOffMeshLink ? " still on the link" : ""));
    }

    static string Number(float value)
    {
        return value.ToString("F4", CultureInfo.InvariantCulture);
    }
}
